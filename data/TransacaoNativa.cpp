#include "data/TransacaoNativa.h"

#include "data/ClienteFirebird.h"
#include "data/ConexaoBanco.h"

#include <QByteArray>
#include <QSqlDriver>
#include <QVariant>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <ibase.h>
#include <iberror.h>
#include <memory>
#include <vector>

namespace {

// The client functions the transaction uses.
struct Cliente {
    using FnInicia = ISC_STATUS (*)(ISC_STATUS *, isc_tr_handle *, short, void *);
    using FnTermina = ISC_STATUS (*)(ISC_STATUS *, isc_tr_handle *);
    using FnExecuta = ISC_STATUS (*)(ISC_STATUS *, isc_db_handle *, isc_tr_handle *, unsigned short,
                                     const ISC_SCHAR *, unsigned short, const XSQLDA *);
    using FnInterpreta = ISC_LONG (*)(ISC_SCHAR *, unsigned int, const ISC_STATUS **);

    FnInicia inicia;
    FnTermina commit;
    FnTermina rollback;
    FnExecuta executa;
    FnInterpreta interpreta;

    Cliente()
        : inicia(ClienteFirebird::funcao<FnInicia>("isc_start_multiple")),
          commit(ClienteFirebird::funcao<FnTermina>("isc_commit_transaction")),
          rollback(ClienteFirebird::funcao<FnTermina>("isc_rollback_transaction")),
          executa(ClienteFirebird::funcao<FnExecuta>("isc_dsql_execute_immediate")),
          interpreta(ClienteFirebird::funcao<FnInterpreta>("fb_interpret"))
    {
    }
    bool completo() const { return inicia && commit && rollback && executa && interpreta; }
};

const Cliente &cliente()
{
    static const Cliente c;
    return c;
}

QByteArray tpbEscrita(int esperaSegundos)
{
    QByteArray t;
    t.append(char(isc_tpb_version3));
    t.append(char(isc_tpb_write));
    t.append(char(isc_tpb_read_committed));
    t.append(char(isc_tpb_rec_version));
    t.append(char(isc_tpb_wait));
    t.append(char(isc_tpb_lock_timeout));
    t.append(char(4));
    const quint32 s = quint32(qMax(1, esperaSegundos));
    for (int i = 0; i < 4; ++i)   // little-endian, as the client reads it
        t.append(char((s >> (8 * i)) & 0xFF));
    return t;
}

QString textoDe(const ISC_STATUS *status)
{
    QString texto;
    const ISC_STATUS *p = status;
    char linha[1024];
    while (cliente().interpreta(linha, sizeof linha, &p) > 0) {
        if (!texto.isEmpty())
            texto += QLatin1Char(' ');
        texto += QString::fromUtf8(linha).trimmed();
    }
    return texto.isEmpty() ? QStringLiteral("erro desconhecido do Firebird.") : texto;
}

// Whether the vector holds one of `codigos`.
bool contem(const ISC_STATUS *status, std::initializer_list<ISC_STATUS> codigos)
{
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        const ISC_STATUS tipo = *p++;
        const ISC_STATUS valor = *p++;
        if (tipo == isc_arg_gds && std::find(codigos.begin(), codigos.end(), valor) != codigos.end())
            return true;
        if (tipo == isc_arg_cstring)   // length, then the pointer
            ++p;
    }
    return false;
}

[[noreturn]] void falha(const ISC_STATUS *status)
{
    if (contem(status, {isc_lock_conflict, isc_lock_timeout, isc_deadlock, isc_update_conflict}))
        throw ErroBloqueio(textoDe(status));
    if (contem(status, {isc_unique_key_violation, isc_no_dup}))
        throw ErroChaveDuplicada(textoDe(status));
    throw ErroBanco(textoDe(status));
}

