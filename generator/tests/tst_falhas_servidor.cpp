// Failures of a run over a Firebird server, each ending in a defined state:
// a second run of the same period and entity is refused at its start, a
// connection the server drops fails the run cleanly and the next run
// reconnects, and a write the system refuses (a file size limit standing for
// a full disk) leaves the previous file and the stored sequence untouched.
// Needs the test server (tests/support/ServidorTeste.h).

#include "DemoTeste.h"
#include "GeradorTeste.h"
#include "config/Erro.h"
#include "data/ComandoBanco.h"
#include "data/ConexaoBanco.h"
#include "RetransmissorMudo.h"
#include "ServidorTeste.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif
#include <type_traits>

namespace {

bool gerou(ExecucaoGeracao::Resultado r)
{
    return r == ExecucaoGeracao::Resultado::Sucesso || r == ExecucaoGeracao::Resultado::ComErros;
}

enum class Usuario { Programa, Administrador };

// Runs one statement on the server from any thread, through a connection of
// its own; the first column of the first row, if any. `erro` gets the
// database's message when it fails.
QVariant noServidor(const QString &banco, Usuario u, const QString &sql, QString *erro)
{
    static QAtomicInt contador;
    ConexaoBanco db(QStringLiteral("servidor_teste_%1").arg(contador.fetchAndAddRelaxed(1)));
    db.banco = servidorteste::localizacao(banco);
    const bool adm = u == Usuario::Administrador;
    db.usuario = qEnvironmentVariable(adm ? "TCMPA_SERVIDOR_TESTE_USUARIO_TCE" : "TCMPA_SERVIDOR_TESTE_USUARIO_BANCO");
    db.senha = qEnvironmentVariable(adm ? "TCMPA_SERVIDOR_TESTE_SENHA_TCE" : "TCMPA_SERVIDOR_TESTE_SENHA_BANCO");
    QVariant valor;
    try {
        ComandoBanco q(db, sql);
        q.executa();
        if (q.colunas() > 0 && q.proxima())
            valor = q.valor(0);
    } catch (const ErroBanco &e) {
        *erro = e.mensagem();
    }
    return valor;
}

// The consolidated file (entity 0), whether the options hold the entity as
// the text of the choice or as its number.
template <typename T>
void consolidado(T &entidade)
{
    if constexpr (std::is_same_v<T, QString>)
        entidade = QStringLiteral("0000 - CONSOLIDADO");
    else
        entidade = 0;
}

} // namespace

class TstFalhasServidor : public QObject, public DemoTeste {
    Q_OBJECT

    QString m_tcmpa;
    QVariant sequencia(const QString &periodo)
    {
        QString erro;
        const QVariant v = noServidor(banco(), Usuario::Programa,
                                      QStringLiteral("SELECT SEQUENCIA FROM TCMPA_PARAM WHERE QUAD = '%1' AND UG = '0'")
                                          .arg(periodo),
                                      &erro);
        if (!erro.isEmpty())
            qWarning("TCMPA_PARAM: %s", qPrintable(erro));
        return v;
    }
    OpcoesGeracao opcoes(const QString &periodo, const QString &saida) const
    {
        OpcoesGeracao o;
        o.periodo = periodo;
        consolidado(o.entidade);
        o.caminho = saida + QLatin1Char('/');
        return o;
    }

private slots:
    void initTestCase()
    {
        EXIGE_SERVIDOR_TESTE();
        m_tcmpa = ProgramaTcmpa();
        QVERIFY2(!m_tcmpa.isEmpty(), "TCMPA_TCMPA não indica o programa tcmpa");
        QVERIFY(valida());
        QByteArray relato;
        QVERIFY2(criaDemo(demo(), &relato) == 0, relato.constData());
        QString erro;
        QVERIFY2(servidorteste::escreveIniServidor(demo(), demo() + QStringLiteral("/ZORB_8/"), 2015, &erro),
                 qPrintable(erro));
        QVERIFY2(servidorteste::liberaParaServidor(demo(), &erro), qPrintable(erro));
    }

