// The files the program reads but does not own (ZORB.INI, TCMPA_HISTO.XML,
// TCMPA_ORGAO.XML) when something else stands under their names: a named
// pipe (no writer ever comes), a link to an endless device, a folder, or a
// file past the size its reader accepts. Each reader refuses at once, with
// a Portuguese message naming the file; a packet being read stops at the
// first check after a cancel; the DLL setting the loader would be handed is
// judged before it is; the system's reasons in the output folder's messages
// are Portuguese. Also the test support's ZORB.INI with the test
// server's passwords: never readable by others.

#include "config/ArquivoEntrada.h"
#include "config/ArquivoIni.h"
#include "config/ConfiguracaoInterna.h"
#include "config/Erro.h"
#include "data/Dataset.h"
#include "data/TabelasParametros.h"
#include "ArquivosHostis.h"
#include "ServidorTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>   // the files' modes


namespace {

enum class Forma { Fifo, Dispositivo, Pasta, Grande };
enum class Leitor { Ini, Historicos, Orgaos };

// The file each reader looks for, and its bound.
struct Alvo {
    const char *nome;
    qint64 limite;
};

Alvo alvoDe(Leitor l)
{
    switch (l) {
    case Leitor::Ini: return {"ZORB.INI", ArquivoIni::LimiteBytes};
    case Leitor::Historicos: return {"TCMPA_HISTO.XML", LeituraXml::LimiteHistoricos};
    case Leitor::Orgaos: return {"TCMPA_ORGAO.XML", LeituraXml::LimitePadrao};
    }
    return {};
}

// Reads the file the way the program does.
void le(Leitor l, const QString &caminho)
{
    switch (l) {
    case Leitor::Ini:
        ArquivoIni::carrega(caminho);
        return;
    case Leitor::Historicos: {
        Dataset ds(QStringLiteral("historicos"));
        LeituraXml leitura;
        leitura.limiteBytes = LeituraXml::LimiteHistoricos;
        ds.loadFromFile(caminho, leitura);
        return;
    }
    case Leitor::Orgaos: {
        Dataset ds(QStringLiteral("orgaos"));
        TabelasParametros::carregaOrgaos(ds, caminho, QStringLiteral("1"));
        return;
    }
    }
}

QByteArray pacote(int linhas)
{
    QByteArray b = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                   "<FIELD attrname=\"CODIGO\" fieldtype=\"i4\"/>"
                   "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"200\"/></FIELDS></METADATA><ROWDATA>";
    for (int i = 0; i < linhas; ++i)
        b += "<ROW CODIGO=\"" + QByteArray::number(100000 + i) + "\" DESCRICAO=\"PREVISÃO DA RECEITA ORÇAMENTÁRIA\"/>";
    return b + "</ROWDATA></DATAPACKET>";
}

void escreve(const QString &caminho)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
}

mode_t modo(const QString &caminho)
{
    struct stat st {};
    return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
}

} // namespace

class TstArquivosEntrada : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_caso = 0;

