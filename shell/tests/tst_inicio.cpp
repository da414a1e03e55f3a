// Start-up checks of the main window and the import of the court's history
// texts, run headless against a fresh accounting database.
#include "BancoTeste.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"
#include "shell/Inicio.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A history packet as the court ships it: CODIGO and DESCRICAO per ROW.
QByteArray pacote(const QList<QPair<QString, QString>> &linhas, const QString &tipoCodigo = QStringLiteral("i4"))
{
    // tipoCodigo fills the %1 of the CODIGO field, so a test can declare the code as text and send
    // one that is not a number.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                 "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                                 "<FIELD attrname=\"CODIGO\" fieldtype=\"%1\" WIDTH=\"20\"/>"
                                 "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"1000\"/>"
                                 "</FIELDS><PARAMS/></METADATA><ROWDATA>")
                      .arg(tipoCodigo);
    // The two-argument arg() replaces both places in one pass, so a percent sign inside a code is
    // not taken for a place. Nothing is escaped here: callers write XML entities themselves, as in
    // "&amp;".
    for (const auto &l : linhas)
        xml += QStringLiteral("<ROW CODIGO=\"%1\" DESCRICAO=\"%2\"/>").arg(l.first, l.second);
    xml += QStringLiteral("</ROWDATA></DATAPACKET>");
    return xml.toUtf8();
}

// Replaces the whole file. QVERIFY2 returns from this helper alone, so after a failed open the
// calling test is marked failed but still runs on. The QFile destructor closes the file, so the
// content is on disk before the start-up step reads it.
void gravaArquivo(const QString &nome, const QByteArray &conteudo)
{
    QFile f(nome);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(nome));
    f.write(conteudo);
}

// HISTO -> PRODU of every row of DESHIS.
QMap<qlonglong, QString> historicos(const BancoTeste &b)
{
    // The map is ordered by HISTO, so two snapshots compare equal whatever order the query returns
    // the rows in.
    QMap<qlonglong, QString> m;
    for (const QVariantList &l : b.consulta(QStringLiteral("SELECT HISTO, PRODU FROM DESHIS")))
        m.insert(l.value(0).toLongLong(), l.value(1).toString());
    return m;
}

// Counts the wait notices alive and made, to see the notice go in every case.
struct ContaAvisos {
    // criados only grows, while vivos falls again when a notice is destroyed. A run that showed
    // one notice and removed it leaves 1 and 0.
    int criados = 0;
    int vivos = 0;
    FabricaAviso fabrica()
    {
        // The lambdas keep a pointer to this object, so it must outlive the factory and the
        // notices made from it. The tests declare it before the call that uses the factory.
        return [this] {
            auto o = std::make_unique<QObject>();
            ++criados;
            ++vivos;
            QObject::connect(o.get(), &QObject::destroyed, [this] { --vivos; });
            return o;
        };
    }
};

// Two rows lie below 11000 and must survive an import; 11500 lies above and must be replaced.
// There is no row 11000, and that absence is what makes the start-up step import.
const QString HistoricosIniciais = QStringLiteral(
    "INSERT INTO DESHIS (HISTO, PRODU) VALUES (500, 'PAGAMENTO DE PESSOAL');"
    "INSERT INTO DESHIS (HISTO, PRODU) VALUES (10999, 'ABAIXO DO TRIBUNAL');"
    "INSERT INTO DESHIS (HISTO, PRODU) VALUES (11500, 'HISTÓRICO ANTIGO DO TRIBUNAL');");

} // namespace

