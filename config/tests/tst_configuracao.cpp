// The configuration file reader, the per-user copy and the path resolver.
#include "config/ArquivoIni.h"
#include "config/Configuracao.h"
#include "config/Erro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Replaces any earlier content. The file is closed when f goes out of scope, so the bytes are on
// disk before the caller reads them back.
void escreve(const QString &caminho, const QByteArray &conteudo)
{
    // open() creates no folders, so the parents are made first. This lets a test plant a file
    // several levels deep in one call.
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(caminho));
    f.write(conteudo);
}

// A file that cannot be opened gives the same empty bytes as an empty file, so comparing with
// known, non-empty content also proves that the file exists.
QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An installation folder holding ZORB.INI with the given lines (Windows line
// ends, as the suite writes them), and the folders the resolver asked to create.
struct Instalacao {
    // Deleted with its contents when the object goes, so paths taken from it are good only while
    // the Instalacao lives.
    QTemporaryDir dir;
    Ambiente amb;
    QStringList criadas;     // "folder|1" (with parents) or "folder|0"
    // Read at each request, not at construction, so a test can switch it on later.
    bool criacaoFalha = false;

    // The separator also chooses the file system: a backslash records folder requests without
    // making anything, while another separator leaves criaPasta empty and real folders are made.
    explicit Instalacao(const QStringList &linhas, QChar separador = QLatin1Char('\\'))
    {
        amb.pastaPrograma = dir.path();
        amb.separador = separador;
        // The lambda keeps this object's address, so an Instalacao must stay where it was built; a
        // copy would go on recording into the first one.
        if (separador == QLatin1Char('\\'))
            amb.criaPasta = [this](const QString &pasta, bool comPais) {
                // Recorded before the answer is given, so a refused folder is still listed.
                criadas << pasta + (comPais ? QStringLiteral("|1") : QStringLiteral("|0"));
                return !criacaoFalha;
            };
        // An empty list writes no file at all, which is how iniAusente gets its installation. One
        // line "Ano=2015" becomes the section header, that line and a final line end.
        if (!linhas.isEmpty())
            escreve(dir.filePath(QStringLiteral("ZORB.INI")),
                    (QStringLiteral("[ZORB]\r\n") + linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
};

// A non-empty Servidor selects server mode. Each path has its own drive letter, so an expected
// result shows which setting it came from, and the lower-case zorb_8 under S: shows whether that
// part was rewritten in capitals or kept.
const QStringList kServidor = {
    QStringLiteral("Servidor=srv"),
    QStringLiteral("Caminho_Base_Dados=C:\\ZORB_8\\"),
    QStringLiteral("Ano=2015"),
    QStringLiteral("Diretorio_Servidor=S:\\zorb_8\\sistema\\"),
    QStringLiteral("ServidorFOTOS=fotosrv"),
    QStringLiteral("Caminho_Base_Fotos=D:\\IMG\\"),
    QStringLiteral("Diretorio_Servidor_FOTOS=F:\\ZORB_8\\"),
};

// No Servidor, hence local mode. Diretorio_Servidor stays in the list although every local result
// starts with C:, so a resolver that used it here would be caught.
const QStringList kLocal = {
    QStringLiteral("Caminho_Base_Dados=C:\\ZORB_8\\"),
    QStringLiteral("Ano=2015"),
    QStringLiteral("Diretorio_Servidor=S:\\zorb_8\\sistema\\"),
};

} // namespace

// Qt Test runs the private slots in order and feeds each one from the slot of the same name ending
// in _data, when there is one. The tests build their own temporary folders, so none depends on
// what another left behind.
class TstConfiguracao : public QObject {
    Q_OBJECT

private slots:
    // --- INI reader
    void ini_data();
    void ini();

    // --- path resolver
    void chaves_data();
    void chaves();
    void exemplosWindows_data();
    void exemplosWindows();
    void anoNaoNumerico_data();
    void anoNaoNumerico();
    void pastaQueNaoPodeSerCriada();
    void pastasReais();
    void iniAusente();

    // --- per-user copy
    void copiaPorUsuario_data();
    void copiaPorUsuario();
    void copiaNuncaSobrescreve();
    void copiaImpossivel();
    void nomeDoArquivoSemCaixa();
};

// The section and key columns are what the lookup asks for and may differ in case from the text.
// When presente is false, valor is ignored.
void TstConfiguracao::ini_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<bool>("presente");
    QTest::addColumn<QString>("valor");

    // The literal doubles its backslashes: the file holds single ones, and the last must survive
    // even though it stands right before the line end.
    QTest::newRow("barras invertidas mantidas") << QByteArray("[ZORB]\r\nCaminho_Base_Dados=C:\\ZORB_8\\\r\n")
        << "ZORB" << "Caminho_Base_Dados" << true << "C:\\ZORB_8\\";
    // The value contains a backslash followed by n and another followed by t; a reader that
    // handled escapes would turn them into a line break and a tab.
    QTest::newRow("barra antes de letra") << QByteArray("[ZORB]\nDiretorio_Servidor=\\\\srv\\n\\t\\\n")
        << "ZORB" << "Diretorio_Servidor" << true << "\\\\srv\\n\\t\\";
    // Blanks on both sides of '=' and at the end are dropped, and both names match although the
    // file has them in lower case.
    QTest::newRow("secao e chave sem caixa") << QByteArray("[zorb]\ncaminho_base_dados = /dados/ \n")
        << "ZORB" << "CAMINHO_BASE_DADOS" << true << "/dados/";
    QTest::newRow("aspas mantidas") << QByteArray("[ZORB]\nDLL=\"fb client.so\"\n")
        << "zorb" << "dll" << true << "\"fb client.so\"";
    // A semicolon starts a comment only at the start of a line, so here it belongs to the value.
    QTest::newRow("ponto e virgula no valor") << QByteArray("[ZORB]\nServidor=srv ; principal\n")
        << "ZORB" << "Servidor" << true << "srv ; principal";
    QTest::newRow("comentario ;") << QByteArray("[ZORB]\n;Ano=1999\n") << "ZORB" << "Ano" << false << "";
    // The line is trimmed before its first character is tested, so an indented '#' still marks a
    // comment.
    QTest::newRow("comentario #") << QByteArray("[ZORB]\n  # Ano=1999\n") << "ZORB" << "Ano" << false << "";
    QTest::newRow("outra secao") << QByteArray("[OUTRA]\nAno=1999\n[ZORB]\nServidor=x\n")
        << "ZORB" << "Ano" << false << "";
    // Until a header appears the section is empty, so this Ano is stored under no name and a
    // lookup in ZORB misses it.
    QTest::newRow("antes de qualquer secao") << QByteArray("Ano=1999\n[ZORB]\n") << "ZORB" << "Ano" << false << "";
    QTest::newRow("valor vazio presente") << QByteArray("[ZORB]\nAno=\n") << "ZORB" << "Ano" << true << "";
    // Both spellings normalise to one key, so the second line is ignored.
    QTest::newRow("primeira ocorrencia vale") << QByteArray("[ZORB]\nAno=2015\nano=2016\n")
        << "ZORB" << "Ano" << true << "2015";
    QTest::newRow("igual no valor") << QByteArray("[ZORB]\nX=a=b\n") << "ZORB" << "X" << true << "a=b";
    // The byte 0xE3 followed by the letter o is not a valid UTF-8 sequence, which sends the whole
    // text to the Windows-1252 decoder.
    QTest::newRow("windows-1252") << QByteArray("[ZORB]\nNome=Jo\xe3o Concei\xe7\xe3o\r\n")
        << "ZORB" << "Nome" << true << QStringLiteral("João Conceição");
    // These bytes fall where Windows-1252 differs from Latin-1: curly quotes, an en dash and the
    // euro sign are expected, not control characters.
    QTest::newRow("windows-1252 de 0x80 a 0x9F") << QByteArray("[ZORB]\nNome=\x93S\xe3o Jo\xe3o\x94 \x96 \x80 1\n")
        << "ZORB" << "Nome" << true << QStringLiteral("\u201CSão João\u201D \u2013 \u20AC 1");
    QTest::newRow("utf-8") << QByteArray("[ZORB]\nNome=Jo\xc3\xa3o\n") << "ZORB" << "Nome" << true << QStringLiteral("João");
    // A BOM left in the text would stand before the '[', the header would go unrecognised, and Ano
    // would be filed under the empty section.
    QTest::newRow("utf-8 com BOM") << QByteArray("\xef\xbb\xbf[ZORB]\nAno=2015\n") << "ZORB" << "Ano" << true << "2015";
}

void TstConfiguracao::ini()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(bool, presente);
    QFETCH(QString, valor);

    // Through a file, as the program reads it.
    QTemporaryDir dir;
    escreve(dir.filePath(QStringLiteral("ZORB.INI")), conteudo);
    const ArquivoIni ini = ArquivoIni::carrega(dir.filePath(QStringLiteral("ZORB.INI")));
    QVERIFY(ini.existe());
    QCOMPARE(ini.temChave(secao, chave), presente);
    // The marker differs from an empty text, so a key with nothing after '=' is told apart from an
    // absent key.
    QCOMPARE(ini.valor(secao, chave, QStringLiteral("<padrao>")), presente ? valor : QStringLiteral("<padrao>"));
}

// Every key of the resolver, in both modes, with the folders it asks to create.
void TstConfiguracao::chaves_data()
{
    QTest::addColumn<QStringList>("config");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QStringList>("criadas");

    // The list of requests is compared in every row, so a row with nada fails if the resolver asks
    // for any folder.
    const QStringList nada;
    const QString dirAno = QStringLiteral("S:\\zorb_8\\sistema\\ARQ2015\\");
    // Server mode.
    const QStringList s = kServidor;
    QTest::newRow("srv B") << s << "B" << "srv:C:\\ZORB_8\\ARQ2015\\" << nada;
    QTest::newRow("srv b minusculo") << s << "b" << "srv:C:\\ZORB_8\\ARQ2015\\" << nada;
    QTest::newRow("srv TD") << s << "TD" << "S:\\ZORB_8\\TABDEF\\" << QStringList{"S:\\ZORB_8\\TABDEF\\|1"};
    QTest::newRow("srv TB") << s << "TB" << "srv:C:\\ZORB_8\\TABDEF\\" << nada;
    QTest::newRow("srv D") << s << "D" << dirAno << nada;
    QTest::newRow("srv BK") << s << "BK" << "C:\\ZORB_8\\ARQ2015\\" << nada;
    QTest::newRow("srv DF") << s << "DF" << "F:\\ZORB_8\\FOTOS\\" << nada;
    // This key ends in a database file, not a folder. BKF gives the same path without the server
    // name in front.
    QTest::newRow("srv BF") << s << "BF" << "fotosrv:D:\\IMG\\FOTOS\\ZORBFOTOS.FDB" << nada;
    QTest::newRow("srv BKF") << s << "BKF" << "D:\\IMG\\FOTOS\\ZORBFOTOS.FDB" << nada;
    // The extra line is put first because the first occurrence of a key wins. A value that already
    // names an .fdb file is used whole, with no FOTOS folder added.
    QTest::newRow("srv BF arquivo") << (QStringList{"Caminho_Base_Fotos=D:\\IMG\\fotos.fdb"} + s) << "BF"
                                    << "fotosrv:D:\\IMG\\fotos.fdb" << nada;
    QTest::newRow("srv DA") << s << "DA" << "S:\\zorb_8\\sistema\\ARQ2014\\" << nada;
    // The digit counts years back, one when absent: DA gives 2014 and DA2 gives 2015 - 2 = 2013.
    QTest::newRow("srv DA2") << s << "DA2" << "S:\\zorb_8\\sistema\\ARQ2013\\" << nada;
    QTest::newRow("srv BA") << s << "BA" << "srv:C:\\ZORB_8\\ARQ2014\\" << nada;
    QTest::newRow("srv BA3") << s << "BA3" << "srv:C:\\ZORB_8\\ARQ2012\\" << nada;
    QTest::newRow("srv DS") << s << "DS" << "S:\\zorb_8\\sistema\\ARQ2016\\" << nada;
    // DS alone is the following year, 2016, but with a digit it counts back like DA2, so 2013 is
    // expected and not 2017.
    QTest::newRow("srv DS2") << s << "DS2" << "S:\\zorb_8\\sistema\\ARQ2013\\" << nada;
    QTest::newRow("srv BS") << s << "BS" << "srv:C:\\ZORB_8\\ARQ2016\\" << nada;
    // Here the digit stands in the middle, with the same meaning: 2, 3 and 4 years back give 2013,
    // 2012 and 2011.
    QTest::newRow("srv B2A") << s << "B2A" << "srv:C:\\ZORB_8\\ARQ2013\\" << nada;
    QTest::newRow("srv B3A") << s << "B3A" << "srv:C:\\ZORB_8\\ARQ2012\\" << nada;
    QTest::newRow("srv B4A") << s << "B4A" << "srv:C:\\ZORB_8\\ARQ2011\\" << nada;
    QTest::newRow("srv BKA") << s << "BKA" << "C:\\ZORB_8\\ARQ2014\\" << nada;
    // Same text as TPB below, but this key asks for no folder.
    QTest::newRow("srv BKT") << s << "BKT" << "C:\\ZORB_8\\ARQ2015\\TEMP\\" << nada;
    QTest::newRow("srv BKAD") << s << "BKAD" << dirAno + "BCK\\" << QStringList{dirAno + "BCK\\|1"};
    // The path returned is the C: one, while the folder requested is its counterpart under S:, the
    // one the workstation can reach.
    QTest::newRow("srv BKAB") << s << "BKAB" << "C:\\ZORB_8\\ARQ2015\\BCK\\" << QStringList{dirAno + "BCK\\|1"};
    QTest::newRow("srv AP") << s << "AP" << "S:\\zorb_8\\sistema\\" << nada;
    // The 0 means that parents are not to be made, so the year folder must already exist; the BCK,
    // EXPORTA and IMPORTA folders are requested with their parents.
    QTest::newRow("srv TPD") << s << "TPD" << dirAno + "TEMP\\" << QStringList{dirAno + "TEMP\\|0"};
    QTest::newRow("srv TPB") << s << "TPB" << "C:\\ZORB_8\\ARQ2015\\TEMP\\" << QStringList{dirAno + "TEMP\\|0"};
    QTest::newRow("srv DE") << s << "DE" << dirAno + "EXPORTA\\" << QStringList{dirAno + "EXPORTA\\|1"};
    QTest::newRow("srv DI") << s << "DI" << dirAno + "IMPORTA\\" << QStringList{dirAno + "IMPORTA\\|1"};
    QTest::newRow("srv RTM") << s << "RTM" << "S:\\zorb_8\\sistema\\RTM\\" << QStringList{"S:\\zorb_8\\sistema\\RTM\\|0"};
    QTest::newRow("srv EXE") << s << "EXE" << "S:\\ZORB_8\\" << nada;
    // An unknown key gives an empty text in server mode; the local rows expect the TABDEF folder
    // for the same key.
    QTest::newRow("srv outra") << s << "XYZ" << "" << nada;

    // Server mode, settings that change the separator and the defaults.
    QTest::newRow("srv linux B") << (s + QStringList{"SO_Servidor=LINUX"}) << "B" << "srv:C:\\ZORB_8\\ARQ2015/" << nada;
    // The value is compared with regard to case, so "linux" leaves the backslash. In the row
    // above, LINUX changes only the separator that is added, not those already in the setting.
    QTest::newRow("srv linux minusculo") << (s + QStringList{"SO_Servidor=linux"}) << "B"
                                         << "srv:C:\\ZORB_8\\ARQ2015\\" << nada;
    // The TABDEF settings replace both server and path, and the separator missing after E:\BASES
    // is supplied.
    QTest::newRow("srv TB proprio") << (s + QStringList{"ServidorTABDEF=tab", "Caminho_Base_Dados_TABDEF=E:\\BASES"})
                                    << "TB" << "tab:E:\\BASES\\TABDEF\\" << nada;
    // Cutting after zorb_8 works on forward slashes too: base/ is dropped before TABDEF/ is added.
    // No Ano is set, as this key needs none.
    QTest::newRow("srv TB linux") << QStringList{"Servidor=srv", "SO_Servidor=LINUX", "Caminho_Base_Dados=/dados/zorb_8/base/"}
                                  << "TB" << "srv:/dados/ZORB_8/TABDEF/" << nada;
    // A folder set for TABDEF itself is used as written; with no zorb_8 in it, nothing is cut.
    QTest::newRow("srv TD proprio") << (s + QStringList{"Diretorio_Servidor_TABDEF=T:\\tab\\"}) << "TD"
                                    << "T:\\tab\\TABDEF\\" << QStringList{"T:\\tab\\TABDEF\\|1"};
    // The reader trims the value to an empty text, which counts as not set, so the path comes from
    // Diretorio_Servidor again.
    QTest::newRow("srv TD em branco") << (s + QStringList{"Diretorio_Servidor_TABDEF=   "}) << "TD"
                                      << "S:\\ZORB_8\\TABDEF\\" << QStringList{"S:\\ZORB_8\\TABDEF\\|1"};
    QTest::newRow("srv DF em branco") << QStringList{"Servidor=srv", "Diretorio_Servidor=S:\\Z\\", "Diretorio_Servidor_FOTOS= "}
                                      << "DF" << "S:\\Z\\FOTOS\\" << nada;

    // Local mode.
    const QStringList l = kLocal;
    const QString tabdef = QStringLiteral("C:\\ZORB_8\\TABDEF\\");
    const QString cbdAno = QStringLiteral("C:\\ZORB_8\\ARQ2015\\");
    // With no server there is only one view of the year folder, so the three keys agree.
    for (const char *k : {"B", "D", "BK"})
        QTest::addRow("local %s", k) << l << k << cbdAno << nada;
    // DS, BS and BKA give year folders in server mode, yet here they share the TABDEF folder with
    // the rest of this list, the unknown key included.
    for (const char *k : {"TD", "TB", "DF", "BF", "BKF", "DS", "BS", "BKA", "BKT", "XYZ"})
        QTest::addRow("local %s", k) << l << k << tabdef << nada;
    QTest::newRow("local DA") << l << "DA" << "C:\\ZORB_8\\ARQ2014\\" << nada;
    QTest::newRow("local BA2") << l << "BA2" << "C:\\ZORB_8\\ARQ2013\\" << nada;
    QTest::newRow("local B3A") << l << "B3A" << "C:\\ZORB_8\\ARQ2012\\" << nada;
    QTest::newRow("local BKAD") << l << "BKAD" << cbdAno + "BCK\\" << QStringList{cbdAno + "BCK\\|1"};
    // Unlike server mode, the path returned and the folder requested are the same.
    QTest::newRow("local BKAB") << l << "BKAB" << cbdAno + "BCK\\" << QStringList{cbdAno + "BCK\\|1"};
    QTest::newRow("local AP") << l << "AP" << "C:\\ZORB_8\\" << nada;
    QTest::newRow("local TPD") << l << "TPD" << cbdAno + "TEMP\\" << QStringList{cbdAno + "TEMP\\|0"};
    QTest::newRow("local TPB") << l << "TPB" << cbdAno + "TEMP\\" << QStringList{cbdAno + "TEMP\\|0"};
    QTest::newRow("local DE") << l << "DE" << cbdAno + "EXPORTA\\" << QStringList{cbdAno + "EXPORTA\\|1"};
    QTest::newRow("local DI") << l << "DI" << cbdAno + "IMPORTA\\" << QStringList{cbdAno + "IMPORTA\\|1"};
    QTest::newRow("local RTM") << l << "RTM" << "C:\\ZORB_8\\RTM\\" << QStringList{"C:\\ZORB_8\\RTM\\|0"};
    QTest::newRow("local EXE") << l << "EXE" << "C:\\ZORB_8\\" << nada;
    // What follows Zorb_8 is dropped, while what precedes it keeps its spelling.
    QTest::newRow("local raiz no meio") << QStringList{"Caminho_Base_Dados=C:\\Sis\\Zorb_8\\Bases\\", "Ano=2015"}
                                        << "TD" << "C:\\Sis\\ZORB_8\\TABDEF\\" << nada;
    // With no zorb_8 in the path there is nothing to cut; it is kept whole and only gets its
    // closing separator.
    QTest::newRow("local sem raiz") << QStringList{"Caminho_Base_Dados=C:\\Bases", "Ano=2015"} << "EXE"
                                    << "C:\\Bases\\" << nada;
}

void TstConfiguracao::chaves()
{
    QFETCH(QStringList, config);
    QFETCH(QString, chave);
    QFETCH(QString, esperado);
    QFETCH(QStringList, criadas);

    Instalacao inst(config);
    // This call fills inst.criadas, so it has to come before the comparison of the list.
    QCOMPARE(RetornaCaminho(inst.amb, chave), esperado);
    QCOMPARE(inst.criadas, criadas);
}

// The worked examples: Servidor srv, Caminho_Base_Dados C:\ZORB_8\, Ano 2015.
void TstConfiguracao::exemplosWindows_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("B sem SO_Servidor") << QStringList{} << "B" << "srv:C:\\ZORB_8\\ARQ2015\\";
    QTest::newRow("B linux") << QStringList{"SO_Servidor=LINUX", "Caminho_Base_Dados=/dados/ZORB_8/"} << "B"
                             << "srv:/dados/ZORB_8/ARQ2015/";
    QTest::newRow("TB sem TABDEF proprio") << QStringList{} << "TB" << "srv:C:\\ZORB_8\\TABDEF\\";
    QTest::newRow("TD da raiz do diretorio") << QStringList{"Diretorio_Servidor=S:\\zorb_8\\sistema\\"} << "TD"
                                             << "S:\\ZORB_8\\TABDEF\\";
    // The empty Servidor is written before the base one and counts as present, so srv never takes
    // effect and local mode applies.
    QTest::newRow("local B") << QStringList{"Servidor="} << "B" << "C:\\ZORB_8\\ARQ2015\\";
    QTest::newRow("local TD") << QStringList{"Servidor="} << "TD" << "C:\\ZORB_8\\TABDEF\\";
    QTest::newRow("local TB") << QStringList{"Servidor="} << "TB" << "C:\\ZORB_8\\TABDEF\\";
    QTest::newRow("chave sem caixa") << QStringList{} << "tb" << "srv:C:\\ZORB_8\\TABDEF\\";
}

