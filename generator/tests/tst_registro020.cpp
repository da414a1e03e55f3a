// Record 020: which allocation lines become lines, the joined source and
// allocation number, and the entities without a court code.
#include "GeradorTeste.h"

#include "config/Erro.h"
#include "generator/Pendencias.h"

#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

const QString Titulo = QStringLiteral("020 - Fontes de Recurso");
const QString Longa = QStringLiteral("RECURSOS PRÓPRIOS DESTINADOS À MANUTENÇÃO E DESENVOLVIMENTO DO ENSINO BÁSICO");

// Entity 1: kind 1, court code 101. Entity 2: kind 2, no court code.
// Entity 3: no allocation lines. Entity 9 is not in TABEMPRESA.
QString fixture()
{
    return QStringLiteral(
        "ALTER TABLE DESDIS DROP CONSTRAINT PK_DESDIS;\n"
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 1, 101);\n"
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'FUNDO', 2, NULL);\n"
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (3, 'CAMARA', 1, 303);\n"
        "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('00', 'RECURSOS ORDINÁRIOS');\n"
        "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('01', '%1');\n"
        // use 0, group 1, code 00, number 12; the same line twice
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONINDUSO, FONGRUPO, FONCODIGO, EXTRA) VALUES (12, 1, '0', '1', '00', 'N');\n"
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONINDUSO, FONGRUPO, FONCODIGO, EXTRA) VALUES (12, 1, '0', '1', '00', 'N');\n"
        // seven-digit number; group written with a leading zero
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONINDUSO, FONGRUPO, FONCODIGO, EXTRA) VALUES (1234567, 1, '1', '02', '01', 'N');\n"
        // use and group missing
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONINDUSO, FONGRUPO, FONCODIGO, EXTRA) VALUES (30, 1, NULL, NULL, '00', 'N');\n"
        // not listed: extra line, extra unknown, source without description
        // (logged), no source (logged), entity unknown
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONINDUSO, FONGRUPO, FONCODIGO, EXTRA) VALUES (13, 1, '0', '1', '00', 'S');\n"
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONINDUSO, FONGRUPO, FONCODIGO, EXTRA) VALUES (14, 1, '0', '1', '00', NULL);\n"
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONINDUSO, FONGRUPO, FONCODIGO, EXTRA) VALUES (15, 1, '0', '1', '99', 'N');\n"
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONINDUSO, FONGRUPO, FONCODIGO, EXTRA) VALUES (17, 1, '0', '1', NULL, 'N');\n"
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONINDUSO, FONGRUPO, FONCODIGO, EXTRA) VALUES (16, 9, '0', '1', '00', 'N');\n"
        // entity 2: two lines, each logged
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONINDUSO, FONGRUPO, FONCODIGO, EXTRA) VALUES (20, 2, '2', '3', '00', 'N');\n"
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONINDUSO, FONGRUPO, FONCODIGO, EXTRA) VALUES (21, 2, '2', '3', '00', 'N');\n")
        .arg(Longa);
}

QString S(const QString &v, int n) { return v.left(n).leftJustified(n, QLatin1Char(' ')); }

// A line from position 15 on (what does not depend on the order of the rows).
QString corpo(const QString &esfera, const QString &codtcm, const QString &fonteFicha, const QString &descricao)
{
    return esfera + codtcm + fonteFicha + S(descricao, 60) + QString(1104, QLatin1Char(' ')) + "*";
}

} // namespace

class TstRegistro020 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void linhas_data();
    void linhas();
    void entidadeSemCodigo();
    void fichaSemFonteCadastrada();

private:
    QStringList gera(const QString &entidade);

    std::unique_ptr<GeradorTeste> t;
};

void TstRegistro020::init()
{
    t = std::make_unique<GeradorTeste>(2015, fixture());
    QVERIFY2(t->ok(), qPrintable(t->erro()));
    // The organ list holds the codes the entities carry.
    QVERIFY2(t->banco.acrescentaOrgaos({101, 303}).isEmpty(), "TCMPA_ORGAO.XML");
}

void TstRegistro020::cleanup()
{
    t.reset();
}

QStringList TstRegistro020::gera(const QString &entidade)
{
    t->g.Descreve(DescricaoExecucao(u"401", entidade.toInt(), 2015));
    t->g.saida().continuaLinhas(5);   // records 000 and 010 came first

    return t->gravaLinhas([&] { Registro_020(t->g.descricao(), t->dm, t->g.saida()); });
}

void TstRegistro020::linhas_data()
{
    QTest::addColumn<QString>("entidade");
    QTest::addColumn<QStringList>("esperadas");   // from position 15, in any order

    const QStringList entidade1{
        corpo("1", "0000000101", "0100000012", QStringLiteral("RECURSOS ORDINÁRIOS")),
        corpo("1", "0000000101", "1201123456", Longa),
        corpo("1", "0000000101", "0000000030", QStringLiteral("RECURSOS ORDINÁRIOS")),
    };
    const QStringList entidade2{
        corpo("2", "0000000000", "2300000020", QStringLiteral("RECURSOS ORDINÁRIOS")),
        corpo("2", "0000000000", "2300000021", QStringLiteral("RECURSOS ORDINÁRIOS")),
    };
    QTest::newRow("uma entidade") << "1" << entidade1;
    QTest::newRow("todas as entidades") << "0" << entidade1 + entidade2;
    QTest::newRow("entidade sem dotacoes") << "3" << QStringList{};
}