class TstInicio : public QObject {
    Q_OBJECT

private slots:
    void scriptMinimo_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("segue");
        // 3653 and 3654 are the two sides of the limit: the first script number is refused and the
        // next one starts.
        QTest::newRow("3653 recusado") << "3653" << false;
        QTest::newRow("3654 inicia") << "3654" << true;
        QTest::newRow("0 recusado") << "0" << false;
        // Nothing to vouch for the database: refused like an old script.
        QTest::newRow("nulo recusado") << "NULL" << false;
    }
    void scriptMinimo()
    {
        QFETCH(QString, script);
        QFETCH(bool, segue);
        BancoTeste b;
        QVERIFY2(b.ok(), qPrintable(b.erro()));
        // The value goes into the SQL as bare text, so "NULL" becomes a real null and not a
        // string.
        b.executa(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = %1").arg(script));
        // With history 11000 present no import is tried, so a message seen below can come only
        // from the script check.
        b.executa(QStringLiteral("INSERT INTO DESHIS (HISTO, PRODU) VALUES (11000, 'JÁ IMPORTADO')"));

        MensagensRoteiro msg;
        TDM dm(b.ambiente(), msg);
        DadosCliente cliente;
        QCOMPARE(PassoExibicao(dm, msg, cliente), segue);
        // The client's data is expected even when the start is refused, so it has to be read
        // before the script check ends the step.
        QCOMPARE(cliente.exercicio, QStringLiteral("2015"));
        QCOMPARE(cliente.nome, QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO ARAGUAIA DO NORTE"));
        // A refused start must also leave the connection closed.
        QCOMPARE(dm.Conexao.conectada(), segue);
        if (segue) {
            QVERIFY2(msg.mostradas.isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
        } else {
            // Exactly one box, with the fixed text. The single \r characters are part of the
            // expected message; turning them into line breaks is left to the window that shows it.
            QCOMPARE(msg.mostradas.size(), 1);
            const Mensagem &m = msg.mostradas.first();
            QCOMPARE(m.texto, QStringLiteral("Script desatualizado!!!\rEntre no Módulo Principal > Menu Atualização > "
                                             "Atualizar e efetue o download da Tabela de Definições (TABDEF)!!!"
                                             "\r\rO sistema será finalizado..."));
            QCOMPARE(m.titulo, QStringLiteral("ATENÇÃO"));
            QCOMPARE(m.icone, Icone::Aviso);
        }
    }

    void conexaoFalhaEncerra()
    {
        BancoTeste b;
        QVERIFY2(b.ok(), qPrintable(b.erro()));
        // No database for this year: the connection cannot open.
        b.configura(QStringLiteral("Ano"), QStringLiteral("1999"));
        MensagensRoteiro msg;
        TDM dm(b.ambiente(), msg);
        DadosCliente cliente;
        QVERIFY(!PassoExibicao(dm, msg, cliente));
        QVERIFY(!dm.Conexao.conectada());
        QCOMPARE(msg.mostradas.size(), 1);
        // The fixed text, then why: the file that is not there.
        const QString texto = msg.mostradas.first().texto;
        QVERIFY2(texto.startsWith(QStringLiteral("Erro ao Conectar com a Base de Dados!\rO Módulo será Finalizado!!\r\r")),
                 qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Banco de dados não encontrado: ") + b.raiz()
                                + QStringLiteral("ARQ1999/ZORB1999.FDB")),
                 qPrintable(texto));
        QCOMPARE(msg.mostradas.first().titulo, QStringLiteral("Erro"));
        QCOMPARE(msg.mostradas.first().icone, Icone::Erro);
    }

    // History 11000 missing: everything from 11000 up is replaced by the
    // file; rows below 11000 stay.
    void importaSubstituiDoTribunal()
    {
        BancoTeste b;
        QVERIFY2(b.ok(), qPrintable(b.erro()));
        b.executa(HistoricosIniciais);
        // The second text is written with "&amp;" and expected in the table as "&", which shows
        // that the packet is read as XML and not copied as raw text.
        gravaArquivo(b.tabdef() + QStringLiteral("TCMPA_HISTO.XML"),
                     pacote({{QStringLiteral("11000"), QStringLiteral("PREVISÃO DA RECEITA")},
                             {QStringLiteral("11001"), QStringLiteral("ARRECADAÇÃO &amp; CONVÊNIOS")},
                             {QStringLiteral("20001"), QStringLiteral("EMPENHO ORDINÁRIO")}}));

        MensagensRoteiro msg;
        TDM dm(b.ambiente(), msg);
        ContaAvisos avisos;
        DadosCliente cliente;
        QVERIFY(PassoExibicao(dm, msg, cliente, avisos.fabrica()));
        QVERIFY2(msg.mostradas.isEmpty(), qPrintable(msg.textos().join(QLatin1Char('|'))));
        // One notice was made for the import and none is left when the step returns.
        QCOMPARE(avisos.criados, 1);
        QCOMPARE(avisos.vivos, 0);

        // 500 and 10999 are untouched, 11500 is gone although the file has no such code, and the
        // three codes of the file are in.
        const QMap<qlonglong, QString> esperado{{500, QStringLiteral("PAGAMENTO DE PESSOAL")},
                                                {10999, QStringLiteral("ABAIXO DO TRIBUNAL")},
                                                {11000, QStringLiteral("PREVISÃO DA RECEITA")},
                                                {11001, QStringLiteral("ARRECADAÇÃO & CONVÊNIOS")},
                                                {20001, QStringLiteral("EMPENHO ORDINÁRIO")}};
        QCOMPARE(historicos(b), esperado);
    }

    void importaSoSemHistorico11000()
    {
        BancoTeste b;
        QVERIFY2(b.ok(), qPrintable(b.erro()));
        b.executa(HistoricosIniciais
                  + QStringLiteral("INSERT INTO DESHIS (HISTO, PRODU) VALUES (11000, 'TEXTO DO CLIENTE');"));
        // Taken after the inserts and before the start-up step, so the comparison at the end
        // covers the client's own text for 11000 as well.
        const QMap<qlonglong, QString> antes = historicos(b);
        // The file is there (and newer), but the import has already happened.
        gravaArquivo(b.tabdef() + QStringLiteral("TCMPA_HISTO.XML"),
                     pacote({{QStringLiteral("11000"), QStringLiteral("NOVO TEXTO")}}));

        MensagensRoteiro msg;
        TDM dm(b.ambiente(), msg);
        ContaAvisos avisos;
        DadosCliente cliente;
        QVERIFY(PassoExibicao(dm, msg, cliente, avisos.fabrica()));
        QVERIFY(msg.mostradas.isEmpty());
        // No import means no wait notice either.
        QCOMPARE(avisos.criados, 0);
        QCOMPARE(historicos(b), antes);
    }

    void arquivoAusenteAvisaESegue()
    {
        BancoTeste b;
        QVERIFY2(b.ok(), qPrintable(b.erro()));
        b.executa(HistoricosIniciais);
        const QMap<qlonglong, QString> antes = historicos(b);
        // The test database comes with this file; a failed removal has to stop the test, or the
        // import would simply succeed.
        QVERIFY(QFile::remove(b.tabdef() + QStringLiteral("TCMPA_HISTO.XML")));

        MensagensRoteiro msg;
        TDM dm(b.ambiente(), msg);
        DadosCliente cliente;
        QVERIFY(PassoExibicao(dm, msg, cliente));
        // A missing file gives one untitled message, and the step still returns true with the
        // connection open and DESHIS unchanged.
        QCOMPARE(msg.textos(), QStringList{QStringLiteral("Arquivo \"TCMPA_HISTO.XML\" na pasta TABDEF!!!")});
        QCOMPARE(msg.mostradas.first().titulo, QString());
        QCOMPARE(historicos(b), antes);
        QVERIFY(dm.Conexao.conectada());
    }

    // A packet that fails half-way leaves DESHIS exactly as it was: the
    // delete and the inserts land together or not at all.
    void pacoteRuimDesfazTudo_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("trechoMensagem");
        // 300 characters fit the WIDTH of 1000 that the packet declares but are too long for the
        // table, so the failure comes from the second row, after a good first one.
        const QString longo(300, QLatin1Char('X'));
        QTest::newRow("texto longo demais na 2ª linha")
            << pacote({{QStringLiteral("11000"), QStringLiteral("OK")}, {QStringLiteral("11001"), longo}})
            << QString();
        // Both rows are valid on their own; the second repeats code 11000.
        QTest::newRow("código repetido")
            << pacote({{QStringLiteral("11000"), QStringLiteral("A")}, {QStringLiteral("11000"), QStringLiteral("B")}})
            << QString();
        // The field is declared as string so that 11X01 is a legal value in the packet and fails
        // only as a history number. The message must quote it.
        QTest::newRow("código que não é número")
            << pacote({{QStringLiteral("11000"), QStringLiteral("A")}, {QStringLiteral("11X01"), QStringLiteral("B")}},
                      QStringLiteral("string"))
            << QStringLiteral("11X01");
        // The text stops inside a tag. There is no row to blame here, so the message must name the
        // file.
        QTest::newRow("XML cortado") << QByteArray("<?xml version=\"1.0\"?><DATAPACKET><METADATA><FIE")
                                     << QStringLiteral("TCMPA_HISTO.XML");
    }
    void pacoteRuimDesfazTudo()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, trechoMensagem);
        BancoTeste b;
        QVERIFY2(b.ok(), qPrintable(b.erro()));
        b.executa(HistoricosIniciais);
        const QMap<qlonglong, QString> antes = historicos(b);
        gravaArquivo(b.tabdef() + QStringLiteral("TCMPA_HISTO.XML"), conteudo);

        MensagensRoteiro msg;
        TDM dm(b.ambiente(), msg);
        ContaAvisos avisos;
        DadosCliente cliente;
        // The failure is reported and the module goes on.
        QVERIFY(PassoExibicao(dm, msg, cliente, avisos.fabrica()));
        // An empty trechoMensagem means that the wording is left open: the box must have some
        // text, but no particular words are required.
        QCOMPARE(msg.mostradas.size(), 1);
        QCOMPARE(msg.mostradas.first().titulo, QStringLiteral("Erro"));
        QVERIFY(!msg.mostradas.first().texto.isEmpty());
        if (!trechoMensagem.isEmpty())
            QVERIFY2(msg.mostradas.first().texto.contains(trechoMensagem), qPrintable(msg.mostradas.first().texto));
        // The notice is made before the failure and must be gone after it, as on the successful
        // path.
        QCOMPARE(avisos.criados, 1);
        QCOMPARE(avisos.vivos, 0);

        // Row 11500 is the telling one: it is inside the range the import deletes, so finding it
        // again proves that the delete was undone.
        QCOMPARE(historicos(b), antes);
        QVERIFY(dm.Conexao.conectada());
        // A transaction left open here would carry over into the work that follows on the same
        // connection.
        QVERIFY(!dm.Conexao.emTransacao());
    }
};

// Runs with a QCoreApplication, so these tests need no display and must not create widgets.
QTEST_GUILESS_MAIN(TstInicio)
#include "tst_inicio.moc"
