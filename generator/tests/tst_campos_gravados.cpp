// What the field rules do to values that do not fit, through the record
// writers on real databases: a control character in a text becomes a blank
// (the line keeps its 1200 characters), and what the layout cuts (digits of
// an amount or a code, the sign of an amount) or writes as "?" is written as
// the layout says and logged with its line. The run checks the bytes it
// writes, and the accounting sequence never wraps.
#include "Apoio100.h"
#include "GeradorTeste.h"

#include "generator/Funcoes.h"
#include "generator/LayoutRegistro.h"
#include "generator/VerificacaoGerado.h"

#include <QtTest>
#include <algorithm>
#include <memory>

using namespace apoio100;

namespace {

const QString P402 = QStringLiteral("402 - 2º QUADRIMESTRE");
const QString Prefeitura = QStringLiteral("0001 - PREFEITURA");

// "A", the control characters, "B", as SQL and as the field shows them.
struct Controle {
    const char *nome;
    QString sql;     // the characters in SQL
    QString texto;   // the same characters in a text
};
const Controle kControles[] = {
    {"CR LF", QStringLiteral("ASCII_CHAR(13) || ASCII_CHAR(10)"), QStringLiteral("\r\n")},
    {"LF", QStringLiteral("ASCII_CHAR(10)"), QStringLiteral("\n")},
    {"CR", QStringLiteral("ASCII_CHAR(13)"), QStringLiteral("\r")},
    {"TAB", QStringLiteral("ASCII_CHAR(9)"), QStringLiteral("\t")},
    {"NUL", QStringLiteral("ASCII_CHAR(0)"), QString(QChar(0))},
};

QString comControle(const QString &controleSql) { return QStringLiteral("('A' || %1 || 'B')").arg(controleSql); }
// The field as written: the control characters as blanks.
QString emBranco(const QString &controle, int largura)
{
    return (QStringLiteral("A") + QString(controle.size(), QLatin1Char(' ')) + QStringLiteral("B"))
        .leftJustified(largura, QLatin1Char(' '));
}

QString campoDe(const LayoutRegistro &l, const QString &linha, int numero)
{
    return LayoutRegistro::corta(linha, l.campo(numero)).toString();
}

void exigeLinhasInteiras(const QStringList &linhas, int quantas)
{
    QCOMPARE(linhas.size(), quantas);
    for (const QString &l : linhas) {
        QCOMPARE(l.size(), 1200);
        QVERIFY(l.endsWith(QLatin1Char('*')));
    }
}

} // namespace

class TstCamposGravados : public QObject {
    Q_OBJECT

private slots:
    void controlesNos010_data();
    void controlesNos010();
    void controlesNo020_data();
    void controlesNo020();
    void controlesNo100_data();
    void controlesNo100();
    void controlesNumaExecucao();
    void foraDoWindows1252();
    void cortesLogados();
    void corteNaEscritaEmParalelo();
    void verificacaoDoGravado();
    void sequenciaPerto2a31_data();
    void sequenciaPerto2a31();

private:
    std::unique_ptr<BancoTeste> m_banco;
};

namespace {

void dadosControles()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("texto");
    for (const Controle &c : kControles)
        QTest::newRow(c.nome) << c.sql << c.texto;
}

} // namespace

void TstCamposGravados::controlesNos010_data() { dadosControles(); }

// Every text field of a signatory (name, office, issuer, address, district,
// city, e-mail) with the control characters inside.
void TstCamposGravados::controlesNos010()
{
    QFETCH(QString, sql);
    QFETCH(QString, texto);
    const QString v = comControle(sql);
    GeradorTeste t(2015,
                   QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 1, 101);\n"
                                  "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (1, 1, 'N');\n"
                                  "INSERT INTO TCMPA_CARGOS (CODIGO, TIPO, CPF, NOME, CARGO, IDENTIDADE, ORGAOEMISSOR, "
                                  "DATAEMISSAO, ENDERECO, BAIRRO, CIDADE, CEP, UF, EMAIL) VALUES (7, 1, '00000000191', %1, "
                                  "%1, '1', %1, '2001-02-03', %1, %1, %1, '66000000', 'PA', %1);\n"
                                  "INSERT INTO TCMPA_RELCARGO (CODIGO, DATAINICIO, DATAFIM, QUADR, EMPRESA) "
                                  "VALUES (7, '2015-05-01', '2015-12-31', 402, 1);\n")
                       .arg(v));
    QVERIFY2(t.ok(), qPrintable(t.erro()));
    QVERIFY2(t.banco.acrescentaOrgaos({101}).isEmpty(), "TCMPA_ORGAO.XML");
    t.g.Descreve(DescricaoExecucao(u"402", 1, 2015));
    t.g.saida().continuaLinhas(1);
    const QStringList linhas = t.gravaLinhas([&] { Registro_010(t.g.descricao(), t.dm, t.g.saida()); });
    exigeLinhasInteiras(linhas, 1);
    const LayoutRegistro &l = LayoutRegistro::r010();
    for (int campo : {10, 11, 13, 15, 16, 17, 23})
        QCOMPARE(campoDe(l, linhas[0], campo), emBranco(texto, l.campo(campo).tamanho));
    QVERIFY(t.g.CdsLog().isEmpty());
}

