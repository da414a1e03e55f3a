/*
 * Holds one attachment to a Firebird database from opening to closing, together with its explicit
 * transaction. abre() and reabre() both end in anexa(), which attaches and may start that
 * transaction; fecha() undoes it in the order statements, transactions, attachment. The sets
 * guarded by m_trava list what lives on the connection without owning it, so that closing can end
 * objects held elsewhere. executa() and consulta() wrap a short-lived ComandoBanco for callers
 * that need no cursor.
 */
#include "data/ConexaoBanco.h"

#include "config/Erro.h"
#include "data/ClienteFirebird.h"
#include "data/ComandoBanco.h"
#include "data/ConexaoPerdida.h"
#include "data/ErroAbertura.h"
#include "data/TransacaoBanco.h"

#include <chrono>
#include <future>
#include <vector>

using ClienteFirebird::Estado;

ConexaoBanco::ConexaoBanco(const QString &nome) : m_nome(nome) {}

ConexaoBanco::~ConexaoBanco()
{
    fecha();
}

// User, password, role and the character set the text travels in (UTF-8;
// the database keeps its own, WIN1252).
QByteArray ConexaoBanco::parametrosConexao() const
{
    return ClienteFirebird::chama(m_mestre, [&](Firebird::ThrowStatusWrapper *s) {
        Firebird::IXpbBuilder *dpb =
            m_mestre->getUtilInterface()->getXpbBuilder(s, Firebird::IXpbBuilder::DPB, nullptr, 0);
        // The builder is freed with dispose(), also when one of the inserts raises.
        struct Descarta {
            Firebird::IXpbBuilder *b;
            ~Descarta() { b->dispose(); }
        } descarta{dpb};
        dpb->insertString(s, isc_dpb_user_name, usuario.toUtf8().constData());
        dpb->insertString(s, isc_dpb_password, senha.toUtf8().constData());
        dpb->insertString(s, isc_dpb_lc_ctype, "UTF8");
        dpb->insertString(s, isc_dpb_sql_role_name, "RoleName");
        dpb->insertInt(s, isc_dpb_sql_dialect, SQL_DIALECT_V6);
        const unsigned char *buffer = dpb->getBuffer(s);
        // The buffer belongs to the builder, so its bytes are copied before the builder goes.
        return QByteArray(reinterpret_cast<const char *>(buffer), int(dpb->getBufferLength(s)));
    });
}

void ConexaoBanco::abre()
{
    if (antesDeConectar && !m_reabrindo)
        antesDeConectar(*this);
    // Tested after the hook, which receives the connection and could open it; attaching twice
    // would lose the first attachment.
    if (conectada())
        return;
    anexa();
}

void ConexaoBanco::reabre()
{
    fechaLadoALado({this});
    // Set after the close, because fecha() clears it. A failed anexa() leaves it set, and the next
    // abre() then skips the hook.
    m_reabrindo = true;
    anexa();
}

void ConexaoBanco::anexa()
{
    // Comes first: parametrosConexao() builds its block through m_mestre.
    m_mestre = ClienteFirebird::mestre(biblioteca);
    const QByteArray dpb = parametrosConexao();
    Estado st(m_mestre);
    Firebird::IProvider *provedor = m_mestre->getDispatcher();
    try {
        m_anexo = provedor->attachDatabase(st.s(), banco.toUtf8().constData(), unsigned(dpb.size()),
                                           reinterpret_cast<const unsigned char *>(dpb.constData()));
    } catch (const Firebird::FbException &f) {
        provedor->release();
        m_anexo = nullptr;
        const ErroBanco e = ClienteFirebird::erroBruto(m_mestre, f);
        // The text is replaced by an explanation, while the codes and object stay for callers that
        // test them.
        throw ErroBanco(ExplicaErroAbertura(banco, e), e.codigos(), e.objeto());
    }
    provedor->release();
    m_reabrindo = false;
    // m_anexo is already set here; otherwise iniciaTransacao() would find no connection and call
    // abre() again.
    if (transacaoAoAbrir)
        iniciaTransacao(*transacaoAoAbrir);
}