    // Two workstations generate the same period and entity: the one that
    // comes second is refused at its start, within seconds, and writes
    // nothing; the first one ends well. The first run of a period inserts its
    // row, a later one updates it: the second run meets either.
    void segundaExecucaoRecusada_data()
    {
        QTest::addColumn<bool>("linhaExistente");
        QTest::newRow("primeira geracao do periodo") << false;
        QTest::newRow("periodo ja gerado antes") << true;
    }
    void segundaExecucaoRecusada()
    {
        QFETCH(bool, linhaExistente);
        QCOMPARE(!sequencia(QStringLiteral("402")).isNull(), linhaExistente);
        ExecucaoNaJanela e(demo());
        const QString saidaPrimeira = pasta(QStringLiteral("primeira-%1").arg(QTest::currentDataTag()));
        const QString saidaSegunda = pasta(QStringLiteral("segunda-%1").arg(QTest::currentDataTag()));
        int codigo = -2;
        qint64 ms = -1;
        QByteArray relato;
        // The second workstation is another program.
        enquantoSeguraOPeriodo(e, [&] {
            codigo = rodaPrograma(m_tcmpa, argumentos(QStringLiteral("402"), saidaSegunda), &relato, 120000);
        }, &ms);
        const auto r = e.g.Confirmar(opcoes(QStringLiteral("402"), saidaPrimeira));
        QVERIFY2(gerou(r), qPrintable(e.msgs.textos().join(QLatin1Char('|'))));

        QVERIFY2(codigo == 1, relato.constData());
        QVERIFY2(QString::fromUtf8(relato).contains(QStringLiteral("já está sendo gerado em outra estação")),
                 relato.constData());
        qInfo("segunda execução recusada em %lld ms", ms);
        QVERIFY2(ms < 15000, qPrintable(QStringLiteral("recusa em %1 ms").arg(ms)));
        QVERIFY(arquivosDa(saidaSegunda).isEmpty());
        QCOMPARE(arquivosDa(saidaPrimeira), QStringList{QStringLiteral("2QUADRIMESTRE.TXT")});
        QVERIFY(!sequencia(QStringLiteral("402")).isNull());
    }