// The input parameters of one statement, as the client reads them.
class Parametros {
public:
    explicit Parametros(const QVariantList &valores)
        : m_dados(valores.size()), m_nulos(valores.size(), 0), m_inteiros(valores.size(), 0),
          m_da(static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(qMax<qsizetype>(1, valores.size())))))
    {
        m_da->version = SQLDA_VERSION1;
        m_da->sqln = m_da->sqld = short(valores.size());
        for (qsizetype i = 0; i < valores.size(); ++i) {
            const QVariant &v = valores.at(i);
            XSQLVAR &x = m_da->sqlvar[i];
            x.sqlind = &m_nulos[size_t(i)];
            const int tipo = v.metaType().id();
            if (v.isNull()) {
                m_nulos[size_t(i)] = -1;
                x.sqltype = SQL_TEXT + 1;
                x.sqldata = nullptr;
                x.sqllen = 0;
            } else if (tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::UInt) {
                m_inteiros[size_t(i)] = v.toLongLong();
                x.sqltype = SQL_INT64 + 1;
                x.sqllen = sizeof(ISC_INT64);
                x.sqldata = reinterpret_cast<ISC_SCHAR *>(&m_inteiros[size_t(i)]);
            } else {
                m_dados[size_t(i)] = v.toString().toUtf8();
                x.sqltype = SQL_TEXT + 1;
                x.sqlsubtype = 4;   // UTF8, the connection's character set
                x.sqllen = short(m_dados[size_t(i)].size());
                x.sqldata = m_dados[size_t(i)].data();
            }
        }
    }
    ~Parametros() { std::free(m_da); }
    Parametros(const Parametros &) = delete;
    Parametros &operator=(const Parametros &) = delete;
    const XSQLDA *da() const { return m_da->sqld > 0 ? m_da : nullptr; }

private:
    std::vector<QByteArray> m_dados;
    std::vector<short> m_nulos;
    std::vector<ISC_INT64> m_inteiros;
    XSQLDA *m_da;
};

} // namespace

TransacaoNativa::TransacaoNativa(const ConexaoBanco &conexao, int esperaSegundos)
{
    if (!cliente().completo())
        throw ErroBanco(QStringLiteral("Biblioteca cliente do Firebird sem as funções de transação."));
    const QVariant h = conexao.conectada() ? conexao.db().driver()->handle() : QVariant();
    // Qt's driver hands the attachment over as its own type (an unsigned int).
    if (!h.isValid() || !h.constData() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        throw ErroBanco(QStringLiteral("A conexão %1 não está aberta.").arg(conexao.nome()));
    isc_db_handle banco = *static_cast<const isc_db_handle *>(h.constData());
    const QByteArray tpb = tpbEscrita(esperaSegundos);
    ClienteFirebird::ElementoTeb teb{&banco, ISC_LONG(tpb.size()), tpb.constData()};
    ISC_STATUS_ARRAY status;
    isc_tr_handle transacao = 0;
    if (cliente().inicia(status, &transacao, 1, &teb))
        falha(status);
    m_banco = banco;
    m_transacao = transacao;
}

TransacaoNativa::~TransacaoNativa()
{
    rollback();
}

void TransacaoNativa::executa(const QString &sql, const QVariantList &parametros)
{
    if (!m_transacao)
        throw ErroBanco(QStringLiteral("Transação já encerrada."));
    const Parametros p(parametros);
    const QByteArray texto = sql.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle banco = m_banco;
    isc_tr_handle transacao = m_transacao;
    if (cliente().executa(status, &banco, &transacao, 0, texto.constData(), SQL_DIALECT_V6, p.da()))
        falha(status);
}

void TransacaoNativa::commit()
{
    if (!m_transacao)
        throw ErroBanco(QStringLiteral("Transação já encerrada."));
    ISC_STATUS_ARRAY status;
    isc_tr_handle transacao = m_transacao;
    if (cliente().commit(status, &transacao))
        falha(status);   // still open: the caller rolls it back
    m_transacao = 0;
}

void TransacaoNativa::rollback()
{
    if (!m_transacao)
        return;
    ISC_STATUS_ARRAY status;
    isc_tr_handle transacao = m_transacao;
    m_transacao = 0;
    if (cliente().rollback(status, &transacao))
        return;   // a lost connection: the server has ended it with the attachment
}