void TstConfiguracao::exemplosWindows()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, chave);
    QFETCH(QString, esperado);

    // Later settings are written first so that they win over the base ones.
    Instalacao inst(extra + QStringList{"Servidor=srv", "Caminho_Base_Dados=C:\\ZORB_8\\", "Ano=2015"});
    QCOMPARE(RetornaCaminho(inst.amb, chave), esperado);
    // Only the TD row with a server folder expects a request; its local counterpart, which starts
    // with C:, creates nothing.
    if (chave == QLatin1String("TD") && !esperado.startsWith(QLatin1String("C:")))
        QCOMPARE(inst.criadas, QStringList{esperado + "|1"});
}

void TstConfiguracao::anoNaoNumerico_data()
{
    QTest::addColumn<QStringList>("config");
    QTest::addColumn<QString>("chave");

    // 20x5 cannot be read as a number, while the paths are complete, so the year is the only thing
    // that can fail.
    const QStringList semAno{"Servidor=srv", "Caminho_Base_Dados=C:\\ZORB_8\\", "Diretorio_Servidor=S:\\Z\\", "Ano=20x5"};
    // B is left out: iniAusente shows it accepting a missing year in local mode.
    for (const char *k : {"D", "BK", "DA", "BA", "DS", "BS", "B2A", "BKA", "BKT", "BKAD", "BKAB", "TPD", "TPB", "DE", "DI"})
        QTest::addRow("srv %s", k) << semAno << k;
    // An empty Ano here and an absent one in the next row must both fail, not count as year zero.
    QTest::newRow("local DA") << QStringList{"Caminho_Base_Dados=C:\\ZORB_8\\", "Ano="} << "DA";
    QTest::newRow("local BKAD") << QStringList{"Caminho_Base_Dados=C:\\ZORB_8\\"} << "BKAD";
    // The year is good in these two rows; what fails is the tail after the key, "X" here and "1Y"
    // below, where a count of years is expected.
    QTest::newRow("cauda nao numerica DA") << kServidor << "DAX";
    QTest::newRow("cauda nao numerica BA") << kLocal << "BA1Y";
}

