// The private Firebird root the embedded engine runs from: a copy of a
// system root whose firebird.conf says SuperClassic, built once per content
// of the system's files and found again by the next call or process, built
// whole or not at all when processes race, and never chosen over a FIREBIRD
// the user set. The system root here is a fake one, built by the test.

#include "data/MotorEmbutido.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstdlib>

namespace {

const char *const VariavelFilho = "TCMPA_FILHO_MOTOR_EMBUTIDO";

void escreve(const QString &arquivo, const QByteArray &conteudo)
{
    QDir().mkpath(QFileInfo(arquivo).path());
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(conteudo), conteudo.size());
}

QByteArray le(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The entries of <cache>/tcmpa: the private roots and anything left beside them.
QStringList pastasDe(const QString &cache)
{
    return QDir(cache + QStringLiteral("/tcmpa")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

class TstMotorEmbutido : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString sistema() const { return m_dir.filePath(QStringLiteral("sistema")); }
    QString cache(const QString &nome) const { return m_dir.filePath(QStringLiteral("cache-") + nome); }

private slots:
    void initTestCase()
    {
        // A child started by construcaoSimultanea: builds and says where.
        if (qEnvironmentVariableIsSet(VariavelFilho)) {
            const QStringList p = qEnvironmentVariable(VariavelFilho).split(QLatin1Char('|'));
            QString motivo;
            const QString raiz = MotorEmbutido::constroiRaiz(p.value(0), p.value(1), &motivo);
            fprintf(stdout, "%s\n", qPrintable(raiz.isEmpty() ? QStringLiteral("ERRO ") + motivo : raiz));
            std::exit(raiz.isEmpty() ? 1 : 0);
        }
#ifndef Q_OS_UNIX
        QSKIP("o motor embutido é do cliente do Firebird para Linux");
#endif
        QVERIFY(m_dir.isValid());
        escreve(sistema() + QStringLiteral("/firebird.conf"),
                "# the system's settings\nServerMode = Super\n  servermode=Classic\nDefaultDbCachePages = 2048\n");
        escreve(sistema() + QStringLiteral("/databases.conf"), "security.db = $(dir_secDb)/security3.fdb\n");
        escreve(sistema() + QStringLiteral("/firebird.msg"), QByteArray("\x01\x02\x00mensagens", 12));
        escreve(sistema() + QStringLiteral("/intl/fbintl.conf"), "<intl_module fbintl>\n");
        escreve(sistema() + QStringLiteral("/intl/libfbintl.so"), QByteArray("\x7f" "ELF biblioteca", 15));
        escreve(sistema() + QStringLiteral("/plugins/libEngine12.so"), "motor");
        escreve(sistema() + QStringLiteral("/lib/libfbclient.so"), "cliente");
    }

    // What the private root holds: the settings with SuperClassic as the only
    // mode, the files the engine reads from its root as copies (the
    // character sets a real copy: the engine refuses a link there), the rest
    // through links to the system's.
    void conteudo()
    {
        QString motivo;
        const QString raiz = MotorEmbutido::constroiRaiz(sistema(), cache(QStringLiteral("conteudo")), &motivo);
        QVERIFY2(!raiz.isEmpty(), qPrintable(motivo));
        QVERIFY2(raiz.startsWith(cache(QStringLiteral("conteudo")) + QStringLiteral("/tcmpa/firebird-superclassic-")),
                 qPrintable(raiz));

        const QList<QByteArray> linhas = le(raiz + QStringLiteral("/firebird.conf")).trimmed().split('\n');
        QVERIFY(linhas.contains("#ServerMode = Super"));
        QVERIFY(linhas.contains("#  servermode=Classic"));
        QVERIFY(linhas.contains("DefaultDbCachePages = 2048"));
        QCOMPARE(linhas.last(), QByteArray("ServerMode = SuperClassic"));
        int modos = 0;
        for (const QByteArray &l : linhas)
            modos += l.trimmed().toLower().startsWith("servermode");
        QCOMPARE(modos, 1);

        for (const char *copiado : {"databases.conf", "firebird.msg", "intl/fbintl.conf", "intl/libfbintl.so"}) {
            const QFileInfo f(raiz + QLatin1Char('/') + QLatin1String(copiado));
            QVERIFY2(f.isFile() && !f.isSymLink(), copiado);
            QCOMPARE(le(f.filePath()), le(sistema() + QLatin1Char('/') + QLatin1String(copiado)));
        }
        QVERIFY(!QFileInfo(raiz + QStringLiteral("/intl")).isSymLink());
        for (const char *ligado : {"plugins", "lib"}) {
            const QFileInfo f(raiz + QLatin1Char('/') + QLatin1String(ligado));
            QVERIFY2(f.isSymLink(), ligado);
            QCOMPARE(f.canonicalFilePath(), QFileInfo(sistema() + QLatin1Char('/') + QLatin1String(ligado)).canonicalFilePath());
        }
        QCOMPARE(pastasDe(cache(QStringLiteral("conteudo"))), QStringList{QFileInfo(raiz).fileName()});
    }

    // Built once: the next call finds the same folder and leaves it as it
    // is; a change of the system's settings makes another folder, and the
    // first stays for a process that still runs from it.
    void reusoEMudanca()
    {
        const QString c = cache(QStringLiteral("reuso"));
        const QString primeira = MotorEmbutido::constroiRaiz(sistema(), c);
        QVERIFY(!primeira.isEmpty());
        escreve(primeira + QStringLiteral("/marca"), "x");
        QCOMPARE(MotorEmbutido::constroiRaiz(sistema(), c), primeira);
        QVERIFY(QFile::exists(primeira + QStringLiteral("/marca")));

        const QByteArray original = le(sistema() + QStringLiteral("/firebird.conf"));
        escreve(sistema() + QStringLiteral("/firebird.conf"), original + "TempCacheLimit = 64M\n");
        const QString segunda = MotorEmbutido::constroiRaiz(sistema(), c);
        escreve(sistema() + QStringLiteral("/firebird.conf"), original);
        QVERIFY(!segunda.isEmpty());
        QVERIFY(segunda != primeira);
        QVERIFY(le(segunda + QStringLiteral("/firebird.conf")).contains("TempCacheLimit = 64M"));
        QVERIFY(!le(primeira + QStringLiteral("/firebird.conf")).contains("TempCacheLimit"));
        QCOMPARE(MotorEmbutido::constroiRaiz(sistema(), c), primeira);
        QCOMPARE(pastasDe(c).size(), 2);
    }

    // Several processes start at once on an empty cache: all of them end
    // on the same folder, complete, and nothing half built is left beside it.
    void construcaoSimultanea()
    {
        const QString c = cache(QStringLiteral("simultanea"));
        QList<QProcess *> filhos;
        for (int i = 0; i < 6; ++i) {
            auto *p = new QProcess(this);
            QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
            amb.insert(QString::fromLatin1(VariavelFilho), sistema() + QLatin1Char('|') + c);
            p->setProcessEnvironment(amb);
            filhos << p;
        }
        for (QProcess *p : filhos)
            p->start(QCoreApplication::applicationFilePath(), {});
        QStringList raizes;
        for (QProcess *p : filhos) {
            QVERIFY(p->waitForFinished(30000));
            // The last line, after the test library's own.
            const QString saida = QString::fromLocal8Bit(p->readAllStandardOutput()).trimmed();
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, qPrintable(saida));
            raizes << saida.split(QLatin1Char('\n')).last();
            delete p;
        }
        raizes.removeDuplicates();
        QCOMPARE(raizes.size(), 1);
        QCOMPARE(pastasDe(c), QStringList{QFileInfo(raizes[0]).fileName()});
        QVERIFY(QFile::exists(raizes[0] + QStringLiteral("/.completa")));
        QVERIFY(QFileInfo(raizes[0] + QStringLiteral("/intl/libfbintl.so")).isFile());
    }

    // A FIREBIRD the user set is the user's choice: untouched, no private
    // root. Without it, the system's root (when this machine has one) is
    // copied into the user's cache folder and FIREBIRD names the copy.
    void preparaDoProcesso()
    {
        qputenv("FIREBIRD", "/pasta/do/usuario");
        QString motivo;
        MotorEmbutido::prepara(&motivo);
        QCOMPARE(qgetenv("FIREBIRD"), QByteArray("/pasta/do/usuario"));
        QVERIFY(MotorEmbutido::raiz().isEmpty());
        QVERIFY2(motivo.contains(QStringLiteral("FIREBIRD")), qPrintable(motivo));

        qunsetenv("FIREBIRD");
        if (MotorEmbutido::raizDoSistema().isEmpty())
            QSKIP("esta máquina não tem o Firebird com o motor embutido");
        const QString c = cache(QStringLiteral("usuario"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(c));
        motivo.clear();
        MotorEmbutido::prepara(&motivo);
        QVERIFY2(motivo.isEmpty(), qPrintable(motivo));
        const QString raiz = MotorEmbutido::raiz();
        QVERIFY2(raiz.startsWith(c + QStringLiteral("/tcmpa/firebird-superclassic-")), qPrintable(raiz));
        QCOMPARE(qgetenv("FIREBIRD"), QFile::encodeName(raiz));
        QCOMPARE(raiz, MotorEmbutido::constroiRaiz(MotorEmbutido::raizDoSistema(), c));
        QVERIFY(le(raiz + QStringLiteral("/firebird.conf")).trimmed().endsWith("ServerMode = SuperClassic"));
    }
};

QTEST_GUILESS_MAIN(TstMotorEmbutido)
#include "tst_motorembutido.moc"
