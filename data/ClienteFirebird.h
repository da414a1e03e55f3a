#pragma once

#include "config/Erro.h"

#include <QString>
#include <firebird/Interface.h>

// The Firebird client library, reached through its own interface
// (firebird/Interface.h): the library is loaded once per file name and only
// its entry point, fb_get_master_interface, is looked up.
namespace ClienteFirebird {

// The master interface of the client library `biblioteca` (a file name or
// path; empty = the platform's default client). Raises ErroBanco with one
// Portuguese sentence naming the file when it cannot be loaded or is not a
// Firebird client.
Firebird::IMaster *mestre(const QString &biblioteca = {});

// The platform's default client library name.
QString bibliotecaPadrao();

// Whether the error carries one of the engine's codes (iberror.h), or an
// operating system's error number given negated (-ENOENT).
bool temCodigo(const ErroBanco &e, std::initializer_list<qint64> codigos);

// The status of the client's calls, in Firebird's own idiom: every call
// made through s() raises Firebird::FbException the moment it fails, so a
// failure never waits behind (and is never cleared by) the calls after it.
class Estado {
public:
    explicit Estado(Firebird::IMaster *m);
    ~Estado();
    Estado(const Estado &) = delete;
    Estado &operator=(const Estado &) = delete;

    Firebird::ThrowStatusWrapper *s() { return &m_w; }

private:
    Firebird::IStatus *m_status;
    Firebird::ThrowStatusWrapper m_w;
};

// The engine's failure as the program's error: ErroBloqueio,
// ErroChaveDuplicada or ErroBanco, each with the engine's codes, the name
// of the constraint or exception it reports and its text. A failure of the
// machine the engine runs on (no room for temporary files, a database
// flagged read-only) is said in Portuguese first, the engine's text after
// it (ExplicaErroComando).
[[noreturn]] void lanca(Firebird::IMaster *m, const Firebird::FbException &e);
// The engine's error as it came (codes, name and text): for a caller that
// explains it its own way.
ErroBanco erroBruto(Firebird::IMaster *m, const Firebird::FbException &e);

// Runs `chamadas`, a sequence of the client's calls made through the status
// wrapper it is given; the first call that fails ends it, raised as the
// program's error (lanca). Returns what `chamadas` returns.
template <typename F> decltype(auto) chama(Firebird::IMaster *m, F &&chamadas)
{
    Estado st(m);
    try {
        return chamadas(st.s());
    } catch (const Firebird::FbException &e) {
        lanca(m, e);
    }
}

// Runs a call whose failure the caller has an answer for (closing what a
// lost connection already ended: the object is then only released): false
// when it failed.
template <typename F> bool tenta(Firebird::IMaster *m, F &&chamada)
{
    Estado st(m);
    try {
        chamada(st.s());
        return true;
    } catch (const Firebird::FbException &) {
        return false;
    }
}

} // namespace ClienteFirebird

// Another transaction held the row past the wait (lock conflict, lock
// time-out, update conflict, deadlock).
class ErroBloqueio : public ErroBanco { using ErroBanco::ErroBanco; };

// A primary or unique key that already exists, committed or being inserted by
// another transaction.
class ErroChaveDuplicada : public ErroBanco { using ErroBanco::ErroBanco; };