void TstConfiguracao::anoNaoNumerico()
{
    QFETCH(QStringList, config);
    QFETCH(QString, chave);

    Instalacao inst(config);
    try {
        RetornaCaminho(inst.amb, chave);
        // Reached only when the call returns normally. An exception of another type is not caught
        // below and also fails the test.
        QFAIL("esperado ErroConversao");
    } catch (const ErroConversao &e) {
        QVERIFY(!e.mensagem().isEmpty());
    }
    // No folder is asked for when the year cannot be computed.
    QVERIFY(inst.criadas.isEmpty());
}

// With the backslash separator the S: folders are never touched, so the refusal is simulated the
// same way on every platform.
void TstConfiguracao::pastaQueNaoPodeSerCriada()
{
    Instalacao inst(kServidor);
    inst.criacaoFalha = true;
    try {
        RetornaCaminho(inst.amb, QStringLiteral("TD"));
        QFAIL("esperado ErroArquivo");
    } catch (const ErroArquivo &e) {
        // The message ends with the folder exactly as requested, closing separator included.
        QCOMPARE(e.mensagem(), QStringLiteral("Não é possível criar o diretório: S:\\ZORB_8\\TABDEF\\"));
    }
    // The key that only returns the server-side text still fails when the
    // workstation folder cannot be made.
    QVERIFY_THROWS_EXCEPTION(ErroArquivo, RetornaCaminho(inst.amb, QStringLiteral("TPB")));
    // Keys that create nothing are not affected.
    QCOMPARE(RetornaCaminho(inst.amb, QStringLiteral("B")), QStringLiteral("srv:C:\\ZORB_8\\ARQ2015\\"));
}

