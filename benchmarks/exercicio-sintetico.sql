/* Synthetic exercise of 2015 for the performance benchmark, run by
   benchmarks/desempenho.sh on a fresh demo installation (demo/cria-demo.sh):
   two more entities (31, 32) with their signatories, creditors, commitments with
   invoices, and @ENTRADAS@ journal entries of two legs each spread over the
   sources of record 100 in the shares of a large municipality's year:

     share  what                               events             source
       2%   budget changes                     223 225 226 227 228 LOA Atual - Despesa
       2%   revenue re-estimates               002 003            LOA Atual - Receita
      10%   revenue collected                  004 .. 009         Arrecadação de Receitas
      18%   commitments, 2% annulments         229 230            Empenho/Anulação
      20%   liquidations                       231                Liquidação
      25%   payments                           233 .. 236         Financeiro
      19%   other journal entries              001 023 237 240    Registros Contabeis
       2%   carry-over                         IE 33              Apuração de Restos à Pagar
       2%   closing                            IE 32, 34          Encerramento das Contas

   @ENTRADAS@ and @EMPENHOS@ are put in by the script. Client charset UTF8. */

INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, ADM)
VALUES (31, 'CONSÓRCIO INTERMUNICIPAL DE SAÚDE DO ARAGUAIA', 1, 1235, 'D');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, ADM)
VALUES (32, 'INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES MUNICIPAIS', 2, 1236, 'I');

/* A revenue allocation each: the signatories of a period are those of the
   entities with budget lines. */
INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, FONINDUSO, FONGRUPO, FONCODIGO) VALUES (131, 31, '19310100', 'N', '0', '1', '00');
INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, FONINDUSO, FONGRUPO, FONCODIGO) VALUES (132, 32, '12102900', 'N', '0', '1', '00');

/* The mayor and the accountant sign for the two new entities. */
INSERT INTO TCMPA_RELCARGO (CODIGO, EMPRESA, QUADR, DATAINICIO, DATAFIM)
SELECT R.CODIGO, R.EMPRESA, P.QUADR, P.INICIO, P.FIM
FROM (SELECT 1 AS CODIGO, 31 AS EMPRESA FROM RDB$DATABASE
      UNION ALL SELECT 2, 31 FROM RDB$DATABASE
      UNION ALL SELECT 1, 32 FROM RDB$DATABASE
      UNION ALL SELECT 2, 32 FROM RDB$DATABASE) R
CROSS JOIN (SELECT 401 AS QUADR, DATE '2015-01-01' AS INICIO, DATE '2015-04-30' AS FIM FROM RDB$DATABASE
      UNION ALL SELECT 402, DATE '2015-05-01', DATE '2015-08-31' FROM RDB$DATABASE
      UNION ALL SELECT 403, DATE '2015-09-01', DATE '2015-12-31' FROM RDB$DATABASE
      UNION ALL SELECT 999, DATE '2015-01-01', DATE '2015-12-31' FROM RDB$DATABASE) P;

SET TERM ^ ;

/* 400 creditors, 100 to 499. */
EXECUTE BLOCK AS
  DECLARE k INTEGER = 100;
BEGIN
  WHILE (k < 500) DO
  BEGIN
    INSERT INTO DESFOR (CODIF, INSMF, NOME)
    VALUES (:k, LPAD(:k, 2, '0') || '.' || LPAD(MOD(:k * 37, 1000), 3, '0') || '.' || LPAD(MOD(:k * 91, 1000), 3, '0')
                || '/0001-' || LPAD(MOD(:k, 97), 2, '0'),
            'FORNECEDOR ' || :k || ' - COMÉRCIO E SERVIÇOS DE CONSTRUÇÃO LTDA');
    k = k + 1;
  END
END^

/* Commitments 1001 on, one in ten estimative, one in ten global; half of
   them with an invoice; a quarter through a bid. */
EXECUTE BLOCK AS
  DECLARE k INTEGER = 0;
  DECLARE pk INTEGER;
BEGIN
  WHILE (k < @EMPENHOS@) DO
  BEGIN
    pk = 1001 + k;
    INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, TPEM, DATAE, VADEM, FICHA, CODIF, HISTO, PRODU, PROCLIC, BALCO_TCE,
      CATEC, CATEC_ANT, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VINGRUPO, VINCODIGO, EVENTO_TCE)
    VALUES (:pk, NULL, :pk,
      CASE MOD(:k, 10) WHEN 0 THEN 'ES' WHEN 1 THEN 'GL' ELSE 'OR' END,
      DATEADD(MOD(:k * 7, 365) DAY TO DATE '2015-01-01'), 1000 + MOD(:k * 131, 90000), 1 + MOD(:k, 5),
      100 + MOD(:k, 400), 20001 + MOD(:k, 3),
      @HISTORICO@,
      CASE MOD(:k, 4) WHEN 0 THEN 'PP0012/15' WHEN 1 THEN 'PP0031/15' ELSE NULL END,
      '33390300000', '33903000', '3.3.90.30', '3', '3', '90', '30', '00', '1', '00', NULL);
    IF (MOD(:k, 2) = 0) THEN
      INSERT INTO NOTA (PKEMP, NOTA, SERIE, DTLAN, ICMS_RETIDO, ICMS_DESTACADO, SERIE_SELO, NUMERO_SELO,
        CODIGO_CFOP, ISS_DESTACADO, INSS_DESTACADO, VALIDADE_NOTA)
      VALUES (:pk, 5000 + :k, '1', DATEADD(MOD(:k * 7, 365) DAY TO DATE '2015-01-01'), 0, 12.50, 'A1', :k,
        5102, 3.75, 0, DATE '2016-12-31');
    k = k + 1;
  END
