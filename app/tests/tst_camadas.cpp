// The layers call only downwards: platform → config → data → generator →
// report → app → maintenance → shell. Each folder's sources include the project's headers
// of its own layer and the ones above it in that order, never one below: such
// an include would tie the core to the widgets, or the configuration to the
// database. Tests are left out: a test may drive its layer through a window
// (the print preview of the error log is opened from the generator window).
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

class TstCamadas : public QObject {
    Q_OBJECT

private slots:
    void semChamadaParaCima_data()
    {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QStringList>("permitidas");
        const QStringList ordem{QStringLiteral("platform"), QStringLiteral("config"), QStringLiteral("data"), QStringLiteral("generator"),
                                QStringLiteral("report"), QStringLiteral("app"), QStringLiteral("maintenance"),
                                QStringLiteral("shell")};
        for (qsizetype i = 0; i < ordem.size(); ++i)
            QTest::newRow(qPrintable(ordem[i])) << ordem[i] << ordem.mid(0, i + 1);
    }
    void semChamadaParaCima()
    {
        QFETCH(QString, pasta);
        QFETCH(QStringList, permitidas);
        const QString raiz = QStringLiteral(TCMPA_SOURCE_DIR "/") + pasta;
        QVERIFY2(QFileInfo(raiz).isDir(), qPrintable(raiz));
        // Only the project's own folders count: "BancoTeste.h" and <QtCore>
        // have no folder of the tree in front.
        static const QRegularExpression inclusao(QStringLiteral("^\\s*#\\s*include\\s+\"([A-Za-z_]+)/"));
        QStringList erradas;
        int arquivos = 0;
        QDirIterator it(raiz, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString arquivo = it.next();
            if (arquivo.contains(QLatin1String("/tests/")))
                continue;
            QFile f(arquivo);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
            ++arquivos;
            int numero = 0;
            while (!f.atEnd()) {
                const QString linha = QString::fromUtf8(f.readLine());
                ++numero;
                const QRegularExpressionMatch m = inclusao.match(linha);
                if (m.hasMatch() && !permitidas.contains(m.captured(1)))
                    erradas << QStringLiteral("%1:%2: %3").arg(f.fileName()).arg(numero).arg(linha.trimmed());
            }
        }
        QVERIFY(arquivos > 0);
        QVERIFY2(erradas.isEmpty(), qPrintable(erradas.join(QLatin1Char('\n'))));
    }

    // What differs between Windows and the others is chosen in platform/
    // only: elsewhere a test of the platform would let a POSIX-only call,
    // or a Windows-only one, back into the code everyone shares.
    void escolhaDePlataformaSoEmPlatform()
    {
        static const QRegularExpression escolha(
            QStringLiteral("^\\s*#\\s*(if|ifdef|ifndef|elif)\\b.*\\b(_WIN32|_WIN64|_MSC_VER|__MINGW32__|__linux__|"
                           "__unix__|__APPLE__|Q_OS_[A-Z]+|SIG[A-Z]+)\\b"));
        QStringList erradas;
        const QString raiz = QStringLiteral(TCMPA_SOURCE_DIR);
        for (const QString &pasta : {QStringLiteral("config"), QStringLiteral("data"), QStringLiteral("generator"),
                                     QStringLiteral("report"), QStringLiteral("app"), QStringLiteral("shell"),
                                     QStringLiteral("maintenance")}) {
            QDirIterator it(raiz + QLatin1Char('/') + pasta, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString arquivo = it.next();
                if (arquivo.contains(QLatin1String("/tests/")) || pendenteDeMudanca(arquivo))
                    continue;
                QFile f(arquivo);
                QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
                for (int numero = 1; !f.atEnd(); ++numero) {
                    const QString linha = QString::fromUtf8(f.readLine());
                    if (escolha.match(linha).hasMatch())
                        erradas << QStringLiteral("%1:%2: %3").arg(arquivo).arg(numero).arg(linha.trimmed());
                }
            }
        }
        QVERIFY2(erradas.isEmpty(), qPrintable(erradas.join(QLatin1Char('\n'))));
    }

private:
    // The files scripts/windows-pendentes.txt lists still hold their POSIX
    // calls until they move onto the platform layer.
    static bool pendenteDeMudanca(const QString &arquivo)
    {
        static const QStringList pendentes = [] {
            QStringList lista;
            QFile f(QStringLiteral(TCMPA_SOURCE_DIR "/scripts/windows-pendentes.txt"));
            if (f.open(QIODevice::ReadOnly))
                for (const QByteArray &linha : f.readAll().split('\n'))
                    if (!linha.trimmed().isEmpty() && !linha.startsWith('#'))
                        lista << QStringLiteral(TCMPA_SOURCE_DIR "/") + QString::fromUtf8(linha.split(' ').first());
            return lista;
        }();
        return pendentes.contains(arquivo);
    }
};

QTEST_GUILESS_MAIN(TstCamadas)
#include "tst_camadas.moc"
