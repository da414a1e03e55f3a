/*
 * Holds counted references to open Firebird attachments so another thread can interrupt their
 * work; one mutex guards the list, so binding, releasing and cancelling never overlap.
 */
#include "data/CanceladorBanco.h"

#include "data/ClienteFirebird.h"
#include "data/ConexaoBanco.h"

CanceladorBanco::~CanceladorBanco()
{
    solta();
}

void CanceladorBanco::prende(const ConexaoBanco &conexao)
{
    Firebird::IAttachment *a = conexao.anexo();
    if (!a)
        return;
    QMutexLocker trava(&m_mutex);
    // Binding the same attachment twice takes one reference, matching the single release in
    // solta().
    if (m_anexos.contains(a))
        return;
    a->addRef();
    m_mestre = conexao.mestre();
    m_anexos.append(a);
}

void CanceladorBanco::solta()
{
    // Waits out a cancel in progress, which could otherwise use an attachment already released.
    QMutexLocker trava(&m_mutex);
    for (Firebird::IAttachment *a : m_anexos)
        a->release();
    m_anexos.clear();
}

bool CanceladorBanco::cancela()
{
    QMutexLocker trava(&m_mutex);
    if (m_anexos.isEmpty())
        return false;
    for (Firebird::IAttachment *a : m_anexos) {
        // A status "nothing to cancel" only means the statement ended meanwhile.
        ClienteFirebird::tenta(m_mestre, [&](Firebird::ThrowStatusWrapper *s) { a->cancelOperation(s, fb_cancel_raise); });
    }
    return true;
}

void CanceladorBanco::corta()
{
    QMutexLocker trava(&m_mutex);
    if (m_anexos.isEmpty())
        return;
    // Aborted attachments stay listed: solta() still has to release their references.
    for (Firebird::IAttachment *a : m_anexos) {
        // Nothing to cut: the connection ended meanwhile.
        ClienteFirebird::tenta(m_mestre, [&](Firebird::ThrowStatusWrapper *s) { a->cancelOperation(s, fb_cancel_abort); });
    }
}
