#pragma once

#include <QString>

// Rows for the tests of the bids and commitment-classification forms: a few
// allocations and commitments of both kinds sharing allocations, court
// histories, and the events of TCE.FDB with their account groupings.
namespace DadosEmpenho {

// Allocations 10 and 11 (ordinary), 90 (extra-budgetary, left out of the
// commitment list) and 91 (extra-budgetary on a 3211 account, listed).
// Commitments, by PKEMP = NEMPG:
//   1 OR ficha 10, CATEC 3.3.90.30, CATEC_ANT 3.3.90.30, bid PP0012/15
//   2 OR ficha 10, CATEC 3.3.90.39
//   3 OR ficha 11, CATEC 3.3.90.30
//   4 EX ficha 10, CATEC_ANT 3.3.90.30
//   5 EX ficha 10, CATEC_ANT 3.3.90.39
//   6 OR ficha 90 (not listed)
//   7 OR ficha 91, category 4.4.90.51
inline QString empenhos()
{
    return QStringLiteral(
        "INSERT INTO DESDIS (FICHA, EMPRESA, BALCO, EXTRA, CATEC) VALUES (10, 1, '3339030', 'N', '3.3.90.30');\n"
        "INSERT INTO DESDIS (FICHA, EMPRESA, BALCO, EXTRA, CATEC) VALUES (11, 1, '3339030', 'N', '3.3.90.30');\n"
        "INSERT INTO DESDIS (FICHA, EMPRESA, BALCO, EXTRA) VALUES (90, 1, '2188101', 'S');\n"
        "INSERT INTO DESDIS (FICHA, EMPRESA, BALCO, EXTRA) VALUES (91, 1, '3211001', 'S');\n"
        "INSERT INTO DESPES (PKEMP, NEMPG, TPEM, DATAE, VADEM, FICHA, PRODU, PROCLIC, CATEC, CATEC_ANT, CATEGORIA, GRUPO, "
        "MODALIDADE, ELEMENTO, DESDOBRO, VINGRUPO, VINCODIGO) VALUES "
        "(1, 1, 'OR', '2015-01-15', 15000.00, 10, 'MATERIAL DE EXPEDIENTE', 'PP0012/15', '3.3.90.30', '3.3.90.30', "
        "'3', '3', '90', '30', '00', '1', '00');\n"
        "INSERT INTO DESPES (PKEMP, NEMPG, TPEM, DATAE, VADEM, FICHA, PRODU, CATEC, CATEGORIA, GRUPO, MODALIDADE, "
        "ELEMENTO, DESDOBRO) VALUES (2, 2, 'OR', '2015-02-01', 800.50, 10, 'SERVIÇOS DE LIMPEZA', '3.3.90.39', "
        "'3', '3', '90', '39', '00');\n"
        "INSERT INTO DESPES (PKEMP, NEMPG, TPEM, DATAE, VADEM, FICHA, PRODU, CATEC, CATEGORIA, GRUPO, MODALIDADE, "
        "ELEMENTO, DESDOBRO) VALUES (3, 3, 'OR', '2015-02-02', 120.00, 11, 'MATERIAL DE LIMPEZA', '3.3.90.30', "
        "'3', '3', '90', '30', '00');\n"
        "INSERT INTO DESPES (PKEMP, NEMPG, TPEM, DATAE, VADEM, FICHA, PRODU, CATEC_ANT) VALUES "
        "(4, 4, 'EX', '2015-03-01', 300.00, 10, 'RESTO DE MATERIAL', '3.3.90.30');\n"
        "INSERT INTO DESPES (PKEMP, NEMPG, TPEM, DATAE, VADEM, FICHA, PRODU, CATEC_ANT) VALUES "
        "(5, 5, 'EX', '2015-03-02', 450.00, 10, 'RESTO DE SERVIÇO', '3.3.90.39');\n"
        "INSERT INTO DESPES (PKEMP, NEMPG, TPEM, DATAE, VADEM, FICHA, PRODU) VALUES "
        "(6, 6, 'OR', '2015-04-01', 90.00, 90, 'CONSIGNAÇÃO');\n"
        "INSERT INTO DESPES (PKEMP, NEMPG, TPEM, DATAE, VADEM, FICHA, PRODU, CATEC, CATEGORIA, GRUPO, MODALIDADE, "
        "ELEMENTO, DESDOBRO) VALUES (7, 7, 'OR', '2015-04-02', 5000.00, 91, 'OBRA', '4.4.90.51', "
        "'4', '4', '90', '51', '00');\n");
}

// Court histories from 11000 up, one below, and one with a quote in its text.
inline QString historicos()
{
    return QStringLiteral(
        "INSERT INTO DESHIS (HISTO, PRODU) VALUES (10999, 'HISTÓRICO DA CONTABILIDADE');\n"
        "INSERT INTO DESHIS (HISTO, PRODU) VALUES (11000, 'EMPENHO DE MATERIAL DE CONSUMO');\n"
        "INSERT INTO DESHIS (HISTO, PRODU) VALUES (11001, 'EMPENHO DE SERVIÇOS DE TERCEIROS');\n"
        "INSERT INTO DESHIS (HISTO, PRODU) VALUES (11002, 'CAIXA D''ÁGUA DA ESCOLA');\n");
}

// Events of Pará in 2015 and their groupings: 5101 groups account 3339030,
// 5105 groups 33390; 5199 has a grouping its account does not begin with,
// 4101 is no expense event, 5101 of 2014 and of another state are never read.
inline QString eventos()
{
    return QStringLiteral(
        "INSERT INTO GRUPO (UF, ANO, EVENTO, CONTA, DESDOBRAR) VALUES ('PA', '2015', '5101', '333903000', '3339030');\n"
        "INSERT INTO GRUPO (UF, ANO, EVENTO, CONTA, DESDOBRAR) VALUES ('PA', '2015', '5105', '333900000', '33390');\n"
        "INSERT INTO GRUPO (UF, ANO, EVENTO, CONTA, DESDOBRAR) VALUES ('PA', '2015', '5199', '331000000', '3339');\n"
        "INSERT INTO GRUPO (UF, ANO, EVENTO, CONTA, DESDOBRAR) VALUES ('PA', '2015', '4101', '333903000', '3339030');\n"
        "INSERT INTO GRUPO (UF, ANO, EVENTO, CONTA, DESDOBRAR) VALUES ('PA', '2014', '5102', '333903900', '3339039');\n"
        "INSERT INTO GRUPO (UF, ANO, EVENTO, CONTA, DESDOBRAR) VALUES ('AM', '2015', '5103', '333903900', '3339039');\n"
        "INSERT INTO EVENTO (UF, ANO, EVENTO, NOME, LANCAMENTO) VALUES ('PA', '2015', '4101', 'RECEITA', 'C');\n"
        "INSERT INTO EVENTO (UF, ANO, EVENTO, NOME, LANCAMENTO) VALUES ('PA', '2015', '5101', 'LIQUIDAÇÃO DE MATERIAL', 'D');\n"
        "INSERT INTO EVENTO (UF, ANO, EVENTO, NOME, LANCAMENTO) VALUES ('PA', '2015', '5105', 'LIQUIDAÇÃO DE OUTRAS DESPESAS', 'D');\n"
        "INSERT INTO EVENTO (UF, ANO, EVENTO, NOME, LANCAMENTO) VALUES ('PA', '2015', '5199', 'SEM GRUPO', 'D');\n"
        "INSERT INTO EVENTO (UF, ANO, EVENTO, NOME, LANCAMENTO) VALUES ('PA', '2014', '5102', 'DE 2014', 'D');\n"
        "INSERT INTO EVENTO (UF, ANO, EVENTO, NOME, LANCAMENTO) VALUES ('AM', '2015', '5103', 'DO AMAZONAS', 'D');\n");
}

} // namespace DadosEmpenho
