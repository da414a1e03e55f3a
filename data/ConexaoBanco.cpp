#include "data/ConexaoBanco.h"

#include "config/Erro.h"
#include "data/ErroAbertura.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
QString mensagemDe(const QSqlError &e)
{
    QString texto = e.databaseText().trimmed();
    if (texto.isEmpty())
        texto = e.text().trimmed();
    return texto;
}
} // namespace

ConexaoBanco::ConexaoBanco(const QString &nome) : m_nome(nome) {}

ConexaoBanco::~ConexaoBanco()
{
    fecha();
    if (QSqlDatabase::contains(m_nome))
        QSqlDatabase::removeDatabase(m_nome);
}

void ConexaoBanco::abre()
{
    if (antesDeConectar)
        antesDeConectar(*this);
    if (conectada())
        return;
    QSqlDatabase db = QSqlDatabase::contains(m_nome) ? QSqlDatabase::database(m_nome, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_nome);
    if (!db.isValid())
        throw ErroBanco(QStringLiteral("Driver QIBASE do Qt indisponível (instale libqt6sql6-ibase)."));
    db.setDatabaseName(banco);
    db.setUserName(usuario);
    db.setPassword(senha);
    // Text travels as UTF-8 between client and server; the database keeps
    // its own character set (WIN1252).
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8;ISC_DPB_SQL_ROLE_NAME=RoleName"));
    if (!db.open())
        throw ErroBanco(ExplicaErroAbertura(banco, mensagemDe(db.lastError())));
    m_transacao = false;
    if (transacaoAoAbrir)
        iniciaTransacao(*transacaoAoAbrir);
}

void ConexaoBanco::fecha()
{
    if (!QSqlDatabase::contains(m_nome))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_nome, false);
    if (db.isOpen()) {
        if (m_transacao)
            db.rollback();
        db.close();
    }
    m_transacao = false;
}

bool ConexaoBanco::conectada() const
{
    return QSqlDatabase::contains(m_nome) && QSqlDatabase::database(m_nome, false).isOpen();
}

QSqlDatabase ConexaoBanco::db() const
{
    return QSqlDatabase::database(m_nome, false);
}

bool ConexaoBanco::emTransacao() const { return m_transacao; }

void ConexaoBanco::iniciaTransacao(Isolamento isolamento)
{
    if (m_transacao)
        return;
    QSqlDatabase d = db();
    ParametrosTransacao::Proxima parametros(isolamento);
    if (!d.transaction())
        throw ErroBanco(mensagemDe(d.lastError()));
    m_transacao = true;
    if (!parametros.usado()) {
        rollback();
        throw ErroBanco(QStringLiteral("A transação não pôde ser iniciada com o isolamento pedido "
                                       "(programa compilado sem exportar seus símbolos)."));
    }
}

void ConexaoBanco::commit()
{
    if (!m_transacao)
        return;
    QSqlDatabase d = db();
    m_transacao = false;
    if (!d.commit())
        throw ErroBanco(mensagemDe(d.lastError()));
}

void ConexaoBanco::rollback()
{
    if (!m_transacao)
        return;
    m_transacao = false;
    db().rollback();
}

int ConexaoBanco::executa(const QString &sql, const QVariantList &parametros)
{
    QSqlQuery q(db());
    if (!q.prepare(sql))
        throw ErroBanco(mensagemDe(q.lastError()));
    for (const QVariant &v : parametros)
        q.addBindValue(v);
    if (!q.exec())
        throw ErroBanco(mensagemDe(q.lastError()));
    return q.numRowsAffected();
}
