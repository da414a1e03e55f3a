#include "data/ClienteFirebird.h"

#include "data/ErroComando.h"
#include "data/MotorEmbutido.h"
#include "platform/BibliotecaDinamica.h"

#include <QHash>
#include <QMutex>
#include <iberror.h>

namespace ClienteFirebird {

namespace {

using FnMestre = Firebird::IMaster *(*)();

QString textoDe(Firebird::IMaster *m, Firebird::IStatus *s)
{
    char texto[2048];
    const unsigned n = m->getUtilInterface()->formatStatus(texto, sizeof texto - 1, s);
    // The cap keeps the terminator inside the buffer whatever length formatStatus reports.
    texto[qMin<unsigned>(n, sizeof texto - 1)] = '\0';
    const QString r = QString::fromUtf8(texto).trimmed();
    return r.isEmpty() ? QStringLiteral("erro desconhecido do Firebird.") : r;
}

// A name in a status vector's string argument; the engine quotes it in
// newer versions ("PK_X"), not in Firebird 3.
QString nomeDe(const char *texto)
{
    QString n = QString::fromUtf8(texto).trimmed();
    if (n.size() >= 2 && n.startsWith(QLatin1Char('"')) && n.endsWith(QLatin1Char('"')))
        n = n.mid(1, n.size() - 2);
    return n;
}

// The error codes of a status vector ({isc_arg_gds, code, ...arguments...,
// isc_arg_end}); the operating system's error number, negated, after them.
// `objeto` gets the first name the vector gives to a violated constraint
// (the first argument of a key, foreign key or check violation) or to a
// user exception (the text argument right after its number).
QVector<qint64> codigosDe(const intptr_t *v, QString *objeto)
{
    QVector<qint64> r;
    bool nomeia = false;   // the next text argument names the object
    while (v && *v != isc_arg_end) {
        const intptr_t tipo = *v++;
        if (tipo == isc_arg_cstring) {
            v += 2;   // length, then the text
            continue;
        }
        if (tipo == isc_arg_gds) {
            const qint64 codigo = qint64(*v);
            r.push_back(codigo);
            if (objeto->isEmpty())
                nomeia = codigo == isc_unique_key_violation || codigo == isc_foreign_key
                    || codigo == isc_check_constraint || (codigo == isc_random && r.contains(isc_except));
        } else if (tipo == isc_arg_string && nomeia) {
            *objeto = nomeDe(reinterpret_cast<const char *>(*v));
            nomeia = false;
        } else if (tipo == isc_arg_unix || tipo == isc_arg_win32) {
            r.push_back(-qint64(*v));
        }
        ++v;
    }
    return r;
}

} // namespace

QString bibliotecaPadrao()
{
    return BibliotecaDinamica::clienteFirebirdPadrao();
}

Firebird::IMaster *mestre(const QString &biblioteca)
{
    static QMutex trava;
    static QHash<QString, Firebird::IMaster *> carregadas;
    const QString arquivo = biblioteca.trimmed().isEmpty() ? bibliotecaPadrao() : biblioteca.trimmed();
    QMutexLocker t(&trava);
    if (Firebird::IMaster *m = carregadas.value(arquivo))
        return m;
    // The system's own client carries the embedded engine: its mode is read
    // once, when the library first loads.
    if (arquivo == bibliotecaPadrao())
        MotorEmbutido::prepara();
    QString motivo;
    void *h = BibliotecaDinamica::abre(arquivo, &motivo);
    if (!h)
        throw ErroBanco(QStringLiteral("A biblioteca cliente do Firebird %1 não pôde ser carregada: verifique a "
                                       "chave DLL do ZORB.INI e a instalação do Firebird.\r\rDetalhe: %2")
                            .arg(arquivo, motivo));
    const auto f = reinterpret_cast<FnMestre>(BibliotecaDinamica::simbolo(h, "fb_get_master_interface"));
    Firebird::IMaster *m = f ? f() : nullptr;
    if (!m) {
        BibliotecaDinamica::fecha(h);
        throw ErroBanco(QStringLiteral("O arquivo %1 não é uma biblioteca cliente do Firebird 3 ou mais nova: "
                                       "verifique a chave DLL do ZORB.INI.")
                            .arg(arquivo));
    }
    carregadas.insert(arquivo, m);   // stays loaded for the life of the process
    return m;
}

bool temCodigo(const ErroBanco &e, std::initializer_list<qint64> codigos)
{
    for (qint64 c : codigos)
        if (e.tem(c))
            return true;
    return false;
}

Estado::Estado(Firebird::IMaster *m) : m_status(m->getStatus()), m_w(m_status) {}

Estado::~Estado() { m_status->dispose(); }

ErroBanco erroBruto(Firebird::IMaster *m, const Firebird::FbException &e)
{
    Firebird::IStatus *status = e.getStatus();
    QString objeto;
    const QVector<qint64> codigos = codigosDe(status->getErrors(), &objeto);
    return ErroBanco(textoDe(m, status), codigos, objeto);
}

void lanca(Firebird::IMaster *m, const Firebird::FbException &e)
{
    const ErroBanco base = erroBruto(m, e);
    const QString texto = ExplicaErroComando(base);
    if (temCodigo(base, {isc_lock_conflict, isc_lock_timeout, isc_deadlock, isc_update_conflict}))
        throw ErroBloqueio(texto, base.codigos(), base.objeto());
    if (temCodigo(base, {isc_unique_key_violation, isc_no_dup}))
        throw ErroChaveDuplicada(texto, base.codigos(), base.objeto());
    throw ErroBanco(texto, base.codigos(), base.objeto());
}

} // namespace ClienteFirebird
