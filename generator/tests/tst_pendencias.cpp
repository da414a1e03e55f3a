// Pending parameters: each rule on a small database that shows it, and the
// agreement with the run: what the list names before a run is what that run
// logs (rule and row), and nothing the run pins on a parameter is missing
// from the list.

#include "DadosPendencias.h"
#include "GeradorTeste.h"

#include "generator/Pendencias.h"
#include "generator/Periodos.h"
#include "config/Erro.h"

#include <QFile>
#include <QSet>
#include <QtTest>

namespace {

// Keeps the list's order and repeats, so comparing the result with an expected list also checks
// the sequence and the count. A mark is the rule and its row joined by a colon, as in
// "historico:7"; "municipio:" ends at the colon because that item names no row.
QStringList marcas(const QVector<Pendencia> &lista)
{
    QStringList r;
    for (const Pendencia &p : lista)
        r << MarcaCorrecao(p.correcao);
    return r;
}

// Log entries without a valid correction are skipped, since they point to no parameter. The result
// is a set because one item may be logged more than once and the order of the log is not what the
// callers compare.
QSet<QString> marcasDoLog(const QVector<EntradaLog> &log)
{
    QSet<QString> r;
    for (const EntradaLog &e : log)
        if (e.correcao.valida())
            r.insert(MarcaCorrecao(e.correcao));
    return r;
}

} // namespace

