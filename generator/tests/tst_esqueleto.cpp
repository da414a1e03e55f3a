// Placeholder test so the suite links from the first commit; removed once real tests land.
#include <QtTest>
class TstEsqueleto : public QObject { Q_OBJECT
private slots:
    void compila() { QVERIFY(true); }
};
QTEST_MAIN(TstEsqueleto)
#include "tst_esqueleto.moc"
