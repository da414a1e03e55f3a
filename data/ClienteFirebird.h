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

// A status of one call sequence; verifica() raises what the engine reported.
class Estado {
public:
    explicit Estado(Firebird::IMaster *m);
    ~Estado();
    Estado(const Estado &) = delete;
    Estado &operator=(const Estado &) = delete;

    Firebird::CheckStatusWrapper *s() { return &m_w; }
    bool falhou() const { return (m_w.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    // Raises the engine's error (ErroBloqueio, ErroChaveDuplicada or
    // ErroBanco, each with the engine's codes and text) when the last call
    // failed. A failure of the machine the engine runs on (no room for
    // temporary files, a database flagged read-only) is said in Portuguese
    // first, the engine's text after it (ExplicaErroComando).
    void verifica();
    [[noreturn]] void lanca();
    // The engine's error of the last call as it came (codes and text), and
    // the status cleared: for a caller that explains it its own way.
    ErroBanco erroBruto();
    void limpa() { m_w.init(); }

private:
    Firebird::IMaster *m_mestre;
    Firebird::IStatus *m_status;
    Firebird::CheckStatusWrapper m_w;
};

} // namespace ClienteFirebird

// Another transaction held the row past the wait (lock conflict, lock
// time-out, update conflict, deadlock).
class ErroBloqueio : public ErroBanco { using ErroBanco::ErroBanco; };

// A primary or unique key that already exists, committed or being inserted by
// another transaction.
class ErroChaveDuplicada : public ErroBanco { using ErroBanco::ErroBanco; };