// Three kinds of test live here. The rule tests build a small database for each case, add to it,
// take the list and then run the generator on the same data. The demo tests read one installation
// built by pastaDemo(). The command tests start tcmpa as a separate process and judge it by exit
// code and printed text. Qt Test pairs each slot with its _data() slot by name, so the two must be
// renamed together.
class TstPendencias : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the SQL added to the base data, the period code, the entity (0 for the
    // consolidated choice) and the marks expected, in list order. A new rule needs a row that
    // triggers it and, where a filter applies, a twin row that does not.
    void regra_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<int>("entidade");
        QTest::addColumn<QStringList>("esperado");

        // Entity 2 comes without CODAUDESP and with one budget line whose EXTRA is 'N'; both are
        // needed to make it pending. With 'S' instead, as in the extra-budget row further down, it
        // would not be listed.
        const QString outraEntidade = QStringLiteral(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'CÂMARA', 1);\n"
            "INSERT INTO DESDIS (FICHA, EMPRESA, FONINDUSO, FONGRUPO, FONCODIGO, EXTRA) "
            "VALUES (2, 2, '0', '1', '00', 'N');\n");
        // The control case: an empty SQL string leaves the base data as it is, so the marks of the
        // other rows come from their own SQL and not from the fixture.
        QTest::newRow("nada pendente") << QString() << "401" << 0 << QStringList{};
        QTest::newRow("município sem código")
            << "UPDATE CADCLI SET COD_MUNIC = NULL;" << "401" << 0 << QStringList{"municipio:"};
        QTest::newRow("entidade sem código")
            << "UPDATE TABEMPRESA SET CODAUDESP = NULL;" << "401" << 0 << QStringList{"entidade:1"};
        // Record 020 lists only budget lines ('N'): an entity with none is
        // not written there, so not pending.
        QTest::newRow("entidade sem código só com ficha extra")
            << "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'CÂMARA', 1);\n"
               "INSERT INTO DESDIS (FICHA, EMPRESA, FONCODIGO, EXTRA) VALUES (2, 2, '00', 'S');"
            << "401" << 0 << QStringList{};
        // This row and the next two use the same data under different choices: 0 takes entity 2
        // in, 1 leaves it out and 2 selects it.
        QTest::newRow("outra entidade, consolidado") << outraEntidade << "401" << 0 << QStringList{"entidade:2"};
        QTest::newRow("outra entidade, não escolhida") << outraEntidade << "401" << 1 << QStringList{};
        QTest::newRow("outra entidade, escolhida") << outraEntidade << "401" << 2 << QStringList{"entidade:2"};
        // Relation 2 is the accountant's and relation 1, deleted in the last row of this table,
        // the authorizing officer's. The mark names the entity that lacks the signatory, not the
        // deleted relation.
        QTest::newRow("sem contador")
            << "DELETE FROM TCMPA_RELCARGO WHERE CODIGO = 2;" << "401" << 0 << QStringList{"contador:1"};
        // Relations exist for 401 and 999 only: an entry in May has neither.
        QTest::newRow("período sem relações")
            << "UPDATE CONDIA_TCE SET DATAE = DATE '2015-05-10'; UPDATE DESPES SET DATAE = DATE '2015-05-10';"
            << "402" << 0 << QStringList{"ordenador:1", "contador:1"};
        // Two blanks must count as an empty UF, so the check cannot test for NULL alone. The mark
        // carries the signatory's long number and not the CODIGO that the SQL uses to find the
        // row.
        QTest::newRow("UF vazia")
            << "UPDATE TCMPA_CARGOS SET UF = '  ' WHERE CODIGO = 1;" << "401" << 0
            << QStringList{"uf:23456789173"};
        // The same signatory lacks a UF here too, but nothing in period 402 calls for that
        // signatory, so the list stays empty. Dropping the period filter would make this row fail.
        QTest::newRow("UF vazia fora do período") << "UPDATE TCMPA_CARGOS SET UF = NULL WHERE CODIGO = 1;"
                                                  << "402" << 0 << QStringList{};
        QTest::newRow("empenho sem histórico")
            << "UPDATE DESPES SET HISTO = NULL;" << "401" << 0 << QStringList{"historico:7"};
        // The balance from 2014 on writes its own history code.
        QTest::newRow("empenho sem histórico no balanço")
            << "UPDATE DESPES SET HISTO = NULL;" << "999" << 0 << QStringList{};
        QTest::newRow("licitação não cadastrada")
            << "UPDATE DESPES SET PROCLIC = 'PP0099/15';" << "401" << 0 << QStringList{"licitacao:7"};
        // The commitment holds 'PP0099/15' and the register '0099/15', and they must still match:
        // a comparison of the whole texts would wrongly report the commitment as pending.
        QTest::newRow("licitação cadastrada")
            << "UPDATE DESPES SET PROCLIC = 'PP0099/15';\n"
               "INSERT INTO TCMPA_LICITACAO (CODIGO, NUMLIC) VALUES (1, '0099/15');"
            << "401" << 0 << QStringList{};
        // Source code 03 is refused by the balance only. This row and the next change the data in
        // the same way and differ just in the period, 999 against 401.
        QTest::newRow("fonte recusada no balanço")
            << "UPDATE DESDIS SET FONCODIGO = '03';" << "999" << 0 << QStringList{"fonte:1"};
        QTest::newRow("fonte recusada só no balanço")
            << "UPDATE DESDIS SET FONCODIGO = '03';" << "401" << 0 << QStringList{};
        // The court's tables: the events of TCE.FDB (EventosTce: 5101 of
        // Pará in 2015, 5102 of 2014, 5103 of another state) and the organs
        // of the municipality (123: 1231 to 1235 and the fixture's 101).
        QTest::newRow("evento da tabela") << "UPDATE DESPES SET EVENTO_TCE = 5101;" << "401" << 0 << QStringList{};
        QTest::newRow("evento fora da tabela")
            << "UPDATE DESPES SET EVENTO_TCE = 9999;" << "401" << 0 << QStringList{"evento:7"};
        // The code does exist in the table, but under 2014. This row and the next fail if the
        // lookup goes by event code alone and ignores the year or the state.
        QTest::newRow("evento de outro ano")
            << "UPDATE DESPES SET EVENTO_TCE = 5102;" << "401" << 0 << QStringList{"evento:7"};
        QTest::newRow("evento de outro estado")
            << "UPDATE DESPES SET EVENTO_TCE = 5103;" << "401" << 0 << QStringList{"evento:7"};
        // Unlike a missing history code, an unknown event stays pending in the balance, so the two
        // rules cannot share one period condition.
        QTest::newRow("evento fora da tabela no balanço")
            << "UPDATE DESPES SET EVENTO_TCE = 9999;" << "999" << 0 << QStringList{"evento:7"};
        // The commitment with the unknown event belongs to entity 1. Choosing entity 2 hides it
        // and leaves only the missing code of entity 2 itself.
        QTest::newRow("evento fora da tabela, outra entidade escolhida")
            << outraEntidade + "UPDATE DESPES SET EVENTO_TCE = 9999;" << "401" << 2 << QStringList{"entidade:2"};
        // A history code that is filled in but unknown gives the same mark as a null one, because
        // both are corrected on the same commitment.
        QTest::newRow("histórico fora da tabela")
            << "UPDATE DESPES SET HISTO = 99999;" << "401" << 0 << QStringList{"historico:7"};
        QTest::newRow("órgão da tabela") << "UPDATE TABEMPRESA SET CODAUDESP = 1231;" << "401" << 0 << QStringList{};
        QTest::newRow("órgão fora da tabela")
            << "UPDATE TABEMPRESA SET CODAUDESP = 999;" << "401" << 0 << QStringList{"entidade:1"};
        QTest::newRow("órgão de outro município")
            << "UPDATE TABEMPRESA SET CODAUDESP = 1241;" << "401" << 0 << QStringList{"entidade:1"};
        // The organs are looked up by municipality, so without the municipality's code there is
        // nothing to check 999 against. Only the municipality is listed; the entity's code can be
        // judged once that is filled in.
        QTest::newRow("órgão fora da tabela sem código do município")
            << "UPDATE TABEMPRESA SET CODAUDESP = 999; UPDATE CADCLI SET COD_MUNIC = NULL;" << "401" << 0
            << QStringList{"municipio:"};
        // The marks follow the order of the list, not of the SQL: HISTO is set before PROCLIC
        // here, yet the bidding process comes before the history code. Reordering the rules in the
        // list breaks this row.
        QTest::newRow("várias, agrupadas pelo formulário")
            << "UPDATE DESPES SET HISTO = NULL, PROCLIC = 'PP0099/15'; UPDATE CADCLI SET COD_MUNIC = NULL;\n"
               "DELETE FROM TCMPA_RELCARGO WHERE CODIGO = 1;"
            << "401" << 0 << QStringList{"municipio:", "ordenador:1", "licitacao:7", "historico:7"};
    }

    // The list for the case, then a run of the same period: the run logs
    // every item listed, and pins no parameter the list left out.
    void regra()
    {
        QFETCH(QString, sql);
        QFETCH(QString, periodo);
        QFETCH(int, entidade);
        QFETCH(QStringList, esperado);
        GeradorTeste t(2015, BasePendencias + sql);
        QVERIFY2(t.ok(), qPrintable(t.erro()));
        // An empty return means the organs were added. They and the events below must be in place
        // before the list is taken, or valid codes such as 1231 and 5101 would be reported.
        QVERIFY2(t.banco.acrescentaOrgaos(OrgaosPendencias).isEmpty(), "TCMPA_ORGAO.XML");
        QVERIFY(comEventos(t.banco));

        // The list is taken before the run and from the same database, so both judge the same
        // data.
        const QVector<Pendencia> lista = ListaPendencias(t.dm, ContextoPendencias::de(t.dm, periodo, entidade));
        QCOMPARE(marcas(lista), esperado);
        for (const Pendencia &p : lista)
            QVERIFY2(!p.descricao.isEmpty(), qPrintable(MarcaCorrecao(p.correcao)));

        // The run takes the entity as a screen text that starts with four digits, while the list
        // takes the number: entity 2 becomes "0002 - X" and 0 becomes the consolidated text.
        const QString escolha = entidade == 0 ? QStringLiteral("0000 - CONSOLIDADO")
                                              : QStringLiteral("%1 - X").arg(entidade, 4, 10, QLatin1Char('0'));
        const QString textoPeriodo = BuscaPeriodoTexto(periodo);
        const auto resultado = t.g.Confirmar(t.opcoes(textoPeriodo, escolha));
        // Any result but a failed run is accepted here, since cases with and without pending items
        // share this body. The comparison of marks below is what decides.
        QVERIFY2(resultado != ExecucaoGeracao::Resultado::Falhou, qPrintable(t.msgs.textos().join(u'\n')));
        // Equality of the two sets checks both directions: an item listed but not logged fails,
        // and so does a mark logged but not expected.
        QCOMPARE(marcasDoLog(t.g.CdsLog()), QSet<QString>(esperado.begin(), esperado.end()));
    }

    // The demo ships with pending items on purpose; in every period, each item
    // listed before a run is logged by that run, on the same row.
    void demo_data()
    {
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QStringList>("esperado");
        // Entity 3 is expected in every period of the demo, which is why demo() can ask for a run
        // with errors in each row.
        const QString camara = QStringLiteral("entidade:3");
        QTest::newRow("401") << "401" << QStringList{camara};
        QTest::newRow("402") << "402" << QStringList{camara};
        QTest::newRow("403") << "403" << QStringList{camara, "contador:2", "historico:5"};
        QTest::newRow("901") << "901" << QStringList{camara};
        QTest::newRow("999") << "999" << QStringList{camara};
    }
    void demo()
    {
        QFETCH(QString, periodo);
        QFETCH(QStringList, esperado);
        const QString pasta = pastaDemo();
        QVERIFY2(!pasta.isEmpty(), m_relatoDemo.constData());
        Ambiente amb;
        amb.pastaPrograma = pasta;
        MensagensRoteiro msgs;
        TDM dm(amb, msgs);
        dm.Conexao.abre();
        const QVector<Pendencia> lista = ListaPendencias(dm, ContextoPendencias::de(dm, periodo, 0));
        QCOMPARE(marcas(lista), esperado);

        // The temporary folder receives the generated files and is deleted when this object goes
        // out of scope, so it has to outlive the run.
        QTemporaryDir saida;
        ObservadorTeste obs;
        ExecucaoGeracao g(dm, obs);
        OpcoesGeracao o;
        o.periodo = periodo;
        o.entidade = 0;
        // QTemporaryDir::path() has no slash at the end, so one is added to make the output path a
        // folder prefix.
        o.caminho = saida.path() + QLatin1Char('/');
        QCOMPARE(g.Confirmar(o), ExecucaoGeracao::Resultado::ComErros);
        const QSet<QString> logadas = marcasDoLog(g.CdsLog());
        // Only one direction is checked, unlike in regra(): marks that the run logs beyond the
        // expected ones do not fail the demo.
        for (const QString &m : esperado)
            QVERIFY2(logadas.contains(m), qPrintable(m));
    }

    // `tcmpa pending`: the list and its exit status.
    void comando_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        // The exit codes expected of the command are 0 for nothing pending, 2 for arguments it
        // refuses and 3 for a list with items; comandoSemBanco() covers 1. Scripts can tell these
        // cases apart only while the numbers stay distinct.
        QTest::addColumn<int>("saida");
        QTest::addColumn<QStringList>("textos");
        // The three items are the ones demo() expects for period 403, here as printed text: the
        // form's name in brackets, then the description, and the total at the end.
        QTest::newRow("pendências do 3º quadrimestre")
            << QStringList{"--period", "403", "--entity", "0"} << 3
            << QStringList{"[Entidades] Entidade 0003 - CÂMARA MUNICIPAL",
                           "[Relacionar Ordenador/Contador] Entidade 0002 - FUNDO MUNICIPAL DE SAÚDE sem contador",
                           "[Classificações do Empenho] Empenho nº 5 (entidade 0002)", "3 pendência(s)"};
        // The same period gives an empty list for entity 1, because the three items above belong
        // to entities 2 and 3.
        QTest::newRow("só a prefeitura") << QStringList{"--period", "403", "--entity", "1"} << 0
                                         << QStringList{"Nenhuma pendência para o período 403."};
        QTest::newRow("período desconhecido")
            << QStringList{"--period", "404", "--entity", "0"} << 2 << QStringList{"Período desconhecido"};
        QTest::newRow("entidade inexistente")
            << QStringList{"--period", "401", "--entity", "9"} << 2 << QStringList{"Entidade 9 não encontrada"};
        QTest::newRow("sem entidade") << QStringList{"--period", "401"} << 2 << QStringList{"--entity"};
    }
    void comando()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(int, saida);
        QFETCH(QStringList, textos);
        QString tcmpa;
        EXIGE_PROGRAMA_TCMPA(tcmpa);
        const QString pasta = pastaDemo();
        QVERIFY2(!pasta.isEmpty(), m_relatoDemo.constData());
        QByteArray relato;
        // The --config option goes before the subcommand, and the arguments of the case follow it.
        const int codigo = rodaPrograma(tcmpa, QStringList{"--config", pasta, "pending"} + argumentos, &relato);
        const QString texto = QString::fromUtf8(relato);
        // The exit code is checked first and the whole output goes into the failure message, so a
        // refused argument shows its reason instead of just a missing text.
        QVERIFY2(codigo == saida, qPrintable(QString::number(codigo) + u'\n' + texto));
        for (const QString &t : textos)
            QVERIFY2(texto.contains(t), qPrintable(QStringLiteral("falta \"%1\" em:\n%2").arg(t, texto)));
    }

    // A database that cannot be opened: exit 1.
    void comandoSemBanco()
    {
        QString tcmpa;
        EXIGE_PROGRAMA_TCMPA(tcmpa);
        // The folder exists but holds no configuration or database, so the failure comes from
        // opening the database and not from the arguments, which are valid.
        QTemporaryDir vazia;
        QByteArray relato;
        QCOMPARE(rodaPrograma(tcmpa, {"--config", vazia.path(), "pending", "--period", "401", "--entity", "0"},
                              &relato),
                 1);
    }

    // A stored event and organ code the court's tables lack (written by
    // another program): the run logs one row for the commitment, however
    // many legs it has, and one for the entity, each naming the code with a
    // hint giving the form's menu path; "tcmpa pending" lists both.
    void codigosForaDasTabelas()
    {
        QString tcmpa;
        EXIGE_PROGRAMA_TCMPA(tcmpa);
        // The extra CONDIA_TCE row is a second leg of the same commitment (PKEMP 1). If the run
        // logged the event once per leg, the check for a single row below would find two.
        GeradorTeste t(2015, BasePendencias
                                 + QStringLiteral("UPDATE DESPES SET EVENTO_TCE = 9999;\n"
                                                  "UPDATE TABEMPRESA SET CODAUDESP = 999;\n"
                                                  "INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, IE, "
                                                  "BALCO, DEBIT, CREDI, FICHA_DES, PKEMP) VALUES (2, 1, "
                                                  "DATE '2015-03-01', '229', '1', 0, '3319011', 0, 100.00, 1, 1);\n"));
        QVERIFY2(t.ok(), qPrintable(t.erro()));
        QVERIFY(comEventos(t.banco));
        // The period and the entity are given as bare codes, without the descriptions that regra()
        // passes, and the run has to accept them.
        QCOMPARE(t.g.Confirmar(t.opcoes(QStringLiteral("401"), QStringLiteral("0000"))),
                 ExecucaoGeracao::Resultado::ComErros);
        const QString evento = QStringLiteral("Empenho nº 7 (entidade 0001): o evento 9999 não está na tabela de "
                                              "eventos do TCM (TCE.FDB) de 2015.");
        const QString orgao = QStringLiteral("Entidade 0001 - PREFEITURA: o código do TCM 999 não está na tabela de "
                                             "órgãos do TCM (TCMPA_ORGAO.XML) do município 123.");
        // Each entry pins a whole log row: the message, the record it is logged under, the hint
        // with the menu path and the correction that leads to the parameter. A change of wording
        // in the generator has to be repeated here.
        const struct {
            QString descricao, arquivo, resolver;
            Correcao correcao;
        } esperadas[] = {
            {orgao, QStringLiteral("020 - Fontes de Recurso"),
             QStringLiteral("Escolha o órgão da entidade 1 em Parâmetros > Entidades (Alterar, F2 escolhe o órgão)."),
             {RegraPendencia::CodigoEntidade, QStringLiteral("1")}},
            {evento, QStringLiteral("100 - Empenho/Anulação"),
             QStringLiteral("Escolha o evento do empenho 7 em Parâmetros > Empenho (Alterar, F3 escolhe o evento)."),
             {RegraPendencia::EventoEmpenho, QStringLiteral("7")}},
        };
        for (const auto &e : esperadas) {
            QList<EntradaLog> linhas;
            for (const EntradaLog &l : t.g.CdsLog())
                if (l.DESCRICAO == e.descricao)
                    linhas << l;
            // This must stay ahead of the reads of linhas[0]: QCOMPARE leaves the test when it
            // fails, so an empty list is never indexed.
            QCOMPARE(linhas.size(), 1);
            QCOMPARE(linhas[0].ARQUIVO, e.arquivo);
            QCOMPARE(linhas[0].RESOLVER, e.resolver);
            QCOMPARE(linhas[0].correcao, e.correcao);
        }

        // The program opens the fixture's databases itself (one process at a time).
        t.dm.Conexao.fecha();
        // The court's database has a connection of its own; closing just the main one would leave
        // TCE.FDB open while the program starts.
        t.dm.CxTce.fecha();
        QByteArray relato;
        const int codigo = rodaPrograma(
            tcmpa, {"--config", t.banco.pasta(), "pending", "--period", "401", "--entity", "0"}, &relato);
        const QString texto = QString::fromUtf8(relato);
        QVERIFY2(codigo == 3, qPrintable(QString::number(codigo) + u'\n' + texto));
        // The command prints the form's name in brackets followed by the same sentence as the log,
        // so the strings compared above serve here too.
        QVERIFY2(texto.contains(QStringLiteral("[Entidades] ") + orgao), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("[Classificações do Empenho] ") + evento), qPrintable(texto));
        // Two items for three ledger legs or codes at fault would hide nothing: the second leg of
        // the commitment adds no item of its own to the list.
        QVERIFY2(texto.contains(QStringLiteral("2 pendência(s)")), qPrintable(texto));
    }

    // Without the court's table a code cannot be checked: the run says so
    // once, naming the table, and the list holds that one item, not nothing. (A run
    // without TCE.FDB at all is refused before it starts; here its events
    // table is gone.)
    void semTabelaDoTcm_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("sql");
        // Only the fixed start of the message is given. What follows depends on the cause of the
        // failure, so the test just looks for the file's name in it.
        QTest::addColumn<QString>("inicio");
        // Both rows store a code that regra() shows to be refused when the table is there. The
        // single item expected is therefore the failed check itself, with no separate item for the
        // code.
        QTest::newRow("TCMPA_ORGAO.XML") << "TCMPA_ORGAO.XML" << "UPDATE TABEMPRESA SET CODAUDESP = 999;"
                                         << "Não foi possível conferir os códigos do TCM das entidades: ";
        QTest::newRow("TCE.FDB") << "TCE.FDB" << "UPDATE DESPES SET EVENTO_TCE = 9999;"
                                 << "Não foi possível conferir os eventos dos empenhos: Tabela de eventos do TCM "
                                    "(TCE.FDB): ";
    }
    void semTabelaDoTcm()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, sql);
        QFETCH(QString, inicio);
        GeradorTeste t(2015, BasePendencias + sql);
        QVERIFY2(t.ok(), qPrintable(t.erro()));
        QVERIFY2(t.banco.acrescentaOrgaos(OrgaosPendencias).isEmpty(), "TCMPA_ORGAO.XML");
        if (arquivo == QLatin1String("TCE.FDB")) {
            try {
                // The DDL goes through executaTce(), which reports failure by throwing Erro. It is
                // caught here so that the test fails with the database's own message.
                t.banco.executaTce(QStringLiteral("DROP TABLE EVENTO;"));
            } catch (const Erro &e) {
                QFAIL(qPrintable(e.mensagem()));
            }
        } else {
            // QFile::remove() returns false when there is no such file, so a wrong path fails here
            // instead of letting the test go on with the table in place.
            QVERIFY(QFile::remove(t.banco.tabdef() + arquivo));
        }
        const QVector<Pendencia> lista = ListaPendencias(t.dm, ContextoPendencias::de(t.dm, QStringLiteral("401"), 0));
        QCOMPARE(lista.size(), 1);
        QVERIFY2(lista[0].descricao.startsWith(inicio) && lista[0].descricao.contains(arquivo),
                 qPrintable(lista[0].descricao));
        QCOMPARE(t.g.Confirmar(t.opcoes(QStringLiteral("401"), QStringLiteral("0000"))),
                 ExecucaoGeracao::Resultado::ComErros);
        QStringList linhas;
        // The hint is joined to the description so that a failure shows both. The file's name may
        // then be found in either part.
        for (const EntradaLog &l : t.g.CdsLog())
            if (l.DESCRICAO.startsWith(inicio))
                linhas << l.DESCRICAO + u'|' + l.RESOLVER;
        QCOMPARE(linhas.size(), 1);
        QVERIFY2(linhas[0].contains(arquivo), qPrintable(linhas[0]));
    }

    // The shared checks of the sources of funds, as the balance applies them.
    void fonteAceita_data()
    {
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("aceita");
        // A blank group and an empty code are accepted: a source that is not filled in is not
        // refused by these two checks.
        QTest::newRow("vazios") << " " << "" << true;
        QTest::newRow("grupo 1, código 00") << "1" << "00" << true;
        QTest::newRow("grupo 4") << "4" << "00" << false;
        QTest::newRow("código 03") << "1" << "03" << false;
        // 81 and 82 are tested with the same group, so this pair pins where the accepted codes
        // stop.
        QTest::newRow("código 81") << "9" << "81" << true;
        QTest::newRow("código 82") << "9" << "82" << false;
    }
    void fonteAceita()
    {
        QFETCH(QString, grupo);
        QFETCH(QString, codigo);
        QFETCH(bool, aceita);
        // A source passes only if both checks accept it. In each refused row just one part is at
        // fault: group 4 comes with the accepted code 00, and code 03 with the accepted group 1.
        QCOMPARE(GrupoFonteAceito(grupo) && CodigoFonteAceito(codigo), aceita);
    }

