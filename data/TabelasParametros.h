#pragma once

#include <QString>

class ConexaoBanco;
class Dataset;
class TDM;

// The court's codes kept by the parameter forms: entities (TABEMPRESA) and
// budget units (TABUNIDADE), each with its CODAUDESP, and the organ list
// of the court's file "TCMPA_ORGAO.XML".
namespace TabelasParametros {

// CdsEntidade: "SELECT * FROM TABEMPRESA ORDER BY EMPRESA ASC".
void configuraEntidade(Dataset &ds, ConexaoBanco &cx);
// CdsUnidOrc: "SELECT * FROM TABUNIDADE ORDER BY NOME".
void configuraUnidOrc(Dataset &ds, ConexaoBanco &cx);

inline constexpr const char *ArquivoOrgaos = "TCMPA_ORGAO.XML";

// The organ file in the TABDEF folder of the workstation (path key "TD").
// Raises ErroArquivo when the folder cannot be made.
QString caminhoOrgaos(const TDM &dm);

// Loads the organ file into `orgaos` and keeps only the organs of the
// municipality `codMunic` (file order). The file must hold CODMUNICIPIO,
// CODORGAO and DESCRICAO. A missing, unreadable or malformed file raises
// ErroArquivo naming the file, and leaves `orgaos` closed.
void carregaOrgaos(Dataset &orgaos, const QString &arquivo, const QString &codMunic);

// COD_MUNIC of CADCLI as text ("" when not set), read afresh through CdsCliente.
QString codigoMunicipio(TDM &dm);

} // namespace TabelasParametros