void TstCamposGravados::controlesNo020_data() { dadosControles(); }

void TstCamposGravados::controlesNo020()
{
    QFETCH(QString, sql);
    QFETCH(QString, texto);
    GeradorTeste t(2015,
                   QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 1, 101);\n"
                                  "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('00', %1);\n"
                                  "INSERT INTO DESDIS (FICHA, EMPRESA, FONINDUSO, FONGRUPO, FONCODIGO, EXTRA) "
                                  "VALUES (12, 1, '0', '1', '00', 'N');\n")
                       .arg(comControle(sql)));
    QVERIFY2(t.ok(), qPrintable(t.erro()));
    QVERIFY2(t.banco.acrescentaOrgaos({101}).isEmpty(), "TCMPA_ORGAO.XML");
    t.g.Descreve(DescricaoExecucao(u"402", 1, 2015));
    t.g.saida().continuaLinhas(2);
    const QStringList linhas = t.gravaLinhas([&] { Registro_020(t.g.descricao(), t.dm, t.g.saida()); });
    exigeLinhasInteiras(linhas, 1);
    QCOMPARE(campoDe(LayoutRegistro::r020(), linhas[0], 7), emBranco(texto, 60));
    QVERIFY(t.g.CdsLog().isEmpty());
}

void TstCamposGravados::controlesNo100_data() { dadosControles(); }

// The texts of the sources (programme, project, document, creditor, bid
// number and object, and the complement, whose line breaks go away).
void TstCamposGravados::controlesNo100()
{
    QFETCH(QString, texto);
    if (!m_banco) {
        m_banco = std::make_unique<BancoTeste>(2015);
        QVERIFY2(m_banco->ok(), qPrintable(m_banco->erro()));
    }
    const QString v = QStringLiteral("A") + texto + QStringLiteral("B");
    Gerador100 t(*m_banco, "401", 2015);
    const QList<std::pair<const char *, int>> textos = {{"NOME_PROGRAMA", 20}, {"NOME_PROJATIV", 23},
                                                        {"NUMERO_DOCUMENTO", 30}, {"NOME_CREDOR", 33},
                                                        {"NUMERO_LICITACAO", 37}, {"OBJETO", 39},
                                                        {"COMPLEMENTO", 12}};
    QStringList colunas{QStringLiteral("EMPRESA")};
    Linha linha{1};
    for (const auto &[coluna, campo] : textos) {
        colunas << QString::fromLatin1(coluna);
        linha << v;
    }
    t.fonte(colunas, {linha});
    const QStringList linhas = t.grava();
    exigeLinhasInteiras(linhas, 1);
    for (const auto &[coluna, numero] : textos) {
        const int largura = Layout100::campo(numero).tamanho;
        const QString esperado = numero == 12 ? TiraEnter(v).replace(QLatin1Char('\t'), QLatin1Char(' '))
                                                    .replace(QChar(0), QLatin1Char(' '))
                                                    .leftJustified(largura, QLatin1Char(' '))
                                              : emBranco(texto, largura);
        QCOMPARE(campo(linhas[0], numero), esperado);
    }
    QVERIFY(t.logs().isEmpty());
}