END^

SET TERM ; ^
/* The journal's indexes are built once after the load, not row by row. */
ALTER INDEX IX_CONDIA_TCE_DATAE INACTIVE;
ALTER INDEX IX_CONDIA_TCE_EVENTO INACTIVE;
ALTER INDEX IX_CONDIA_TCE_UG INACTIVE;
ALTER INDEX IX_CONDIA_TCE_IE INACTIVE;
ALTER INDEX IX_CONDIA_TCE_PKEMP INACTIVE;
ALTER INDEX IX_CONDIA_TCE_FICHA_DES INACTIVE;
ALTER INDEX IX_CONDIA_TCE_FICHA_REC INACTIVE;
COMMIT;
SET TERM ^ ;

/* The journal: @ENTRADAS@ entries, a debit and a credit leg each. */
EXECUTE BLOCK AS
  DECLARE e INTEGER = 1;
  DECLARE tipo INTEGER;
  DECLARE ug INTEGER;
  DECLARE dt DATE;
  DECLARE val NUMERIC(15,2);
  DECLARE evento VARCHAR(20);
  DECLARE grupo VARCHAR(10);
  DECLARE ie INTEGER;
  DECLARE bd VARCHAR(20);
  DECLARE bc VARCHAR(20);
  DECLARE fdes INTEGER;
  DECLARE frec INTEGER;
  DECLARE pk INTEGER;
  DECLARE desald INTEGER;
  DECLARE receit INTEGER;
  DECLARE ndoc VARCHAR(15);
  DECLARE conta VARCHAR(10);
  DECLARE discri VARCHAR(300);
  DECLARE ftipo VARCHAR(2);
  DECLARE fident VARCHAR(18);