void TstRegistro020::linhas()
{
    QFETCH(QString, entidade);
    QFETCH(QStringList, esperadas);

    const QStringList linhas = gera(entidade);
    QCOMPARE(linhas.size(), esperadas.size());
    QStringList corpos;
    for (int i = 0; i < linhas.size(); ++i) {
        QCOMPARE(linhas[i].size(), 1200);
        QCOMPARE(linhas[i].left(14), QStringLiteral("020%1 ").arg(6 + i, 10, 10, QLatin1Char('0')));
        corpos << linhas[i].mid(14);
    }
    std::sort(corpos.begin(), corpos.end());
    std::sort(esperadas.begin(), esperadas.end());
    QCOMPARE(corpos, esperadas);
    QCOMPARE(t->g.saida().sequencia(), 5 + int(esperadas.size()));

    // Entity 1 has lines left out for their source (logged).
    const int estado = esperadas.isEmpty() ? SemRegistros : ComErros;
    QCOMPARE(t->obs.comPrefixo(QStringLiteral("fechada:")),
             QStringList{QStringLiteral("fechada:%1:%2:%3").arg(Titulo).arg(esperadas.size()).arg(estado)});
}

// The missing court code is logged once for every line of the entity.
void TstRegistro020::entidadeSemCodigo()
{
    const QStringList linhas = gera(QStringLiteral("2"));
    QCOMPARE(linhas.size(), 2);
    QCOMPARE(t->g.CdsLog().size(), 2);
    for (int i = 0; i < 2; ++i) {
        const EntradaLog &e = t->g.CdsLog()[i];
        QCOMPARE(e.ARQUIVO, Titulo);
        QCOMPARE(e.DESCRICAO, QStringLiteral("Código do TCM para a Unidade Gestora não definido!!!"));
        QCOMPARE(e.RESOLVER, QStringLiteral("Informe o código do TCM da entidade 2 em Parâmetros > Entidades (Alterar, F2 escolhe o órgão)."));
        QCOMPARE(e.REGISTRO, 6 + i);
        QCOMPARE(linhas[i].mid(15, 10), QStringLiteral("0000000000"));
    }
    QVERIFY(t->g.saida().comErros());
    QCOMPARE(t->obs.comPrefixo(QStringLiteral("fechada:")),
             QStringList{QStringLiteral("fechada:%1:2:%2").arg(Titulo).arg(int(ComErros))});
}

// A line the join with FONCODIGO leaves out is not written, but logged with
// its hint and the allocation it concerns, after the block's lines.
void TstRegistro020::fichaSemFonteCadastrada()
{
    const QStringList linhas = gera(QStringLiteral("1"));
    QCOMPARE(linhas.size(), 3);
    const QString resolver = QStringLiteral("Cadastre a fonte de recurso na tabela de fontes (FONCODIGO) ou corrija a "
                                            "fonte da dotação no módulo de orçamento; depois gere o arquivo novamente.");
    const struct {
        QString ficha, descricao;
    } esperadas[] = {
        {QStringLiteral("15"), QStringLiteral("Ficha 15 (entidade 0001): a fonte de recurso 0199 não está cadastrada "
                                              "em FONCODIGO; a ficha ficou fora do registro 020.")},
        {QStringLiteral("17"), QStringLiteral("Ficha 17 (entidade 0001): dotação sem fonte de recurso; a ficha ficou "
                                              "fora do registro 020.")},
    };
    // First the seven-digit allocation the field cuts (logged as its line is
    // written), then the two left out.
    QCOMPARE(t->g.CdsLog().size(), 3);
    QVERIFY2(t->g.CdsLog()[0].DESCRICAO.contains(QStringLiteral("o valor 12011234567 tem mais dígitos")),
             qPrintable(t->g.CdsLog()[0].DESCRICAO));
    for (int i = 0; i < 2; ++i) {
        const EntradaLog &e = t->g.CdsLog()[i + 1];
        QCOMPARE(e.ARQUIVO, Titulo);
        QCOMPARE(e.DESCRICAO, esperadas[i].descricao);
        QCOMPARE(e.RESOLVER, resolver);
        QCOMPARE(e.REGISTRO, 8);   // the block's last line
        QVERIFY(e.correcao == (Correcao{RegraPendencia::FonteRecurso, esperadas[i].ficha}));
    }
    const QStringList pendentes = [&] {
        QStringList r;
        for (const Pendencia &p : ListaPendencias(t->dm, ContextoPendencias::de(t->dm, QStringLiteral("401"), 1)))
            if (p.correcao.regra == RegraPendencia::FonteRecurso)
                r << p.descricao;
        return r;
    }();
    QCOMPARE(pendentes, (QStringList{esperadas[0].descricao, esperadas[1].descricao}));
}

QTEST_GUILESS_MAIN(TstRegistro020)
#include "tst_registro020.moc"