// With this platform's separator the folders are really created.
void TstConfiguracao::pastasReais()
{
    QTemporaryDir base;
    // Written in lower case on purpose for the last check, where TD must answer with ZORB_8 in
    // capitals.
    const QString cbd = base.path() + QStringLiteral("/zorb_8/dados/");
    Instalacao inst({QStringLiteral("Caminho_Base_Dados=") + cbd, QStringLiteral("Ano=2015")}, QLatin1Char('/'));

    // With parents: ARQ2015 does not exist yet.
    const QString bck = RetornaCaminho(inst.amb, QStringLiteral("BKAD"));
    // This step also prepares the TPD check below: it leaves ARQ2015 on disk, without which a
    // request that makes no parents would fail.
    QCOMPARE(bck, cbd + QStringLiteral("ARQ2015/BCK/"));
    QVERIFY(QFileInfo(bck).isDir());
    // Again: the folder exists, nothing fails.
    QCOMPARE(RetornaCaminho(inst.amb, QStringLiteral("BKAB")), bck);
    // Parent must exist: ARQ2015 now does.
    QVERIFY(QFileInfo(RetornaCaminho(inst.amb, QStringLiteral("TPD"))).isDir());
    // Parent missing: RTM's parent is cbd, which exists; remove it to see the failure.
    QVERIFY(QDir(base.path() + QStringLiteral("/zorb_8")).removeRecursively());
    try {
        // RTM is requested without parents, and its parent went away with zorb_8.
        RetornaCaminho(inst.amb, QStringLiteral("RTM"));
        QFAIL("esperado ErroArquivo");
    } catch (const ErroArquivo &e) {
        QCOMPARE(e.mensagem(), QStringLiteral("Não é possível criar o diretório: ") + cbd + QStringLiteral("RTM/"));
    }
    // A file where a folder should be.
    QDir().mkpath(cbd);
    // ARQ2015 is now a plain file, so EXPORTA cannot be made below it even though DE asks for the
    // parents too.
    escreve(cbd + QStringLiteral("ARQ2015"), "x");
    QVERIFY_THROWS_EXCEPTION(ErroArquivo, RetornaCaminho(inst.amb, QStringLiteral("DE")));
    // Local TABDEF: workstation separator, nothing created.
    QCOMPARE(RetornaCaminho(inst.amb, QStringLiteral("TD")), base.path() + QStringLiteral("/ZORB_8/TABDEF/"));
}