private slots:
    void entradaHostil_data()
    {
        QTest::addColumn<int>("leitor");
        QTest::addColumn<int>("forma");
        QTest::addColumn<QString>("motivo");   // in the message, after the file's name
        const struct {
            Leitor leitor;
            const char *nome;
        } leitores[] = {{Leitor::Ini, "ZORB.INI"}, {Leitor::Historicos, "TCMPA_HISTO.XML"},
                        {Leitor::Orgaos, "TCMPA_ORGAO.XML"}};
        const struct {
            Forma forma;
            const char *nome;
            const char *motivo;
        } formas[] = {
            {Forma::Fifo, "pipe sem escritor", "é um pipe (fila nomeada), não um arquivo comum."},
            {Forma::Dispositivo, "link para /dev/zero", "não é um arquivo comum (dispositivo ou soquete)."},
            {Forma::Pasta, "pasta", "é uma pasta."},
            {Forma::Grande, "maior que o limite", "aceitos para ele"},
        };
        for (const auto &l : leitores)
            for (const auto &f : formas)
                QTest::addRow("%s, %s", l.nome, f.nome) << int(l.leitor) << int(f.forma) << QString::fromUtf8(f.motivo);
    }

    // Refused at once, naming the file and what it is; nothing is read from
    // a pipe or a device (no writer ever comes; /dev/zero never ends).
    void entradaHostil()
    {
        QFETCH(int, leitor);
        QFETCH(int, forma);
        QFETCH(QString, motivo);
        const Alvo alvo = alvoDe(Leitor(leitor));
        const QString pasta = m_dir.filePath(QString::number(++m_caso));
        QVERIFY(QDir().mkpath(pasta));
        const QString caminho = pasta + QLatin1Char('/') + QLatin1String(alvo.nome);
        using arquivoshostis::cria;
        QString falha;
        switch (Forma(forma)) {
        case Forma::Fifo:
            if (!arquivoshostis::TemPipe)
                QSKIP("um pipe com nome é do POSIX");
            falha = cria(caminho, arquivoshostis::Forma::Pipe);
            break;
        case Forma::Dispositivo:
            falha = cria(caminho, arquivoshostis::Forma::Zero);
            break;
        case Forma::Pasta:
            QVERIFY(QDir().mkpath(caminho));
            break;
        case Forma::Grande:
            falha = cria(caminho, arquivoshostis::Forma::Grande, alvo.limite);
            break;
        }
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        QElapsedTimer t;
        t.start();
        try {
            le(Leitor(leitor), caminho);
            QFAIL("o arquivo foi aceito");
        } catch (const ErroArquivo &e) {
            QVERIFY2(e.mensagem().contains(QDir::toNativeSeparators(caminho) + QStringLiteral(" não pode ser lido: ")),
                     qPrintable(e.mensagem()));
            QVERIFY2(e.mensagem().contains(motivo), qPrintable(e.mensagem()));
            if (Forma(forma) == Forma::Grande)
                QVERIFY2(e.mensagem().contains(QStringLiteral("tem %1, mais que os %2")
                                                   .arg(TextoTamanho(alvo.limite + 1), TextoTamanho(alvo.limite))),
                         qPrintable(e.mensagem()));
        }
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    }

    // A file that grows past the bound while being read is refused too.
    void arquivoQueCresce()
    {
        const QString caminho = m_dir.filePath(QStringLiteral("cresce.txt"));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(100, 'a')) == 100);
        f.flush();
        ArquivoEntrada e(caminho, 150);
        QVERIFY(f.write(QByteArray(100, 'b')) == 100);
        f.flush();
        QVERIFY_THROWS_EXCEPTION(ErroArquivo, while (!e.bloco(64).isEmpty()) {});
    }

    // A cancel reaches the reading between two blocks: a packet of several
    // blocks stops at the first check after it, with the cancel's own error.
    void interrupcaoEntreBlocos()
    {
        const QString caminho = m_dir.filePath(QStringLiteral("grande.xml"));
        {
            QFile f(caminho);
            const QByteArray b = pacote(60000);   // about 4.5 MB: several blocks
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(b) == b.size());
        }
        int chamadas = 0;
        LeituraXml leitura;
        leitura.verificaInterrupcao = [&chamadas] {
            if (++chamadas == 2)
                throw Erro(QStringLiteral("cancelada"));
        };
        Dataset ds(QStringLiteral("historicos"));
        try {
            ds.loadFromFile(caminho, leitura);
            QFAIL("a leitura não parou");
        } catch (const Erro &e) {
            QCOMPARE(e.mensagem(), QStringLiteral("cancelada"));
        }
        QCOMPARE(chamadas, 2);
        QVERIFY(!ds.isOpen());
        // Without a cancel, the same file is read whole.
        ds.loadFromFile(caminho);
        QCOMPARE(ds.recordCount(), 60000);
    }

    void biblioteca_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("aceita");
        const QString pasta = m_dir.path();
        QTest::newRow("nome simples") << "libfbclient.so.2" << true;
        QTest::newRow("caminho de um arquivo") << QFINDTESTDATA("tst_arquivos_entrada.cpp") << true;
        QTest::newRow("10 MB de texto") << QString(10 * 1024 * 1024, QLatin1Char('a')) << false;
        QTest::newRow("nome longo demais") << QString(300, QLatin1Char('a')) << false;
        QTest::newRow("pasta") << pasta << false;
        QTest::newRow("arquivo inexistente") << pasta + QStringLiteral("/nao-existe.so") << false;
        QTest::newRow("caractere de controle") << QStringLiteral("lib\nfbclient.so") << false;
        QTest::newRow("/dev/zero") << "/dev/zero" << false;
    }

    // What the DLL setting may hand the loader: a bare name of sane length,
    // or a path that names a file. A 10 MB value never reaches it.
    void biblioteca()
    {
        QFETCH(QString, valor);
        QFETCH(bool, aceita);
        QCOMPARE(configuracao::bibliotecaAceitavel(valor), aceita);
        if (!aceita)
            QVERIFY(!configuracao::bibliotecaCarrega(valor));
        QVERIFY(configuracao::nomeNaMensagem(valor).size() <= 260);
    }

    // The reasons the output folder's messages give, in Portuguese: a folder
    // that went away, a name that is a folder, a second name already taken.
    void motivosEmPortugues()
    {
        QString motivo;
        const QString ausente = m_dir.filePath(QStringLiteral("pasta-removida"));
        QVERIFY(!ArquivoNativo::novoNaPasta(ausente, QStringLiteral(".X.tcmpa-"), &motivo).valido());
        QCOMPARE(motivo, QStringLiteral("a pasta ou o arquivo não existe (foi removido ou renomeado?)."));
        const QString pasta = m_dir.filePath(QStringLiteral("motivos"));
        QVERIFY(QDir().mkpath(pasta + QStringLiteral("/sub")));
        const QString arquivo = pasta + QStringLiteral("/A.TXT");
        escreve(arquivo);
        QVERIFY(!SubstituiArquivo(arquivo, pasta + QStringLiteral("/sub"), &motivo));
        QCOMPARE(motivo, QStringLiteral("o nome é de uma pasta, não de um arquivo."));
        QVERIFY(!SegundoNome(arquivo, arquivo, &motivo));
        QCOMPARE(motivo, QStringLiteral("já existe um arquivo com esse nome."));
    }

    // The test server's ZORB.INI holds its passwords: its owner's only, also
    // when it replaces a file others could read and after the installation is
    // opened to the server's user, who gets the databases and no more.
    void arquivoComSenhas()
    {
        const QString pasta = m_dir.filePath(QStringLiteral("servidor"));
        QVERIFY(QDir().mkpath(pasta + QStringLiteral("/ZORB_8/ARQ2015")));
        const QString banco = pasta + QStringLiteral("/ZORB_8/ARQ2015/ZORB2015.FDB");
        const QString ini = pasta + QStringLiteral("/ZORB.INI");
        for (const QString &arquivo : {banco, ini}) {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
            QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                     | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup));
        }
        QString erro;
        QVERIFY2(servidorteste::escreveIniServidor(pasta, pasta + QStringLiteral("/ZORB_8/"), 2015, &erro),
                 qPrintable(erro));
        QCOMPARE(modo(ini), mode_t(0600));
        QVERIFY2(servidorteste::liberaParaServidor(pasta, &erro), qPrintable(erro));
        QCOMPARE(modo(ini), mode_t(0600));
        QCOMPARE(modo(banco) & mode_t(0066), mode_t(0066));
        QCOMPARE(modo(pasta + QStringLiteral("/ZORB_8")) & mode_t(0077), mode_t(0077));
    }
};

QTEST_GUILESS_MAIN(TstArquivosEntrada)
#include "tst_arquivos_entrada.moc"
