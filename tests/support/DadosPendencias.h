#pragma once

#include "generator/Correcao.h"

#include <QList>
#include <QString>

// The database of the pending-parameter tests: nothing pending in it; each
// test adds the rows that leave one parameter missing.
// One entity with a court code, an allocation line, both signatories related
// for the first quadrimester and the balance, and one commitment with its
// history code and a journal row in February.
inline const QString BasePendencias = QStringLiteral(
    "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, ADM) VALUES (1, 'PREFEITURA', 1, 101, 'D');\n"
    "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('00', 'RECURSOS ORDINÁRIOS');\n"
    "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('03', 'OUTROS');\n"
    "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME) VALUES ('02', '001', '01', 'GABINETE');\n"
    "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FONINDUSO, FONGRUPO, FONCODIGO, EXTRA) "
    "VALUES (1, 1, '02', '001', '01', '0', '1', '00', 'N');\n"
    "INSERT INTO TCMPA_CARGOS (CODIGO, TIPO, CPF, NOME, UF) VALUES (1, 1, '23456789173', 'PREFEITO', 'PA');\n"
    "INSERT INTO TCMPA_CARGOS (CODIGO, TIPO, CPF, NOME, UF) VALUES (2, 2, '34567891228', 'CONTADORA', 'PA');\n"
    "INSERT INTO TCMPA_RELCARGO (CODIGO, DATAINICIO, DATAFIM, QUADR, EMPRESA) "
    "SELECT C.CODIGO, P.INICIO, P.FIM, P.QUADR, 1 FROM TCMPA_CARGOS C CROSS JOIN "
    "(SELECT 401 AS QUADR, DATE '2015-01-01' AS INICIO, DATE '2015-04-30' AS FIM FROM RDB$DATABASE "
    "UNION ALL SELECT 999, DATE '2015-01-01', DATE '2015-12-31' FROM RDB$DATABASE) P;\n"
    "INSERT INTO DESPES (PKEMP, NEMPG, TPEM, DATAE, FICHA, HISTO, PROCLIC) "
    "VALUES (1, 7, 'OR', DATE '2015-02-01', 1, 20001, NULL);\n"
    "INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, IE, BALCO, DEBIT, CREDI, FICHA_DES, PKEMP) "
    "VALUES (1, 1, DATE '2015-02-01', '229', '1', 0, '3319011', 100.00, 0, 1, 1);\n");

// The organ code BasePendencias gives its entity, for the fixture's
// TCMPA_ORGAO.XML (BancoTeste::acrescentaOrgaos).
inline const QList<int> OrgaosPendencias = {101};

// "rule:key" of what a list or a log names.
inline QString MarcaCorrecao(const Correcao &c)
{
    static const char *nomes[] = {"nenhuma", "municipio", "entidade", "ordenador", "contador",
                                  "uf", "historico", "fonte", "licitacao", "evento"};
    return QLatin1String(nomes[int(c.regra)]) + QLatin1Char(':') + c.chave;
}
