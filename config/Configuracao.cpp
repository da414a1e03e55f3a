/*
 * Turns a short path key into a folder or database path, using the settings in section ZORB of the
 * INI file. A request runs through RetornaCaminho: iniEmUso picks the file, either the program
 * folder's or a per-user copy chosen by LocalizaIni, Config reads the settings from it, and
 * Resolvedor builds the path in server or local mode, depending on whether Servidor is filled in.
 * Nothing is kept between calls, so a change in the INI shows at the next one. Resolving can also
 * create folders, and it raises an error when the year, the key's number or a folder fails.
 */
#include "config/Configuracao.h"

#include "config/ArquivoIni.h"
#include "config/ConfiguracaoInterna.h"
#include "config/Erro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kIni = QStringLiteral("ZORB.INI");
const QString kSecao = QStringLiteral("ZORB");
const QString kRaiz = QStringLiteral("ZORB_8");

// The path cut right after the first "ZORB_8" (any case), that name written in
// capitals; a path without it is its own root.
QString raiz(const QString &caminho)
{
    const qsizetype i = caminho.indexOf(kRaiz, 0, Qt::CaseInsensitive);
    if (i < 0)
        return caminho;
    // No separator follows the name: "D:\zorb_8\dados\" gives "D:\ZORB_8", so callers add one with
    // comSeparador before appending.
    return caminho.left(i) + kRaiz;
}

QString comSeparador(const QString &caminho, const QString &sep)
{
    return caminho.endsWith(sep) ? caminho : caminho + sep;
}

// Every setting the resolver reads, with its default, read once per call.
struct Config {
    QString ano, servidor, servidorFotos, servidorTabdef, soServidor;
    QString cbd, cbf, dir, cbdTabdef, dirTabdef, dirFotos;

    // The order of the reads matters: servidor, cbd and dir supply defaults to the TABDEF and
    // FOTOS settings read after them. An absent ServidorTABDEF takes Servidor, but one present and
    // empty stays empty.
    explicit Config(const ArquivoIni &ini)
    {
        auto le = [&ini](const char *chave, const QString &padrao = {}) {
            return ini.valor(kSecao, QLatin1String(chave), padrao);
        };
        // Blank counts as absent for the two workstation folders that fall
        // back on Diretorio_Servidor.
        auto leOuDir = [&](const char *chave) {
            const QString v = le(chave);
            return v.trimmed().isEmpty() ? dir : v;
        };
        ano = le("Ano");
        servidor = le("Servidor");
        servidorFotos = le("ServidorFOTOS");
        servidorTabdef = le("ServidorTABDEF", servidor);
        soServidor = le("SO_Servidor", QStringLiteral("WINDOWS"));
        cbd = le("Caminho_Base_Dados");
        cbf = le("Caminho_Base_Fotos");
        dir = le("Diretorio_Servidor");
        cbdTabdef = le("Caminho_Base_Dados_TABDEF", raiz(cbd));
        dirTabdef = leOuDir("Diretorio_Servidor_TABDEF");
        dirFotos = leOuDir("Diretorio_Servidor_FOTOS");
    }
};

// W separates folders on the workstation and SEP on the server; without a server they are the
// same. The environment and the settings are held by reference and must outlive the object.
class Resolvedor {
public:
    Resolvedor(const Ambiente &amb, const Config &c)
        : m_amb(amb), c(c), W(amb.separador)
    {
        servidor = !c.servidor.isEmpty();
        // The comparison is exact: "LINUX" in capitals gives a slash, other text gives a
        // backslash.
        SEP = servidor ? (c.soServidor == QLatin1String("LINUX") ? QStringLiteral("/") : QStringLiteral("\\")) : W;
    }

    QString resolve(const QString &chaveOriginal)
    {
        const QString K = chaveOriginal.toUpper();
        return servidor ? modoServidor(K) : modoLocal(K);
    }

private:
    // The exercise year as a number, for the keys that compute a year.
    int Y() const
    {
        // Converted only when a key asks for it, so keys that do not compute a year, such as B or
        // AP, still resolve when Ano is not a number.
        bool ok = false;
        const int y = c.ano.trimmed().toInt(&ok);
        if (!ok)
            throw ErroConversao(QStringLiteral("O ano configurado no arquivo ZORB.INI (Ano = \"%1\") não é um número.")
                                    .arg(c.ano));
        return y;
    }

