/*
 * Takes the program through its start: name and version for Qt, the checks before the main window
 * is used, and that window's caption. PassoExibicao runs the checks in a fixed order: connect,
 * read the client row, check the script, then fill in the histories. Failure in the first three
 * returns false, while an Erro in the history step is reported and start-up continues. The steps
 * share the TDM's connection, and ImportaHistoricos changes DESHIS under the guard of
 * TransacaoEscopo.
 */
#include "shell/Inicio.h"

#include "app/VerificacoesIniciais.h"
#include "config/Configuracao.h"
#include "config/Erro.h"
#include "config/Mensagens.h"
#include "data/BaseDados.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPair>

#ifndef TCMPA_VERSION
#error "TCMPA_VERSION must be defined by the build"
#endif

QString VersaoExe()
{
    // The macro has to expand to a quoted string, because QStringLiteral builds its text at
    // compile time.
    return QStringLiteral(TCMPA_VERSION);
}

void NomeiaAplicacao()
{
    QCoreApplication::setApplicationName(QStringLiteral("tcmpa"));
    QCoreApplication::setApplicationVersion(VersaoExe());
}

namespace {

// The missing-file message in VerificaHistoricos spells this name out again, so a change of name
// has to be made in both places.
const QString ArquivoHistoricos = QStringLiteral("TCMPA_HISTO.XML");

// Rolls the transaction back unless commit() ran, so no early return or
// exception leaves it open. A transaction that was already open belongs to
// someone else and is left alone.
class TransacaoEscopo {
public:
    // Ownership is settled before anything is begun; asked after iniciaTransacao(), emTransacao()
    // could no longer tell an inherited transaction from an own one.
    explicit TransacaoEscopo(ConexaoBanco &c) : m_conexao(c), m_dona(!c.emTransacao())
    {
        if (m_dona)
            m_conexao.iniciaTransacao();
    }
    ~TransacaoEscopo()
    {
        if (m_dona && m_conexao.emTransacao())
            m_conexao.rollback();
    }
    void commit()
    {
        // Inside a caller's transaction this does nothing: the changes stay pending until the
        // caller ends it.
        if (m_dona)
            m_conexao.commit();
    }
    // A copy would carry the same ownership flag, and two destructors would try to end one
    // transaction.
    TransacaoEscopo(const TransacaoEscopo &) = delete;
    TransacaoEscopo &operator=(const TransacaoEscopo &) = delete;

private:
    ConexaoBanco &m_conexao;
    bool m_dona;
};

} // namespace

void ImportaHistoricos(TDM &dm, const QString &arquivoXml)
{
    // Read and check the whole packet before touching the table.
    dm.CdsXML.close();
    LeituraXml leitura;
    leitura.limiteBytes = LeituraXml::LimiteHistoricos;
    dm.CdsXML.loadFromFile(arquivoXml, leitura);
    QList<QPair<qlonglong, QString>> linhas;
    for (dm.CdsXML.first(); !dm.CdsXML.eof(); dm.CdsXML.next()) {
        const QString codigo = dm.CdsXML.asString(QStringLiteral("CODIGO")).trimmed();
        bool ok = false;
        // An empty code, letters or a number too large all leave ok false, and one such row stops
        // the whole import: "11000" passes, "11A" throws.
        const qlonglong histo = codigo.toLongLong(&ok);
        if (!ok)
            throw ErroConversao(QStringLiteral("'%1' não é um código de histórico válido (arquivo %2).")
                                    .arg(codigo, QFileInfo(arquivoXml).fileName()));
        linhas.append({histo, dm.CdsXML.asString(QStringLiteral("DESCRICAO"))});
    }
    dm.CdsXML.close();

    TransacaoEscopo transacao(dm.Conexao);
    dm.Conexao.executa(QStringLiteral("DELETE FROM DESHIS WHERE HISTO >= 11000"));
    for (const auto &l : linhas)
        dm.Conexao.executa(QStringLiteral("INSERT INTO DESHIS (HISTO, PRODU) VALUES (?, ?)"),
                           {QVariant(l.first), QVariant(l.second)});
    // Reached only after the last insert. If an insert throws, the destructor takes back the
    // DELETE too, provided the transaction was begun here.
    transacao.commit();
    // Anyone holding the histories in memory reads them again.
    dm.CdsHisto.close();
}

void VerificaHistoricos(TDM &dm, ServicoMensagens &msg, const FabricaAviso &aviso)
{
    try {
        const ConsultaLocal historico(dm, QStringLiteral("CdsHistorico11000"),
                                      QStringLiteral("SELECT * FROM DESHIS WHERE HISTO = 11000"));
        // Row 11000 stands for the whole set: when it exists nothing is imported, even if higher
        // codes are missing.
        if (!historico.isEmpty())
            return;
        const QString arquivo = RetornaCaminho(dm.ambiente(), QStringLiteral("TD")) + ArquivoHistoricos;
        if (!QFileInfo::exists(arquivo)) {
            msg.mostra(QStringLiteral("Arquivo \"TCMPA_HISTO.XML\" na pasta TABDEF!!!"));
            return;
        }
        {
            // The notice is gone before the catch below shows its message, whether the block ends
            // normally or by an exception. Without a factory the pointer is simply null.
            std::unique_ptr<QObject> espera = aviso ? aviso() : nullptr;
            ImportaHistoricos(dm, arquivo);
        }
    } catch (const Erro &e) {
        msg.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
    }
}

bool PassoExibicao(TDM &dm, ServicoMensagens &msg, DadosCliente &cliente, const FabricaAviso &aviso)
{
    if (!ConectaBase(dm, msg))
        return false;
    try {
        {
            // The inner block destroys the query object before VerificaScript starts its own work.
            const ConsultaLocal cadcli(dm, QStringLiteral("CdsCadcli"), QStringLiteral("select clnt1,mexer from cadcli"));
            cliente.nome = cadcli.asString(QStringLiteral("clnt1"));
            cliente.exercicio = cadcli.asString(QStringLiteral("mexer"));
        }
        if (!VerificaScript(dm, msg))
            return false;
    } catch (const Erro &e) {
        // Without the client row or the script number the database cannot be
        // vouched for: report and end, as for a refused script.
        msg.mostra(e.mensagem(), QStringLiteral("Erro"), Icone::Erro);
        dm.Conexao.fecha();
        return false;
    }
    // Outside the try, since it catches Erro itself and its outcome does not change the result.
    VerificaHistoricos(dm, msg, aviso);
    return true;
}

QString TituloJanelaPrincipal(const QString &pastaPrograma)
{
    const QString versao = QStringLiteral(" - Versão: ") + VersaoExe();
    const QFileInfo companheiro(QDir(pastaPrograma).filePath(QStringLiteral("TXGEN81.EXE")));
    if (!companheiro.exists())
        return QStringLiteral("ZORB 8.0 - MÓDULO TCM/PA") + versao;
    const QDateTime quando = companheiro.lastModified();
    QString data = quando.date().toString(QStringLiteral("dd/MM/yyyy"));
    // The comparison includes milliseconds: 14:30:05 is appended, exact midnight is not, and half
    // a second past midnight still prints 00:00:00.
    if (quando.time() != QTime(0, 0))
        data += QLatin1Char(' ') + quando.time().toString(QStringLiteral("HH:mm:ss"));
    return QStringLiteral("ZORB 8.0 - MÓDULO TCM/PA - Atualizado dia ") + data + versao;
}