// A whole run over journal entries whose descriptions hold every control
// character: 1200-character lines, and nothing for the run's own check.
void TstCamposGravados::controlesNumaExecucao()
{
    QString sql = QStringLiteral("UPDATE CADCLI SET MEXER = '2015', EMPRESA = 1, COD_MUNIC = 123;\n"
                                 "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 2);\n");
    int n = 0;
    for (const Controle &c : kControles) {
        ++n;
        for (const char *conta : {"'111', %2, 0", "'222', 0, %2"})
            sql += QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, CONTA, DEBIT, CREDI, "
                                  "IE, DISCRI) VALUES (%1, 1, '10.06.2015', '001', '1', ")
                       .arg(n)
                + QString::fromLatin1(conta).arg(n * 10) + QStringLiteral(", 0, %1);\n").arg(comControle(c.sql));
    }
    GeradorTeste t(2015, sql);
    QVERIFY2(t.ok(), qPrintable(t.erro()));
    QVERIFY(t.g.Confirmar(t.opcoes(P402, Prefeitura)) != ExecucaoGeracao::Resultado::Falhou);
    const QStringList linhas = leLinhas(t.saida.filePath(QStringLiteral("2QUADRIMESTRE.TXT")));
    int registros100 = 0;
    int complementos = 0;
    for (const QString &l : linhas) {
        QCOMPARE(l.size(), 1200);
        QVERIFY(std::none_of(l.cbegin(), l.cend(), [](QChar c) { return c.unicode() < 0x20; }));
        if (!l.startsWith(QLatin1String("100")))
            continue;
        ++registros100;
        complementos += campo(l, 12).trimmed().startsWith(QLatin1Char('A'));
    }
    QCOMPARE(registros100, 2 * n);
    QCOMPARE(complementos, 2 * n);   // the descriptions reached the line
    // The signatories' CPFs are missing here (warnings); no defect.
    for (const EntradaLog &e : t.g.CdsLog())
        QVERIFY2(e.ARQUIVO != TituloVerificacaoArquivo() || e.DESCRICAO.startsWith(QLatin1String("Aviso - ")),
                 qPrintable(e.DESCRICAO));
}

// A character Windows-1252 lacks is written as "?", one log row for each
// field and line, with the start of the text.
void TstCamposGravados::foraDoWindows1252()
{
    if (!m_banco) {
        m_banco = std::make_unique<BancoTeste>(2015);
        QVERIFY2(m_banco->ok(), qPrintable(m_banco->erro()));
    }
    Gerador100 t(*m_banco, "401", 2015);
    t.saida().continuaLinhas(3);
    const QString credor = QStringLiteral("CONSTRUTORA Ω LTDA ←");
    t.fonte({"EMPRESA", "NOME_CREDOR", "OBJETO"}, {{1, credor, QStringLiteral("OBRA")}, {1, "LIMPO", "OBRA"}});
    const QStringList linhas = t.grava();
    exigeLinhasInteiras(linhas, 2);
    QCOMPARE(campo(linhas[0], 33), QStringLiteral("CONSTRUTORA ? LTDA ?").leftJustified(50, QLatin1Char(' ')));
    const auto &log = t.g().CdsLog();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].REGISTRO, 4);
    QCOMPARE(log[0].DESCRICAO, QStringLiteral("Registro 100, linha 4, campo 33 - Nome do credor (posições 680-729): o "
                                              "texto \"%1\" tem caracteres que o Windows-1252 não representa, gravados "
                                              "como \"?\".")
                                   .arg(credor));
}