    // n of the keys "DA2", "BA3"...: the number after the key's first letters;
    // `semNumero` when nothing follows.
    static int cauda(const QString &K, int tamanhoPrefixo, int semNumero, bool *temNumero = nullptr)
    {
        // With Ano = 2015, "DA" has no tail and takes semNumero, 1, giving 2014; "DA2" gives 2013;
        // "DAX" raises the error.
        const QString resto = K.mid(tamanhoPrefixo);
        if (temNumero)
            *temNumero = !resto.isEmpty();
        if (resto.isEmpty())
            return semNumero;
        bool ok = false;
        const int n = resto.toInt(&ok);
        if (!ok)
            throw ErroConversao(QStringLiteral("Chave de caminho inválida: \"%1\" (esperado um número depois de \"%2\").")
                                    .arg(K, K.left(tamanhoPrefixo)));
        return n;
    }

    QString arq(int ano) const { return QStringLiteral("ARQ") + QString::number(ano); }

    // Workstation folder; raises the folder error when it cannot be created.
    void cria(const QString &pasta, bool comPais) const
    {
        bool ok;
        if (m_amb.criaPasta) {
            ok = m_amb.criaPasta(pasta, comPais);
        } else {
            // An existing folder is accepted first, because QDir::mkdir returns false for one.
            // mkdir also needs the parent to exist, while mkpath creates the missing levels.
            const QFileInfo fi(pasta);
            if (fi.isDir())
                ok = true;
            else if (comPais)
                ok = QDir().mkpath(pasta);
            else
                ok = QDir().mkdir(pasta);
        }
        if (!ok)
            throw ErroArquivo(QStringLiteral("Não é possível criar o diretório: ") + pasta);
    }

    QString tdLocal() const { return comSeparador(raiz(c.cbd), W) + QStringLiteral("TABDEF") + W; }

    // The photo database: a file ending in ".FDB" (any case, blanks around
    // ignored) is taken as it is; anything else is the folder above FOTOS.
    QString comFotos(const QString &base) const
    {
        // "E:\Foto.fdb" is returned as written; "E:\ZORB_8\" becomes
        // "E:\ZORB_8\FOTOS\ZORBFOTOS.FDB" when SEP is a backslash. A folder must end in its
        // separator, since FOTOS is appended directly.
        const QString t = base.trimmed();
        const qsizetype ponto = t.lastIndexOf(QLatin1Char('.'));
        const bool ehArquivo = ponto >= 0
            && t.mid(ponto).compare(QLatin1String(".FDB"), Qt::CaseInsensitive) == 0;
        if (ehArquivo)
            return base;
        return base + QStringLiteral("FOTOS") + SEP + QStringLiteral("ZORBFOTOS.FDB");
    }