void TstConfiguracao::iniAusente()
{
    Instalacao inst({});
    // Guards the premise: if the fixture wrote a file, the defaults checked below would prove
    // nothing.
    QVERIFY(!QFile::exists(inst.dir.filePath(QStringLiteral("ZORB.INI"))));
    QCOMPARE(LeConfiguracao(inst.amb, QStringLiteral("SO_Servidor"), QStringLiteral("WINDOWS")), QStringLiteral("WINDOWS"));
    // Without a default argument an absent key gives an empty text and no error.
    QCOMPARE(LeConfiguracao(inst.amb, QStringLiteral("Ano")), QString());
    // Local mode with an empty database folder.
    QCOMPARE(RetornaCaminho(inst.amb, QStringLiteral("B")), QStringLiteral("ARQ\\"));
    // Nothing precedes the separator because the database folder is empty. B above pastes an empty
    // year into the name, whereas DA below must subtract from it and so raises.
    QCOMPARE(RetornaCaminho(inst.amb, QStringLiteral("TD")), QStringLiteral("\\TABDEF\\"));
    QVERIFY_THROWS_EXCEPTION(ErroConversao, RetornaCaminho(inst.amb, QStringLiteral("DA")));
}

void TstConfiguracao::copiaPorUsuario_data()
{
    QTest::addColumn<QString>("terminal");
    QTest::addColumn<bool>("comAppData");
    QTest::addColumn<bool>("copia");

    // The copy needs the exact capital S and a value for APPDATA; the rows below break one
    // condition at a time.
    QTest::newRow("S") << "S" << true << true;
    // The INI reader removes the blanks, so the setting arrives as a plain S.
    QTest::newRow("S com brancos") << "  S  " << true << true;
    QTest::newRow("s minusculo") << "s" << true << false;
    QTest::newRow("N") << "N" << true << false;
    QTest::newRow("SIM") << "SIM" << true << false;
    QTest::newRow("ausente") << "" << true << false;
    QTest::newRow("S sem APPDATA") << "S" << false << false;
}