BEGIN
  WHILE (e <= @ENTRADAS@) DO
  BEGIN
    tipo = MOD(e * 7919, 100);
    ug = CASE MOD(e, 4) WHEN 0 THEN 1 WHEN 1 THEN 2 WHEN 2 THEN 31 ELSE 32 END;
    dt = DATEADD(MOD(e * 7, 365) DAY TO DATE '2015-01-01');
    val = 1 + MOD(e * 3733, 9999999) / 100.00;
    grupo = '1'; fdes = NULL; frec = NULL; pk = NULL; desald = NULL; receit = NULL;
    ndoc = NULL; conta = NULL; ftipo = NULL; fident = NULL;
    IF (tipo < 2) THEN
    BEGIN
      evento = CASE MOD(e, 5) WHEN 0 THEN '223' WHEN 1 THEN '225' WHEN 2 THEN '226' WHEN 3 THEN '227' ELSE '228' END;
      ie = 6; bd = '52212010000'; bc = '62211000000'; fdes = 1 + MOD(e, 5); desald = 1 + MOD(e, 4);
      discri = 'CRÉDITO SUPLEMENTAR Nº ' || e || ' - REFORÇO DE DOTAÇÃO';
    END
    ELSE IF (tipo < 4) THEN
    BEGIN
      evento = IIF(MOD(e, 2) = 0, '002', '003');
      ie = 7; bd = '52120000000'; bc = '62110000000'; frec = 101 + MOD(e, 6);
      discri = 'REESTIMATIVA DA RECEITA Nº ' || e;
    END
    ELSE IF (tipo < 14) THEN
    BEGIN
      evento = '00' || (4 + MOD(e, 6));
      ie = 5; bd = '11111020000'; bc = '62120000000'; frec = 101 + MOD(e, 6); receit = 1 + MOD(e, 6);
      conta = IIF(MOD(e, 2) = 0, '10011', '10012');
      discri = 'ARRECADAÇÃO DIÁRIA Nº ' || e;
    END
    ELSE IF (tipo < 34) THEN
    BEGIN
      evento = IIF(tipo < 32, '229', '230');
      ie = 2; bd = IIF(tipo < 32, '62211000000', '62213010000'); bc = IIF(tipo < 32, '62213010000', '62211000000');
      pk = 1001 + MOD(e, @EMPENHOS@); fdes = 1 + MOD(pk - 1001, 5);
      discri = 'EMPENHO Nº ' || pk;
    END
    ELSE IF (tipo < 54) THEN
    BEGIN
      evento = '231';
      ie = 3; bd = '62213010000'; bc = '62213030000';
      pk = 1001 + MOD(e, @EMPENHOS@); fdes = 1 + MOD(pk - 1001, 5);
      discri = 'LIQUIDAÇÃO DO EMPENHO Nº ' || pk;
    END
    ELSE IF (tipo < 79) THEN
    BEGIN
      evento = '23' || (3 + MOD(e, 4));
      IF (evento = '234') THEN grupo = '2';
      ie = 4; bd = '62213030000'; bc = '62213040000';
      pk = 1001 + MOD(e, @EMPENHOS@); fdes = 1 + MOD(pk - 1001, 5);
      ndoc = LPAD(e, 6, '0'); conta = IIF(MOD(e, 2) = 0, '10011', '20011');
      discri = 'PAGAMENTO DO EMPENHO Nº ' || pk;
    END
    ELSE IF (tipo < 96) THEN
    BEGIN
      evento = CASE MOD(e, 4) WHEN 0 THEN '001' WHEN 1 THEN '023' WHEN 2 THEN '237' ELSE '240' END;
      ie = IIF(evento = '240', 10, 8); bd = '33330100000'; bc = '12381010000';
      ftipo = '02'; fident = '11.223.344/0001-86';
      discri = 'DEPRECIAÇÃO E AJUSTES PATRIMONIAIS - LANÇAMENTO Nº ' || e;
    END
    ELSE IF (tipo < 98) THEN
    BEGIN
      evento = CASE MOD(e, 4) WHEN 0 THEN '3.4.1.3' WHEN 1 THEN '3.4.1.2' WHEN 2 THEN '3.4.1.10' ELSE '3.4.1.11' END;
      ie = 33; bd = '62213010000'; bc = '63110000000';
      pk = 1001 + MOD(e, @EMPENHOS@); fdes = 1 + MOD(pk - 1001, 5); dt = DATE '2015-12-31';
      discri = 'INSCRIÇÃO EM RESTOS A PAGAR - EMPENHO Nº ' || pk;
    END
    ELSE
    BEGIN
      evento = CASE MOD(e, 4) WHEN 0 THEN '4.0.0.4' WHEN 1 THEN '3.4.4.1.1' WHEN 2 THEN '3.4.4.2.1' ELSE '4.0.0.0' END;
      ie = IIF(MOD(e, 2) = 0, 32, 34); bd = '62211000000'; bc = '52211000000';
      pk = 1001 + MOD(e, @EMPENHOS@); fdes = 1 + MOD(pk - 1001, 5); dt = DATE '2015-12-31';
      fident = '22.334.455/0001-86';
      discri = 'ENCERRAMENTO DAS CONTAS - EMPENHO Nº ' || pk;
    END

    INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, IE, BALCO, DEBIT, CREDI, FICHA_DES, FICHA_REC,
      PKEMP, DESALD, RECEIT, NDOC, CONTA, DISCRI, FORN_TIPO, FORN_IDENT)
    VALUES (1000 + :e, :ug, :dt, :evento, :grupo, :ie, :bd, :val, 0, :fdes, :frec, :pk, :desald, :receit, :ndoc,
      :conta, :discri, :ftipo, :fident);
    INSERT INTO CONDIA_TCE (SEQUENCIA, UG, DATAE, EVENTO, GRUPO, IE, BALCO, DEBIT, CREDI, FICHA_DES, FICHA_REC,
      PKEMP, DESALD, RECEIT, NDOC, CONTA, DISCRI, FORN_TIPO, FORN_IDENT)
    VALUES (1000 + :e, :ug, :dt, :evento, :grupo, :ie, :bc, 0, :val, :fdes, :frec, :pk, :desald, :receit, :ndoc,
      :conta, :discri, :ftipo, :fident);
    e = e + 1;
  END
END^

SET TERM ; ^
COMMIT;
ALTER INDEX IX_CONDIA_TCE_DATAE ACTIVE;
ALTER INDEX IX_CONDIA_TCE_EVENTO ACTIVE;
ALTER INDEX IX_CONDIA_TCE_UG ACTIVE;
ALTER INDEX IX_CONDIA_TCE_IE ACTIVE;
ALTER INDEX IX_CONDIA_TCE_PKEMP ACTIVE;
ALTER INDEX IX_CONDIA_TCE_FICHA_DES ACTIVE;
ALTER INDEX IX_CONDIA_TCE_FICHA_REC ACTIVE;
COMMIT;

/* Fresh index statistics, as a database in use would have. */
SET STATISTICS INDEX IX_CONDIA_TCE_DATAE;
SET STATISTICS INDEX IX_CONDIA_TCE_EVENTO;
SET STATISTICS INDEX IX_CONDIA_TCE_UG;
SET STATISTICS INDEX IX_CONDIA_TCE_IE;
SET STATISTICS INDEX IX_CONDIA_TCE_PKEMP;
SET STATISTICS INDEX IX_CONDIA_TCE_FICHA_DES;
SET STATISTICS INDEX IX_CONDIA_TCE_FICHA_REC;
SET STATISTICS INDEX IX_NOTA_PKEMP;
SET STATISTICS INDEX IX_DESPES_PKEMPA;
COMMIT;
