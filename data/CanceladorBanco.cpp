#include "data/CanceladorBanco.h"

#include "data/ClienteFirebird.h"
#include "data/ConexaoBanco.h"

#include <QMetaType>
#include <QSqlDriver>
#include <QVariant>

#include <ibase.h>

namespace {

using FnCancela = ISC_STATUS (*)(ISC_STATUS *, isc_db_handle *, ISC_USHORT);

FnCancela funcaoCancela()
{
    static const auto f = ClienteFirebird::funcao<FnCancela>("fb_cancel_operation");
    return f;
}

} // namespace

void CanceladorBanco::prende(const ConexaoBanco &conexao)
{
    const QVariant v = conexao.db().driver()->handle();
    QMutexLocker trava(&m_mutex);
    // Qt's driver hands the attachment handle over as its own type
    // (isc_db_handle, an unsigned int).
    if (v.isValid() && v.constData() && v.metaType().sizeOf() == int(sizeof(isc_db_handle))) {
        const isc_db_handle h = *static_cast<const isc_db_handle *>(v.constData());
        if (h && !m_handles.contains(h))
            m_handles.append(h);
    }
}

void CanceladorBanco::solta()
{
    QMutexLocker trava(&m_mutex);
    m_handles.clear();
}

bool CanceladorBanco::cancela()
{
    QMutexLocker trava(&m_mutex);   // the connections cannot close meanwhile
    const FnCancela f = funcaoCancela();
    if (m_handles.isEmpty() || !f)
        return false;
    for (isc_db_handle h : m_handles) {
        ISC_STATUS_ARRAY status;
        // A status "nothing to cancel" only means the statement ended meanwhile.
        f(status, &h, fb_cancel_raise);
    }
    return true;
}
