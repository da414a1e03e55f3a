/*
 * Loads the Firebird client library, hands out its master interface and turns engine statuses into
 * exceptions. mestre() keeps one interface per file name behind a mutex. An Estado carries the
 * status of a run of calls: verifica() goes to lanca() on an error, which reads the codes and text
 * through erroBruto() and picks the exception class by code.
 */
#include "data/ClienteFirebird.h"

#include "data/ErroComando.h"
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

// The error codes of a status vector ({isc_arg_gds, code, ...arguments...,
// isc_arg_end}); the operating system's error number, negated, after them.
QVector<qint64> codigosDe(const intptr_t *v)
{
    QVector<qint64> r;
    // Entries are pairs, except isc_arg_cstring, which has three parts. For example {isc_arg_gds,
    // isc_io_error, isc_arg_cstring, 5, text, isc_arg_unix, 2, isc_arg_end} gives isc_io_error and
    // -2.
    while (v && *v != isc_arg_end) {
        const intptr_t tipo = *v++;
        if (tipo == isc_arg_cstring) {
            v += 2;   // length, then the text
            continue;
        }
        if (tipo == isc_arg_gds)
            r.push_back(qint64(*v));
        else if (tipo == isc_arg_unix || tipo == isc_arg_win32)
            r.push_back(-qint64(*v));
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
    // Held through the load, so two threads asking for the same file load it once. A failure is
    // not remembered, and the next call tries again.
    QMutexLocker t(&trava);
    if (Firebird::IMaster *m = carregadas.value(arquivo))
        return m;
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

// m_w wraps m_status, so m_status must stay declared before it.
Estado::Estado(Firebird::IMaster *m) : m_mestre(m), m_status(m->getStatus()), m_w(m_status) {}

Estado::~Estado() { m_status->dispose(); }

void Estado::verifica()
{
    if (falhou())
        lanca();
}

ErroBanco Estado::erroBruto()
{
    const QVector<qint64> codigos = codigosDe(m_w.getErrors());
    const QString texto = textoDe(m_mestre, &m_w);
    // Clearing comes last, since both the codes and the text are read from this status.
    m_w.init();
    return ErroBanco(texto, codigos);
}

void Estado::lanca()
{
    const ErroBanco base = erroBruto();
    const QVector<qint64> &codigos = base.codigos();
    const QString texto = ExplicaErroComando(base);
    // Lock codes are tested first: an error that carries both a lock and a key code is raised as
    // ErroBloqueio.
    if (temCodigo(base, {isc_lock_conflict, isc_lock_timeout, isc_deadlock, isc_update_conflict}))
        throw ErroBloqueio(texto, codigos);
    if (temCodigo(base, {isc_unique_key_violation, isc_no_dup}))
        throw ErroChaveDuplicada(texto, codigos);
    throw ErroBanco(texto, codigos);
}

} // namespace ClienteFirebird
