/* The court's events database (TCE.FDB), created WIN1252 by the caller.
   GRUPO holds two kinds of rows in one table: the mapping of the accounting
   database's (EVENTO, GRUPO) pairs to the court's event, standard history
   and PCASP account, and the events' account groupings (CONTA, DESDOBRAR)
   that the commitment maintenance searches. Unquoted names are one name in
   Firebird, so "grupo" and "GRUPO" are this one table. */

CREATE TABLE GRUPO (
  UF           VARCHAR(2),
  ANO          VARCHAR(4),
  EVENTO       VARCHAR(20),
  GRUPO        VARCHAR(10),
  EVENTOTCE    VARCHAR(10),
  HISTPADRAO   VARCHAR(10),
  CONTA_PCASP  VARCHAR(20),
  CONTA        VARCHAR(20),
  DESDOBRAR    VARCHAR(20)
);
CREATE INDEX IX_GRUPO_UF_ANO_EVENTO ON GRUPO (UF, ANO, EVENTO);

CREATE TABLE EVENTO (
  UF          VARCHAR(2),
  ANO         VARCHAR(4),
  EVENTO      VARCHAR(10),
  NOME        VARCHAR(255),
  LANCAMENTO  VARCHAR(1)
);
CREATE INDEX IX_EVENTO_UF_ANO_EVENTO ON EVENTO (UF, ANO, EVENTO);

COMMIT;
