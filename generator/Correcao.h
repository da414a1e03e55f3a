#pragma once

#include <QString>
#include <QStringList>

// The parameter a data problem of the period file comes from. A pending item
// and a log entry of the run that name the same rule and key are the same
// problem; the window opens the form that fixes it on the row of the key.
enum class RegraPendencia {
    Nenhuma,
    CodigoMunicipio,   // COD_MUNIC of CADCLI empty
    CodigoEntidade,    // an entity with allocation lines and no court code, or one the organ list lacks
    Ordenador,         // an entity with entries and no authorising officer for the period
    Contador,          // ... and no accountant
    UfSignatario,      // a signatory of record 010 with an empty UF
    HistoricoEmpenho,  // a commitment with entries and no court history code
    FonteRecurso,      // an allocation whose source of funds the court refuses, or FONCODIGO lacks
    Licitacao,         // a commitment whose bid number names no bid kept here
    EventoEmpenho,     // a commitment with entries whose court event TCE.FDB does not hold for the year
};

// The forms that fix a rule, as the main window names its buttons.
enum class FormularioCorrecao { Nenhum, Municipio, Entidades, Relaciona, Cargos, Licitacoes, Empenho };

FormularioCorrecao FormularioDe(RegraPendencia regra);
// Caption of the form ("Cód.Municipio", "Entidades"...); empty for Nenhum.
QString NomeFormulario(FormularioCorrecao formulario);
// How the user reaches the form from the main window: the group of the
// navigation column, its button and, for a form opened from another one,
// that form's button ({"Parâmetros", "Cargos", "Relacionar Ordenador/Contador"});
// joined by " > " in the log's hints. Empty for Nenhum.
QStringList PassosFormulario(FormularioCorrecao formulario);
QString CaminhoFormulario(FormularioCorrecao formulario);

// What a log entry or a pending item points at. `chave` names the row:
// the entity number (CodigoEntidade, Ordenador, Contador), the signatory's
// CPF (UfSignatario), the commitment number NEMPG (HistoricoEmpenho,
// EventoEmpenho, Licitacao), the allocation number FICHA (FonteRecurso); empty when not known.
struct Correcao {
    RegraPendencia regra = RegraPendencia::Nenhuma;
    QString chave;

    bool valida() const { return regra != RegraPendencia::Nenhuma; }
    bool operator==(const Correcao &o) const { return regra == o.regra && chave == o.chave; }
};
