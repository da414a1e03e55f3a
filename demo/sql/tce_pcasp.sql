/* Correlation of the old chart of accounts to the current one
   (TCE_PCASP.FDB), created WIN1252 by the caller. */

CREATE TABLE CORRELACAO (
  UF              VARCHAR(2),
  ANO             VARCHAR(4),
  CONTAANTERIOR   VARCHAR(20),
  CONTAATUAL      VARCHAR(20),
  INVERTE_ORIGEM  CHAR(1)
);
CREATE INDEX IX_CORRELACAO_CONTAANTERIOR ON CORRELACAO (UF, ANO, CONTAANTERIOR);

COMMIT;