    // The server ends the run's connection (and the window's) in the middle
    // of the run: the run fails with a message that says so, the previous
    // file and sequence stay, and the next run works in the same process.
    void conexaoPerdida()
    {
        ExecucaoNaJanela e(demo());
        QVERIFY_THROWS_NO_EXCEPTION(e.dm.Conexao.abre());
        const QString saida = pasta(QStringLiteral("perdida"));
        const QString arquivo = QDir(saida).filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
        QVERIFY2(gerou(e.g.Confirmar(opcoes(QStringLiteral("401"), saida))),
                 qPrintable(e.msgs.textos().join(QLatin1Char('|'))));
        const QByteArray anterior = leBytes(arquivo);
        const QVariant seqAnterior = sequencia(QStringLiteral("401"));
        QVERIFY(!anterior.isEmpty() && !seqAnterior.isNull());
        // Another run's file must differ from this one to show which is kept.
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::Append));
        f.write("MARCA\r\n");
        f.close();
        const QByteArray marcado = leBytes(arquivo);

        bool encerrou = false;
        QString erroEncerra;
        e.g.saida().aoAbrirBloco = [&](const SaidaGeracao &, const QString &titulo) {
            if (encerrou || !titulo.startsWith(QLatin1String("100")))
                return;
            encerrou = true;
            noServidor(banco(), Usuario::Administrador,
                       QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                      "AND MON$SYSTEM_FLAG = 0"),
                       &erroEncerra);
        };
        e.msgs.mostradas.clear();
        QElapsedTimer relogio;
        relogio.start();
        QCOMPARE(e.g.Confirmar(opcoes(QStringLiteral("401"), saida)), ExecucaoGeracao::Resultado::Falhou);
        QVERIFY(relogio.elapsed() < 60000);
        QVERIFY(encerrou);
        QVERIFY2(erroEncerra.isEmpty(), qPrintable(erroEncerra));
        QCOMPARE(e.msgs.mostradas.size(), 1);
        const QString texto = e.msgs.mostradas[0].texto;
        QVERIFY2(texto.contains(QStringLiteral("A conexão com o banco de dados foi perdida durante a geração")),
                 qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Nada foi alterado")), qPrintable(texto));
        QCOMPARE(leBytes(arquivo), marcado);
        QCOMPARE(arquivosDa(saida), QStringList{QStringLiteral("1QUADRIMESTRE.TXT")});
        QCOMPARE(sequencia(QStringLiteral("401")), seqAnterior);

        e.g.saida().aoAbrirBloco = nullptr;
        e.msgs.mostradas.clear();
        QVERIFY2(gerou(e.g.Confirmar(opcoes(QStringLiteral("401"), saida))),
                 qPrintable(e.msgs.textos().join(QLatin1Char('|'))));
        QCOMPARE(leBytes(arquivo), anterior);
    }

    // A server that falls silent in the middle of a connection's life, as
    // one that dropped it without telling the client: closing the connection
    // (its open statement and snapshot included) is cut short at the
    // deadline instead of waiting for an answer for ever.
    void fechamentoSemResposta()
    {
        RetransmissorMudo r(servidorteste::host());
        if (!r.ok())
            QSKIP(qPrintable(r.erro()));
        ConexaoBanco c(QStringLiteral("servidor_mudo"));
        c.banco = r.servidor() + QLatin1Char(':') + banco();
        c.usuario = qEnvironmentVariable("TCMPA_SERVIDOR_TESTE_USUARIO_BANCO");
        c.senha = qEnvironmentVariable("TCMPA_SERVIDOR_TESTE_SENHA_BANCO");
        c.abre();
        c.iniciaTransacao(ConexaoBanco::Isolamento::Instantaneo);
        ComandoBanco q(c, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS"));
        q.executa();
        QVERIFY(q.proxima());

        r.calaSe();
        QElapsedTimer relogio;
        relogio.start();
        ConexaoBanco::fechaLadoALado({&c}, 1000);
        QVERIFY(!c.conectada());
        QVERIFY2(relogio.elapsed() < 8000, qPrintable(QStringLiteral("fechou em %1 ms").arg(relogio.elapsed())));
    }

    // A cancel the server never answers (it falls silent in the middle of
    // the entries, as one busy in a long sort, or gone) still ends the run:
    // its connections are cut, it fails as cancelled, and writes nothing.
    void cancelamentoSemResposta()
    {
        auto r = std::make_unique<RetransmissorMudo>(servidorteste::host());
        if (!r->ok())
            QSKIP(qPrintable(r->erro()));
        const QString config = pasta(QStringLiteral("mudo-config"));
        QString erro;
        QVERIFY2(servidorteste::escreveIniServidor(config, demo() + QStringLiteral("/ZORB_8/"), 2015, &erro,
                                                   r->servidor()),
                 qPrintable(erro));
        ExecucaoNaJanela e(config);
        // The window's own connection goes through the relay too, silent
        // with the rest: the relay closes first, so that closing it fails
        // at once instead of waiting for the silent server.
        struct FechaAntes {
            std::unique_ptr<RetransmissorMudo> &r;
            ~FechaAntes() { r.reset(); }
        } fechaAntes{r};
        const QString saida = pasta(QStringLiteral("mudo"));
        bool calado = false;
        e.g.saida().aoAbrirBloco = [&](const SaidaGeracao &, const QString &titulo) {
            if (calado || !titulo.startsWith(QLatin1String("100")))
                return;
            calado = true;
            r->calaSe();
            // As the window's "Cancelar": from the thread that started the run.
            QMetaObject::invokeMethod(this, [&e] { e.g.Cancela(); }, Qt::QueuedConnection);
        };
        QElapsedTimer relogio;
        relogio.start();
        QCOMPARE(e.g.Confirmar(opcoes(QStringLiteral("403"), saida)), ExecucaoGeracao::Resultado::Falhou);
        qInfo("geração cancelada em %lld ms", relogio.elapsed());
        QVERIFY(calado);
        QVERIFY2(e.msgs.textos().join(QLatin1Char('|')).contains(QStringLiteral("Geração cancelada pelo usuário")),
                 qPrintable(e.msgs.textos().join(QLatin1Char('|'))));
        QVERIFY(arquivosDa(saida).isEmpty());
    }

    // The connection drops while the run's final commit waits for its answer:
    // the server got the commit and kept it (its answer swallowed), or never
    // got it. The program cannot know which: it says so, keeps the new file
    // and the recorded end, and the next run (of another period) settles the
    // pair from the database and the file and says how; the stored sequence
    // is then the one the file was made with.
    void respostaDoCommitPerdida_data()
    {
        QTest::addColumn<bool>("entregaPedido");
        QTest::addColumn<QString>("comoAcertou");
        QTest::newRow("servidor gravou, resposta perdida")
            << true << QStringLiteral("Ela tinha sido: a geração está concluída, o arquivo é o novo");
        QTest::newRow("pedido perdido, servidor desfez")
            << false << QStringLiteral("A geração foi concluída agora: o arquivo é o novo");
    }
    void respostaDoCommitPerdida()
    {
        QFETCH(bool, entregaPedido);
        QFETCH(QString, comoAcertou);
        RetransmissorMudo r(servidorteste::host());
        if (!r.ok())
            QSKIP(qPrintable(r.erro()));
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).left(8);
        const QString config = pasta(QStringLiteral("corte-config-%1").arg(entregaPedido));
        QString erro;
        QVERIFY2(servidorteste::escreveIniServidor(config, demo() + QStringLiteral("/ZORB_8/"), 2015, &erro,
                                                   r.servidor()),
                 qPrintable(erro));
        const QString saida = pasta(QStringLiteral("corte-%1").arg(entregaPedido));
        const QString arquivo = QDir(saida).filePath(QStringLiteral("BALANCOGERAL.TXT"));
        escreveBytes(arquivo, "000 ARQUIVO ANTERIOR\r\n");
        noServidor(banco(), Usuario::Programa,
                   QStringLiteral("UPDATE TCMPA_PARAM SET SEQUENCIA = 77 WHERE QUAD = '999' AND UG = '0'"), &erro);

        ExecucaoNaJanela e(config);
        bool cortou = false;
        e.g.aoPassarEtapa = [&](const char *etapa) {
            if (qstrcmp(etapa, "entre-renomear-e-gravar") != 0)
                return;
            cortou = true;
            r.cortaNoProximoPedido(entregaPedido, 1500);
        };
        QElapsedTimer relogio;
        relogio.start();
        QCOMPARE(e.g.Confirmar(opcoes(QStringLiteral("999"), saida)), ExecucaoGeracao::Resultado::Falhou);
        qInfo("geração com o commit sem resposta terminou em %lld ms", relogio.elapsed());
        QVERIFY2(cortou, qPrintable(e.msgs.textos().join(QLatin1Char('|'))));
        QVERIFY(relogio.elapsed() < 60000);
        const QString texto = e.msgs.textos().join(QLatin1Char('|'));
        QVERIFY2(texto.contains(QStringLiteral("não é possível saber se ela foi gravada")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("a próxima geração (de qualquer período) verifica o banco de dados e "
                                               "o arquivo")),
                 qPrintable(texto));
        QVERIFY2(!texto.contains(QStringLiteral("Nada foi alterado")), qPrintable(texto));

        // The new file stays, the recorded end too, marked as the server left it.
        const QByteArray novo = leBytes(arquivo);
        QVERIFY(novo.startsWith("000") && novo != "000 ARQUIVO ANTERIOR\r\n");
        const QVariant registrada = noServidor(
            banco(), Usuario::Programa,
            QStringLiteral("SELECT SEQUENCIA FROM TCMPA_GERACAO_PENDENTE WHERE QUAD = '999' AND UG = '0'"), &erro);
        QVERIFY2(!registrada.isNull(), qPrintable(erro));
        const QVariant marca = noServidor(
            banco(), Usuario::Programa,
            QStringLiteral("SELECT COALESCE(GRAVADA, 'N') FROM TCMPA_GERACAO_PENDENTE WHERE QUAD = '999' AND UG = '0'"),
            &erro);
        QCOMPARE(marca.toString(), entregaPedido ? QStringLiteral("S") : QStringLiteral("N"));

        // The next run, of another period, in the same window.
        e.g.aoPassarEtapa = nullptr;
        e.msgs.mostradas.clear();
        QVERIFY2(gerou(e.g.Confirmar(opcoes(QStringLiteral("403"), pasta(QStringLiteral("depois-%1").arg(tag))))),
                 qPrintable(e.msgs.textos().join(QLatin1Char('|'))));
        const QString aviso = e.msgs.textos().join(QLatin1Char('|'));
        QVERIFY2(aviso.contains(QStringLiteral("A geração do período 999 da entidade 0 (arquivo ")), qPrintable(aviso));
        QVERIFY2(aviso.contains(QStringLiteral("BALANCOGERAL.TXT) foi interrompida")), qPrintable(aviso));
        QVERIFY2(aviso.contains(comoAcertou), qPrintable(aviso));
        QCOMPARE(leBytes(arquivo), novo);
        QCOMPARE(sequencia(QStringLiteral("999")), registrada);
        QCOMPARE(arquivosDa(saida), QStringList{QStringLiteral("BALANCOGERAL.TXT")});
        QVERIFY(noServidor(banco(), Usuario::Programa,
                           QStringLiteral("SELECT COUNT(*) FROM TCMPA_GERACAO_PENDENTE"), &erro)
                    .toInt()
                == 0);
    }

    // A file size limit below the period file's size makes its writes fail,
    // as a full disk does (the database engine is the server, another
    // process, so the limit only touches the program's own writes).
    void gravacaoRecusada()
    {
#ifndef Q_OS_UNIX
        QSKIP("o limite de tamanho de arquivo de um processo (setrlimit) não existe no Windows");
#else
        const QString saida = pasta(QStringLiteral("cheio"));
        const QString arquivo = QDir(saida).filePath(QStringLiteral("1QUADRIMESTRE.TXT"));
        QByteArray relato;
        const int primeira = rodaPrograma(m_tcmpa, argumentos(QStringLiteral("401"), saida), &relato);
        QVERIFY2(primeira == 0 || primeira == 3, relato.constData());
        const QByteArray anterior = leBytes(arquivo) + "MARCA\r\n";
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::Append));
            f.write("MARCA\r\n");
        }
        const QVariant seqAnterior = sequencia(QStringLiteral("401"));
        const rlim_t limite = rlim_t(anterior.size() / 3);
        QVERIFY(limite > 4096);

        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setChildProcessModifier([limite] {
            const rlimit r{limite, limite};
            ::setrlimit(RLIMIT_FSIZE, &r);
        });
        p.start(m_tcmpa, argumentos(QStringLiteral("401"), saida));
        QVERIFY(p.waitForFinished(300000));
        const QString texto = QString::fromUtf8(p.readAll());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 1, qPrintable(texto));
        QCOMPARE(texto.count(QStringLiteral("Erro na Geração dos Arquivos!")), 1);
        QVERIFY2(texto.contains(QStringLiteral("Erro ao gravar o arquivo")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("tamanho máximo")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Nada foi alterado")), qPrintable(texto));
        QCOMPARE(leBytes(arquivo), anterior);
        QCOMPARE(arquivosDa(saida), QStringList{QStringLiteral("1QUADRIMESTRE.TXT")});
        QCOMPARE(sequencia(QStringLiteral("401")), seqAnterior);
#endif
    }
};

QTEST_GUILESS_MAIN(TstFalhasServidor)
#include "tst_falhas_servidor.moc"