void TstConfiguracao::copiaPorUsuario()
{
    QFETCH(QString, terminal);
    QFETCH(bool, comAppData);
    QFETCH(bool, copia);

    QStringList config{QStringLiteral("Ano=2015")};
    // For the "ausente" row the line is left out altogether, so the key is truly missing and not
    // merely blank.
    if (!terminal.isEmpty())
        config << QStringLiteral("TERMINAL_SERVICES=") + terminal;
    Instalacao inst(config, QLatin1Char('/'));
    QTemporaryDir appData;
    // The folder exists in every row but is passed on only here, so the last row can still check
    // that nothing was written into it.
    if (comAppData)
        inst.amb.appData = appData.path();
    const QString pessoal = appData.path() + QStringLiteral("/Quorvane/ZORB_8/");

    const QString pasta = LocalizaIni(inst.amb, QStringLiteral("ZORB.INI"), false);
    if (copia) {
        QCOMPARE(pasta, pessoal);
        // Compared byte for byte, which shows that the file is copied and not rewritten from
        // parsed settings.
        QCOMPARE(ler(pessoal + QStringLiteral("ZORB.INI")), ler(inst.dir.filePath(QStringLiteral("ZORB.INI"))));
    } else {
        // dir.path() has no closing separator, so the one expected here is added by LocalizaIni.
        QCOMPARE(pasta, inst.dir.path() + QDir::separator());
        QVERIFY(!QFileInfo::exists(pessoal));
    }
}

