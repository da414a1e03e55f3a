#pragma once

#include "config/Configuracao.h"
#include "data/ConexaoBanco.h"
#include "data/Dataset.h"

#include <memory>

class ServicoMensagens;

// The data module: the one place that owns the three connections and every
// dataset that more than one part of the program uses. One instance per
// process (DM), created before any window; no connection opens on creation.
class TDM {
public:
    TDM(const Ambiente &ambiente, ServicoMensagens &mensagens);
    ~TDM();

    const Ambiente &ambiente() const { return m_ambiente; }
    ServicoMensagens &mensagens() { return m_mensagens; }

    // Connections; their before-connect steps are set up by the constructor.
    ConexaoBanco Conexao{QStringLiteral("Conexao")};
    ConexaoBanco cxPCASP{QStringLiteral("cxPCASP")};
    ConexaoBanco CxTce{QStringLiteral("CxTce")};

    // General dataset (text set by the caller).
    Dataset QrCliente{QStringLiteral("QrCliente")};
    Dataset CdsCliente{QStringLiteral("CdsCliente")};
    Dataset CdsHisto{QStringLiteral("CdsHisto")};
    Dataset CdsXML{QStringLiteral("CdsXML")};
    // Bids and commitment classification (data/TabelasLicitacao.h,
    // data/TabelasEmpenho.h).
    Dataset CdsLicitacao{QStringLiteral("CdsLicitacao")};
    Dataset CdsDespes{QStringLiteral("CdsDespes")};
    // Court codes of the entities and budget units (data/TabelasParametros.h).
    Dataset CdsEntidade{QStringLiteral("CdsEntidade")};
    Dataset CdsUnidOrc{QStringLiteral("CdsUnidOrc")};
    // Lookup caches of the account and event mapping (kept for the process).
    Dataset CdsEv{QStringLiteral("CdsEv")};
    Dataset CdsCorrelacao{QStringLiteral("CdsCorrelacao")};
    Dataset QRBalcoRec{QStringLiteral("QRBalcoRec")};


    // Idiom 1: close, set the text, open.
    void consulta(Dataset &ds, const QString &sql, const QVariantList &parametros = {});
    // Idiom 3: statement through `SQL` (commits on its own).
    int executaSQL(const QString &sql, const QVariantList &parametros = {});
    // Idiom 4, save of a maintenance form: inside a transaction of its own on
    // the table's connection (read committed, waiting on locks), post the
    // pending row and apply the change log; false after a roll back when any
    // row was not written (the log keeps every change for the next save; a
    // row another workstation changed meanwhile is in ds.conflitos()).
    // Database errors roll back and raise.
    bool salva(Dataset &ds);
    // Idiom 5, cancel: drops the pending row and the logged changes, rolls
    // back an open transaction and reads the table again.
    void cancela(Dataset &ds);

private:
    Ambiente m_ambiente;
    ServicoMensagens &m_mensagens;
};

// A dataset of one step's own on the accounting database (Conexao): the rows
// it reads are no other step's to see, and nothing another step left in a
// shared dataset reaches it. The second form runs its statement at once
// (TDM::consulta: values bound); both can query again through TDM::consulta.
// Raises ErroBanco.
class ConsultaLocal : public Dataset {
public:
    ConsultaLocal(TDM &dm, const QString &nome);
    ConsultaLocal(TDM &dm, const QString &nome, const QString &sql, const QVariantList &parametros = {});
};