    // Server mode knows the data under two paths: c.cbd as the database server sees it and c.dir
    // as the workstation does. Both must end in a separator, because names are appended directly:
    // server SRV, cbd "C:\ZORB_8\" and year 2015 turn B into "SRV:C:\ZORB_8\ARQ2015\". A key that
    // matches nothing gives an empty text.
    QString modoServidor(const QString &K)
    {
        const QString srv = c.servidor + QLatin1Char(':');
        if (K == QLatin1String("B"))
            return srv + c.cbd + QStringLiteral("ARQ") + c.ano + SEP;
        if (K == QLatin1String("TD")) {
            const QString pasta = comSeparador(raiz(c.dirTabdef), W) + QStringLiteral("TABDEF") + W;
            cria(pasta, true);
            return pasta;
        }
        if (K == QLatin1String("TB"))
            return c.servidorTabdef + QLatin1Char(':') + comSeparador(c.cbdTabdef, SEP) + QStringLiteral("TABDEF") + SEP;
        if (K == QLatin1String("D"))
            return c.dir + arq(Y()) + W;
        if (K == QLatin1String("BK"))
            return c.cbd + arq(Y()) + SEP;
        if (K == QLatin1String("DF"))
            return c.dirFotos + QStringLiteral("FOTOS") + W;
        if (K == QLatin1String("BF"))
            return c.servidorFotos + QLatin1Char(':') + comFotos(c.cbf);
        if (K == QLatin1String("BKF"))
            return comFotos(c.cbf);
        if (K == QLatin1String("BKA"))
            return c.cbd + arq(Y() - 1) + SEP;
        if (K == QLatin1String("BKT"))
            return c.cbd + arq(Y()) + SEP + QStringLiteral("TEMP") + SEP;
        if (K == QLatin1String("BKAD")) {
            const QString pasta = c.dir + arq(Y()) + W + QStringLiteral("BCK") + W;
            cria(pasta, true);
            return pasta;
        }
        if (K == QLatin1String("BKAB")) {
            const int y = Y();
            // Created through the workstation's path, then returned under c.cbd. A failure here
            // raises, so the path is not returned.
            cria(c.dir + arq(y) + W + QStringLiteral("BCK") + W, true);
            return c.cbd + arq(y) + W + QStringLiteral("BCK") + W;
        }
        if (K == QLatin1String("AP"))
            return c.dir;
        if (K == QLatin1String("TPD")) {
            const QString pasta = c.dir + arq(Y()) + W + QStringLiteral("TEMP") + W;
            // Made without parents: the ARQ folder of the year must already exist, or the error is
            // raised, while BCK above creates it along the way.
            cria(pasta, false);
            return pasta;
        }
        if (K == QLatin1String("TPB")) {
            const int y = Y();
            cria(c.dir + arq(y) + W + QStringLiteral("TEMP") + W, false);
            return c.cbd + arq(y) + W + QStringLiteral("TEMP") + W;
        }
        if (K == QLatin1String("DE") || K == QLatin1String("DI")) {
            const QString pasta = c.dir + arq(Y()) + W + (K == QLatin1String("DE") ? QStringLiteral("EXPORTA") : QStringLiteral("IMPORTA")) + W;
            cria(pasta, true);
            return pasta;
        }
        if (K == QLatin1String("RTM")) {
            const QString pasta = c.dir + QStringLiteral("RTM") + W;
            cria(pasta, false);
            return pasta;
        }
        if (K == QLatin1String("EXE"))
            return comSeparador(raiz(c.dir), W);
        if (K.startsWith(QLatin1String("DA")))
            return c.dir + arq(Y() - cauda(K, 2, 1)) + W;
        if (K.startsWith(QLatin1String("BA")))
            return srv + c.cbd + arq(Y() - cauda(K, 2, 1)) + SEP;
        // The bare keys look one year ahead; followed by a number they look
        // that many years back.
        if (K.startsWith(QLatin1String("DS")) || K.startsWith(QLatin1String("BS"))) {
            // With year 2015, "DS" gives 2016, "DS2" gives 2013 and "DS0" gives 2015; temNumero is
            // what tells the first from the last, as n is 0 in both.
            bool temNumero = false;
            const int n = cauda(K, 2, 0, &temNumero);
            const int ano = temNumero ? Y() - n : Y() + 1;
            return K.startsWith(QLatin1Char('D')) ? c.dir + arq(ano) + W : srv + c.cbd + arq(ano) + SEP;
        }
        // The digit after B is the number of years back: B2A in 2015 gives ARQ2013.
        if (K.startsWith(QLatin1String("B2A")) || K.startsWith(QLatin1String("B3A")) || K.startsWith(QLatin1String("B4A")))
            return srv + c.cbd + arq(Y() - K.mid(1, 1).toInt()) + SEP;
        return {};
    }