// An amount with more digits than its field, a negative amount in a field
// without a sign and a document number wider than its field: written as the
// layout's rule gives, one log row each, with the line.
void TstCamposGravados::cortesLogados()
{
    if (!m_banco) {
        m_banco = std::make_unique<BancoTeste>(2015);
        QVERIFY2(m_banco->ok(), qPrintable(m_banco->erro()));
    }
    Gerador100 t(*m_banco, "401", 2015);
    t.saida().continuaLinhas(10);
    const struct {
        QString valor, adjudicado, nota;
    } casos[] = {
        {QStringLiteral("150.00"), QStringLiteral("0"), QStringLiteral("123")},                      // clean
        {QStringLiteral("92233720368547758.07"), QStringLiteral("0"), QStringLiteral("123")},        // 13
        {QStringLiteral("9999999999999999.99"), QStringLiteral("-150.00"), QStringLiteral("123")},   // 13, 43
        {QStringLiteral("1.00"), QStringLiteral("0"), QStringLiteral("123456789012")},               // 46
    };
    QList<Linha> linhasFonte;
    for (const auto &c : casos)
        linhasFonte << Linha{1, c.valor, c.adjudicado, c.nota};
    t.fonte({"EMPRESA", "VALOR", "VALOR_ADJUDICADO", "NUMERO_NOTA"}, linhasFonte);
    const QStringList linhas = t.grava();
    exigeLinhasInteiras(linhas, 4);
    // The bytes of the layout's rule.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(campo(linhas[i], 13), FormataCampo(QLatin1Char('V'), casos[i].valor, 15));
        QCOMPARE(campo(linhas[i], 43), FormataCampo(QLatin1Char('V'), casos[i].adjudicado, 15));
        QCOMPARE(campo(linhas[i], 46), FormataCampo(QLatin1Char('I'), casos[i].nota, 10));
    }
    QCOMPARE(campo(linhas[1], 13), QStringLiteral("922337203685477"));
    QCOMPARE(campo(linhas[2], 43), QStringLiteral("000000000015000"));

    const auto &log = t.g().CdsLog();
    QCOMPARE(log.size(), 4);
    const struct {
        int linha;
        QString texto;
    } esperados[] = {
        {12, QStringLiteral("Registro 100, linha 12, campo 13 - Valor (posições 365-379): o valor 92233720368547758.07 "
                            "tem mais dígitos que as 15 posições do campo e foi gravado cortado: 922337203685477.")},
        {13, QStringLiteral("Registro 100, linha 13, campo 13 - Valor (posições 365-379): o valor 9999999999999999.99 "
                            "tem mais dígitos que as 15 posições do campo e foi gravado cortado: 999999999999999.")},
        {13, QStringLiteral("Registro 100, linha 13, campo 43 - Valor adjudicado (posições 867-881): o valor -150.00 é "
                            "negativo e o campo não tem sinal; foi gravado sem ele: 000000000015000.")},
        {14, QStringLiteral("Registro 100, linha 14, campo 46 - Número da nota (posições 889-898): o valor 123456789012 "
                            "tem mais dígitos que as 10 posições do campo e foi gravado cortado: 1234567890.")},
    };
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(log[i].REGISTRO, esperados[i].linha);
        QCOMPARE(log[i].DESCRICAO, esperados[i].texto);
    }
    QVERIFY(t.saida().comErros());
}

// Past a few thousand lines the pending lines are built on several threads:
// a cut deep in the second chunk is logged with its own line number.
void TstCamposGravados::corteNaEscritaEmParalelo()
{
    if (!m_banco) {
        m_banco = std::make_unique<BancoTeste>(2015);
        QVERIFY2(m_banco->ok(), qPrintable(m_banco->erro()));
    }
    Gerador100 t(*m_banco, "401", 2015);
    t.saida().continuaLinhas(5);
    constexpr int Linhas = 5000, Cortada = 3210;   // past the first chunk of 2048
    QList<Linha> fonte;
    for (int i = 0; i < Linhas; ++i)
        fonte << Linha{1, i == Cortada ? QStringLiteral("1234567890123.45") : QStringLiteral("1.00")};
    t.fonte({"EMPRESA", "VALOR"}, fonte);
    const QStringList linhas = t.grava();
    QCOMPARE(linhas.size(), Linhas);
    const auto &log = t.g().CdsLog();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].REGISTRO, 5 + Cortada + 1);
    QVERIFY2(log[0].DESCRICAO.startsWith(QStringLiteral("Registro 100, linha %1, campo 13").arg(5 + Cortada + 1)),
             qPrintable(log[0].DESCRICAO));
    QCOMPARE(campo(linhas[Cortada], 13), FormataCampo(QLatin1Char('V'), u"1234567890123.45", 15));
}