void ConexaoBanco::fecha()
{
    m_reabrindo = false;
    if (!m_anexo)
        return;
    // Works on a copy taken under the lock: encerra() calls desregistra(), which takes the same
    // non-recursive mutex and changes the set.
    QList<ComandoBanco *> comandos;
    {
        QMutexLocker t(&m_trava);
        comandos = m_comandos.values();
    }
    for (ComandoBanco *c : comandos)
        c->encerra();
    m_transacao.reset();
    QList<TransacaoBanco *> transacoes;
    {
        QMutexLocker t(&m_trava);
        // Listed this late because the steps above destroy transactions, and an earlier copy could
        // hold dangling pointers.
        transacoes = m_transacoes.values();
    }
    for (TransacaoBanco *t : transacoes)
        t->encerraPorFechamento();
    Firebird::IAttachment *a = m_anexo;
    m_anexo = nullptr;
    if (!ClienteFirebird::tenta(m_mestre, [&](Firebird::ThrowStatusWrapper *s) { a->detach(s); }))
        a->release();   // the server dropped it already
}

void ConexaoBanco::fechaLadoALado(const QList<ConexaoBanco *> &conexoes, int prazoMs)
{
    struct Fechamento {
        Firebird::IAttachment *anexo;   // held (addRef) while the close may still need cutting
        Firebird::IMaster *mestre;
        std::future<void> feito;
    };
    std::vector<Fechamento> fechando;
    for (ConexaoBanco *c : conexoes) {
        if (!c->conectada())
            continue;
        Firebird::IAttachment *a = c->anexo();
        // fecha() gives up its reference on the other thread; this one keeps the attachment valid
        // for cancelOperation().
        a->addRef();
        fechando.push_back({a, c->mestre(), std::async(std::launch::async, [c] { c->fecha(); })});
    }
    // One deadline for all: three stuck connections at 10000 ms are cut after about 10 seconds,
    // not 30.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(prazoMs);
    for (Fechamento &f : fechando) {
        if (f.feito.wait_until(limite) != std::future_status::ready) {
            // Nothing to cut: the close ended meanwhile.
            ClienteFirebird::tenta(f.mestre, [&](Firebird::ThrowStatusWrapper *s) {
                f.anexo->cancelOperation(s, fb_cancel_abort);
            });
        }
        // Waits even after the cut, since the thread still uses the connection object.
        f.feito.wait();
        f.anexo->release();
    }
}

bool ConexaoBanco::conectada() const { return m_anexo != nullptr; }

bool ConexaoBanco::emTransacao() const { return m_transacao != nullptr; }

void ConexaoBanco::iniciaTransacao(Isolamento isolamento)
{
    // A transaction already open is kept, with the isolation it began with.
    if (m_transacao)
        return;
    if (!conectada())
        abre();
    RepeteSePerdida(*this, [&] {
        if (!m_transacao)   // reopening starts the one set to start on opening
            m_transacao = std::make_unique<TransacaoBanco>(*this, isolamento);
    });
}

void ConexaoBanco::commit()
{
    if (!m_transacao)
        return;
    // Taken out first, so emTransacao() is false even when the commit raises.
    std::unique_ptr<TransacaoBanco> t = std::move(m_transacao);
    t->commit();
}

void ConexaoBanco::rollback()
{
    m_transacao.reset();
}

int ConexaoBanco::executa(const QString &sql, const QVariantList &parametros)
{
    ComandoBanco c(*this, sql, parametros);
    c.executa();
    return int(c.afetadas());
}

QVector<QVariantList> ConexaoBanco::consulta(const QString &sql, const QVariantList &parametros)
{
    ComandoBanco c(*this, sql, parametros);
    c.executa();
    QVector<QVariantList> linhas;
    while (c.proxima()) {
        QVariantList l;
        // Values are read inside the loop: the proxima() that finds the end commits the
        // statement's own transaction, after which its blobs cannot be opened.
        for (int i = 0; i < c.colunas(); ++i)
            l << c.valor(i);
        linhas.push_back(l);
    }
    return linhas;
}

void ConexaoBanco::registra(ComandoBanco *c)
{
    QMutexLocker t(&m_trava);
    m_comandos.insert(c);
}

void ConexaoBanco::desregistra(ComandoBanco *c)
{
    QMutexLocker t(&m_trava);
    m_comandos.remove(c);
}

void ConexaoBanco::registra(TransacaoBanco *t)
{
    QMutexLocker tr(&m_trava);
    m_transacoes.insert(t);
}

void ConexaoBanco::desregistra(TransacaoBanco *t)
{
    QMutexLocker tr(&m_trava);
    m_transacoes.remove(t);
}