    // Local mode has one base, c.cbd, so keys that differ in server mode share a path here: B, D
    // and BK give the same year folder. The base must end in a separator here too.
    QString modoLocal(const QString &K)
    {
        if (K == QLatin1String("B") || K == QLatin1String("D") || K == QLatin1String("BK"))
            return c.cbd + QStringLiteral("ARQ") + c.ano + W;
        if (K == QLatin1String("BKAD") || K == QLatin1String("BKAB")) {
            const QString pasta = c.cbd + arq(Y()) + W + QStringLiteral("BCK") + W;
            cria(pasta, true);
            return pasta;
        }
        if (K == QLatin1String("AP"))
            return c.cbd;
        if (K == QLatin1String("TPD") || K == QLatin1String("TPB")) {
            const QString pasta = c.cbd + arq(Y()) + W + QStringLiteral("TEMP") + W;
            cria(pasta, false);
            return pasta;
        }
        if (K == QLatin1String("DE") || K == QLatin1String("DI")) {
            const QString pasta = c.cbd + arq(Y()) + W + (K == QLatin1String("DE") ? QStringLiteral("EXPORTA") : QStringLiteral("IMPORTA")) + W;
            cria(pasta, true);
            return pasta;
        }
        if (K == QLatin1String("RTM")) {
            const QString pasta = c.cbd + QStringLiteral("RTM") + W;
            cria(pasta, false);
            return pasta;
        }
        if (K == QLatin1String("EXE"))
            return comSeparador(raiz(c.cbd), W);
        // "TD", "TB", "DF", "BF", "BKF", "DS", "BS", "BKA", "BKT" and any
        // other key give the TABDEF folder; the year keys below do not.
        if (K.startsWith(QLatin1String("DA")) || K.startsWith(QLatin1String("BA")))
            return c.cbd + arq(Y() - cauda(K, 2, 1)) + W;
        if (K.startsWith(QLatin1String("B2A")) || K.startsWith(QLatin1String("B3A")) || K.startsWith(QLatin1String("B4A")))
            return c.cbd + arq(Y() - K.mid(1, 1).toInt()) + W;
        return tdLocal();
    }

    const Ambiente &m_amb;
    const Config &c;
    const QString W;
    QString SEP;
    bool servidor = false;
};

} // namespace

namespace configuracao {

QString pastaPrograma(const Ambiente &amb)
{
    const QString &p = amb.pastaPrograma;
    // Either slash counts as an ending, whatever the platform.
    if (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')))
        return p;
    return p + QDir::separator();
}

// Reads the program folder's own copy. LocalizaIni calls this to decide which copy applies; going
// through iniEmUso there would recurse without end.
ArquivoIni iniDoPrograma(const Ambiente &amb)
{
    return ArquivoIni::carrega(LocalizaArquivoSemCaixa(pastaPrograma(amb), kIni));
}

// When no file is found the path is empty, which carrega turns into an empty configuration, so the
// defaults apply.
ArquivoIni iniEmUso(const Ambiente &amb)
{
    return ArquivoIni::carrega(LocalizaArquivoSemCaixa(LocalizaIni(amb, kIni, false), kIni));
}

} // namespace configuracao

// Returns a folder, not a file, and falls back to the program folder at each step that fails. The
// per-user folder is returned only when appData is set, TERMINAL_SERVICES is S and the file is
// found there.
QString LocalizaIni(const Ambiente &amb, const QString &arquivo, bool forcaCopia)
{
    const QString programa = configuracao::pastaPrograma(amb);

    const QString appData = amb.appData;
    if (appData.trimmed().isEmpty())
        return programa;
    const QString s = appData.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("\\");
    const QString pessoal = appData + s + QStringLiteral("Quorvane") + s + kRaiz + s;

    const QString ts = configuracao::iniDoPrograma(amb).valor(kSecao, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N"));
    // Blanks around the value are ignored but case is not: "s" leaves the program folder in use.
    if (ts.trimmed() != QLatin1String("S"))
        return programa;

    // The first use copies the file; later calls without forcaCopia find it and skip the copy.
    if (forcaCopia || LocalizaArquivoSemCaixa(pessoal, arquivo).isEmpty()) {
        const QString origem = LocalizaArquivoSemCaixa(programa, arquivo);
        if (!QDir().mkpath(pessoal) || origem.isEmpty())
            return programa;
        // Never over an existing file: QFile::copy refuses to overwrite.
        if (!QFile::copy(origem, pessoal + arquivo))
            return programa;
    }
    return LocalizaArquivoSemCaixa(pessoal, arquivo).isEmpty() ? programa : pessoal;
}

QString LeConfiguracao(const Ambiente &amb, const QString &chave, const QString &padrao)
{
    return configuracao::iniEmUso(amb).valor(kSecao, chave, padrao);
}

QString RetornaCaminho(const Ambiente &amb, const QString &chave)
{
    // A named local, because Resolvedor keeps a reference to it.
    const Config config(configuracao::iniEmUso(amb));
    Resolvedor r(amb, config);
    return r.resolve(chave);
}