private:
    // The court's events of the fixture's TCE.FDB: 5101 of Pará in 2015,
    // 5102 of 2014 and 5103 of another state.
    static bool comEventos(BancoTeste &b)
    {
        // The exception is turned into a false return because QFAIL inside a helper would leave
        // only the helper. The callers wrap the call in QVERIFY, and the warning keeps the reason
        // that a plain false would lose.
        try {
            b.executaTce(QStringLiteral(
                "INSERT INTO EVENTO (UF, ANO, EVENTO, NOME, LANCAMENTO) VALUES ('PA', '2015', '5101', 'LIQUIDAÇÃO', 'D');\n"
                "INSERT INTO EVENTO (UF, ANO, EVENTO, NOME, LANCAMENTO) VALUES ('PA', '2014', '5102', 'DE 2014', 'D');\n"
                "INSERT INTO EVENTO (UF, ANO, EVENTO, NOME, LANCAMENTO) VALUES ('AM', '2015', '5103', 'DO AMAZONAS', 'D');\n"));
        } catch (const Erro &e) {
            qWarning("%s", qPrintable(e.mensagem()));
            return false;
        }
        return true;
    }

    // The demo installation, built once for the tests that read it.
    QString pastaDemo()
    {
        if (m_demo.isNull()) {
            m_demo = QString();
            const QString pasta = m_dirDemo.filePath(QStringLiteral("demo"));
            // A return of 0 means that the demo was built. Its output goes to m_relatoDemo, which
            // the callers print when the returned folder is empty.
            if (m_dirDemo.isValid() && criaDemo(pasta, &m_relatoDemo) == 0)
                m_demo = pasta;
        }
        return m_demo;
    }
    // Held as a member because QTemporaryDir deletes its folder on destruction: the demo has to
    // last for the tests that share it.
    QTemporaryDir m_dirDemo;
    QString m_demo;
    QByteArray m_relatoDemo;

    // Returns the first period text that starts with the code, since the run is given the text and
    // the cases hold the code. An unknown code comes back unchanged.
    static QString BuscaPeriodoTexto(const QString &codigo)
    {
        for (const QString &t : TextosPeriodos())
            if (t.startsWith(codigo))
                return t;
        return codigo;
    }
};

QTEST_GUILESS_MAIN(TstPendencias)
#include "tst_pendencias.moc"