// The run's check of what it writes: the bytes handed to it, whole lines as
// the file gets them, judged by the checker of `tcmpa check`; its findings
// become rows of "Verificação do Arquivo" and count as the run's problems.
void TstCamposGravados::verificacaoDoGravado()
{
    const auto linha = [](const QString &tipo, int seq, const QString &resto = {}) {
        return (tipo + QStringLiteral("%1").arg(seq, 10, 10, QLatin1Char('0')) + resto)
                   .leftJustified(1199, QLatin1Char(' '))
                   .toLatin1()
            + "*\r\n";
    };
    ObservadorGeracao obs;
    SaidaGeracao saida(obs);
    {
        VerificacaoGerado v;
        // 000 with a period the checker knows, then a line one short, then 999.
        v.recebe(linha(QStringLiteral("000"), 1, QStringLiteral(" 20151231 BAL200801401") + QStringLiteral("01012016")));
        QByteArray curta = linha(QStringLiteral("010"), 2);
        curta.remove(20, 1);
        v.recebe(curta + linha(QStringLiteral("999"), 3));
        QVERIFY(v.conclui(saida) >= 1);
    }
    QVERIFY(!saida.CdsLog().isEmpty());
    bool achou = false;
    for (const EntradaLog &e : saida.CdsLog()) {
        QCOMPARE(e.ARQUIVO, TituloVerificacaoArquivo());
        achou = achou || (e.REGISTRO == 2 && e.DESCRICAO.contains(QStringLiteral("a linha tem 1199 caracteres")));
    }
    QVERIFY(achou);
    QVERIFY(saida.comErros());

    // A clean stream: nothing logged.
    SaidaGeracao limpa(obs);
    VerificacaoGerado v;
    v.recebe(linha(QStringLiteral("999"), 1));
    v.conclui(limpa);
    for (const EntradaLog &e : limpa.CdsLog())
        QVERIFY2(!e.DESCRICAO.contains(QStringLiteral("caracteres")), qPrintable(e.DESCRICAO));
}

void TstCamposGravados::sequenciaPerto2a31_data()
{
    QTest::addColumn<QString>("anterior");   // the stored sequence of period 401
    QTest::addColumn<bool>("gravado");
    QTest::addColumn<QString>("mensagem");   // part of the refusal
    QTest::newRow("cabe ate o limite") << "2147483645" << true << "";
    QTest::newRow("passaria do INTEGER") << "2147483646" << false
                                         << "A sequência contábil passaria do limite: ela continua de 2.147.483.646 "
                                            "e o período tem 2 lançamentos";
    QTest::newRow("ja negativa") << "-2147483630" << false
                                 << "A sequência contábil gravada do período 401 é negativa (-2.147.483.630)";
}

// Period 402 continues the stored sequence of 401 with its two record-100
// lines: up to 2,147,483,647 (what TCMPA_PARAM.SEQUENCIA, an INTEGER, holds)
// it is written and stored; past it, or from a sequence that wrapped before,
// the run is refused and nothing changes.
void TstCamposGravados::sequenciaPerto2a31()
{
    QFETCH(QString, anterior);
    QFETCH(bool, gravado);
    QFETCH(QString, mensagem);
    GeradorTeste t(2015,
                   QStringLiteral("UPDATE CADCLI SET MEXER = '2015', EMPRESA = 1, COD_MUNIC = 123;\n"
                                  "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 2);\n"
                                  "INSERT INTO TCMPA_PARAM (QUAD, UG, SEQUENCIA) VALUES ('401', '1', %1);\n"
                                  "INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, CONTA, DEBIT, CREDI, IE, "
                                  "DISCRI) VALUES (1, 1, '10.06.2015', '001', '1', '111', 10, 0, 0, 'L');\n"
                                  "INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, CONTA, DEBIT, CREDI, IE, "
                                  "DISCRI) VALUES (1, 1, '10.06.2015', '001', '1', '222', 0, 10, 0, 'L');\n")
                       .arg(anterior));
    QVERIFY2(t.ok(), qPrintable(t.erro()));
    const ExecucaoGeracao::Resultado r = t.g.Confirmar(t.opcoes(P402, Prefeitura));
    const QString arquivo = t.saida.filePath(QStringLiteral("2QUADRIMESTRE.TXT"));
    const QVariant guardada = t.banco.valor(QStringLiteral("SELECT SEQUENCIA FROM TCMPA_PARAM WHERE QUAD = '402'"));
    if (!gravado) {
        QCOMPARE(r, ExecucaoGeracao::Resultado::Falhou);
        QVERIFY(!QFile::exists(arquivo));
        QVERIFY2(t.msgs.textos().join(QLatin1Char('\n')).contains(mensagem),
                 qPrintable(t.msgs.textos().join(QLatin1Char('\n'))));
        QVERIFY(guardada.isNull());
        return;
    }
    QVERIFY(r != ExecucaoGeracao::Resultado::Falhou);
    QStringList seq;
    for (const QString &l : leLinhas(arquivo))
        if (l.startsWith(QLatin1String("100")))
            seq << l.mid(25, 10);
    QCOMPARE(seq, (QStringList{"2147483646", "2147483647"}));
    QCOMPARE(guardada.toLongLong(), Q_INT64_C(2147483647));
}

QTEST_GUILESS_MAIN(TstCamposGravados)
#include "tst_campos_gravados.moc"