void TstConfiguracao::copiaNuncaSobrescreve()
{
    Instalacao inst({QStringLiteral("TERMINAL_SERVICES=S"), QStringLiteral("Ano=2015")}, QLatin1Char('/'));
    QTemporaryDir appData;
    inst.amb.appData = appData.path();
    const QString pessoal = appData.path() + QStringLiteral("/Quorvane/ZORB_8/ZORB.INI");
    // The copy says 2020 and the program folder 2015, so the year read tells which file was used.
    escreve(pessoal, "[ZORB]\r\nAno=2020\r\n");

    QCOMPARE(LeConfiguracao(inst.amb, QStringLiteral("Ano")), QStringLiteral("2020"));
    QCOMPARE(ler(pessoal), QByteArray("[ZORB]\r\nAno=2020\r\n"));
    // Forcing the copy does not overwrite either; the program folder is used then.
    QCOMPARE(LocalizaIni(inst.amb, QStringLiteral("ZORB.INI"), true), inst.dir.path() + QDir::separator());
    QCOMPARE(ler(pessoal), QByteArray("[ZORB]\r\nAno=2020\r\n"));
    // A change in the program folder's file does not reach the existing copy.
    escreve(inst.dir.filePath(QStringLiteral("ZORB.INI")), "[ZORB]\r\nTERMINAL_SERVICES=S\r\nAno=2030\r\n");
    // The third year, 2030, would show up if the program folder's file were read or copied again.
    QCOMPARE(LeConfiguracao(inst.amb, QStringLiteral("Ano")), QStringLiteral("2020"));
}

