#pragma once

#include <QSet>
#include <QString>
#include <optional>

class DescricaoExecucao;
class TDM;

// What a period file already in the output folder says about itself: the
// exercise, municipality and period of its record 000, and the court codes
// of the entities its lines carry (one for an entity's file, several for
// the consolidated one). Codes as numbers without leading zeros; "0" for an
// entity without a court code.
struct IdentificacaoArquivo {
    int ano = 0;
    QString municipio;
    QString periodo;
    QSet<QString> entidades;
};

// Reads `arquivo` up to its first record-100 line that names an entity
// (records 010 and 020 already name every entity of the file); none when
// there is no such regular file or its first line is no record 000.
std::optional<IdentificacaoArquivo> LeIdentificacao(const QString &arquivo);

// Before a run replaces its period file: empty when there is no file, or it
// was written for the same exercise, municipality and entity (or for all of
// them, as the run is); otherwise the sentence that names both, "O arquivo
// ... foi gerado para ...; esta geração é para ...". Raises ErroBanco.
QString ConflitoSubstituicao(TDM &dm, const DescricaoExecucao &d);