void TstConfiguracao::copiaImpossivel()
{
    Instalacao inst({QStringLiteral("TERMINAL_SERVICES=S"), QStringLiteral("Ano=2015")}, QLatin1Char('/'));
    QTemporaryDir tmp;
    // APPDATA is a file: the per-user folder cannot be made.
    const QString arquivo = tmp.filePath(QStringLiteral("appdata"));
    escreve(arquivo, "x");
    inst.amb.appData = arquivo;
    // The failed copy raises nothing: the program folder is returned, and the next line reads its
    // year as usual.
    QCOMPARE(LocalizaIni(inst.amb, QStringLiteral("ZORB.INI"), false), inst.dir.path() + QDir::separator());
    QCOMPARE(LeConfiguracao(inst.amb, QStringLiteral("Ano")), QStringLiteral("2015"));
}

void TstConfiguracao::nomeDoArquivoSemCaixa()
{
    QTemporaryDir dir;
    // Lower-case on disk while the program asks for ZORB.INI, so the file is found only by a
    // search without regard to case.
    escreve(dir.filePath(QStringLiteral("zorb.ini")), "[ZORB]\nTERMINAL_SERVICES=S\nAno=2015\n");
    Ambiente amb;
    // Ends with a separator, the other accepted form; Instalacao passes the folder without one.
    amb.pastaPrograma = dir.path() + QLatin1Char('/');
    // APPDATA is still empty, so TERMINAL_SERVICES=S has no effect yet and the program folder's
    // file is read.
    QCOMPARE(LeConfiguracao(amb, QStringLiteral("Ano")), QStringLiteral("2015"));
    // The copy is found again under terminal services whatever its spelling.
    QTemporaryDir appData;
    amb.appData = appData.path();
    // This call makes the per-user copy, and the read after it has to find that copy again, with
    // the key in lower case too.
    QCOMPARE(LocalizaIni(amb, QStringLiteral("ZORB.INI"), false), appData.path() + QStringLiteral("/Quorvane/ZORB_8/"));
    QCOMPARE(LeConfiguracao(amb, QStringLiteral("ano")), QStringLiteral("2015"));
}

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include must follow
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"
