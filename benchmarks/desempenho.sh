#!/usr/bin/env bash
# Performance of the annual balance on a synthetic exercise.
#
#   benchmarks/desempenho.sh PERNAS [PASTA]
#
# Builds (or reuses) in PASTA (default /tmp/tcmpa-desempenho-PERNAS) the demo
# installation with PERNAS journal legs added (benchmarks/exercicio-sintetico.sql),
# then, on the same database:
#   a) runs the record-100 source statements of the balance (999, all
#      entities) as they were first written (benchmarks/fontes-literais.sql,
#      never the generator's current, faster ones), one after the other,
#      through isql-fb (every row fetched, the output thrown away);
#   b) runs `tcmpa generate --period 999 --entity 0` end to end;
# and prints both wall times, their ratio, the program's peak resident memory
# and the SHA-256 of the period file (record 000's generation date set to
# 01012000, so that the sum does not change from day to day).
#
# Programs: TCMPA (default build-perf/tcmpa, else build/tcmpa) and
# TCMPA_FONTES_SQL (tcmpa_fontes_sql beside it, built with
# -DTCMPA_BENCHMARKS=ON). RODADAS=N runs both N times, one after the other,
# and prints each round and the medians. SO_TCMPA=1 skips the isql-fb run; SO_EXERCICIO=1
# only builds the exercise. HISTORICOS=curtos gives the commitments
# descriptions of a few words (default: long accented ones, as the demo's);
# the default folder then ends in -curtos. EVENTOS=tce writes the court's
# events (`--events tce`, looked up for every line) instead of event 9000.
# FORMA=referencia is the reference exercise's shape: HISTORICOS=curtos and
# EVENTOS=tce together.
set -euo pipefail

falha() { echo "desempenho: $*" >&2; exit 1; }

[ $# -ge 1 ] && [[ "$1" =~ ^[0-9]+$ ]] && [ "$1" -ge 2 ] || falha "uso: $0 PERNAS [PASTA]"
pernas="$1"
if [ "${FORMA:-}" = referencia ]; then
  HISTORICOS=curtos EVENTOS=tce
elif [ -n "${FORMA:-}" ]; then
  falha "FORMA deve ser referencia (ou ficar vazia)"
fi
case "${EVENTOS:-9000}" in
  9000|tce) eventos="${EVENTOS:-9000}" ;;
  *) falha "EVENTOS deve ser 9000 ou tce" ;;
esac
case "${HISTORICOS:-longos}" in
  longos) historico="'AQUISIÇÃO DE MATERIAL DE CONSUMO E SERVIÇOS PARA A SECRETARIA, CONFORME SOLICITAÇÃO Nº ' || :k"
          variante="$pernas" ;;
  curtos) historico="'MATERIAL ' || :k"
          variante="$pernas-curtos" ;;
  *) falha "HISTORICOS deve ser longos ou curtos" ;;
esac
pasta="${2:-/tmp/tcmpa-desempenho-$variante}"
raiz="$(cd "$(dirname "$0")/.." && pwd)"

acha() {   # first existing program among the arguments
  for p in "$@"; do [ -x "$p" ] && { echo "$p"; return; }; done
  return 1
}
if [ "${SO_EXERCICIO:-0}" != 1 ]; then
  tcmpa="${TCMPA:-$(acha "$raiz/build-perf/tcmpa" "$raiz/build/tcmpa")}" || falha "tcmpa não encontrado (defina TCMPA)"
  fontes_sql="${TCMPA_FONTES_SQL:-$(acha "$(dirname "$tcmpa")/benchmarks/tcmpa_fontes_sql")}" \
    || falha "tcmpa_fontes_sql não encontrado (compile com -DTCMPA_BENCHMARKS=ON ou defina TCMPA_FONTES_SQL)"
fi
for prog in isql-fb gfix sha256sum /usr/bin/time; do
  command -v "$prog" >/dev/null 2>&1 || falha "$prog não encontrado"
done

export ISC_USER=DBOZORB8
banco="$pasta/ZORB_8/ARQ2015/ZORB2015.FDB"
tce="$pasta/ZORB_8/TABDEF/TCE.FDB"

# ---- the exercise -----------------------------------------------------------
if [ "$(cat "$pasta/.pernas" 2>/dev/null)" != "$variante" ]; then
  entradas=$(( pernas / 2 ))
  empenhos=$(( entradas / 10 > 50 ? entradas / 10 : 50 ))
  inicio=$(date +%s.%N)
  rm -rf "$pasta"
  bash "$raiz/demo/cria-demo.sh" "$pasta" >/dev/null
  gfix -write async "$banco"
  saida="$(sed -e "s/@ENTRADAS@/$entradas/g" -e "s/@EMPENHOS@/$empenhos/g" -e "s/@HISTORICO@/$historico/" \
             "$raiz/benchmarks/exercicio-sintetico.sql" | isql-fb -q -bail -ch UTF8 "$banco" 2>&1)" \
    || falha "erro ao gerar o exercício:"$'\n'"$saida"
  # The court's mapping of the synthetic events (the pair 240/1 keeps its
  # defaults, as in the demo).
  saida="$(isql-fb -q -bail -ch UTF8 "$tce" 2>&1 <<'SQL'
INSERT INTO GRUPO (UF, ANO, EVENTO, GRUPO, EVENTOTCE, HISTPADRAO, CONTA_PCASP) VALUES ('PA', '2015', '001', '1', '9001', '11000', '12381010000');
INSERT INTO GRUPO (UF, ANO, EVENTO, GRUPO, EVENTOTCE, HISTPADRAO, CONTA_PCASP) VALUES ('PA', '2015', '023', '1', '9002', '12000', '12381010000');
INSERT INTO GRUPO (UF, ANO, EVENTO, GRUPO, EVENTOTCE, HISTPADRAO, CONTA_PCASP) VALUES ('PA', '2015', '237', '1', '9003', '15300', '33330100000');
INSERT INTO GRUPO (UF, ANO, EVENTO, GRUPO, EVENTOTCE, HISTPADRAO, CONTA_PCASP) VALUES ('PA', '2015', '3.4.1.3', '1', '5579', '15700', '63110000000');
INSERT INTO GRUPO (UF, ANO, EVENTO, GRUPO, EVENTOTCE, HISTPADRAO, CONTA_PCASP) VALUES ('PA', '2015', '4.0.0.4', '1', '9004', '15700', '52211000000');
COMMIT;
SQL
)" || falha "erro ao completar TCE.FDB:"$'\n'"$saida"
  gfix -write sync "$banco"
  echo "$variante" > "$pasta/.pernas"
  printf 'exercício de %s pernas criado em %.1f s: %s\n' "$pernas" "$(echo "$(date +%s.%N) - $inicio" | bc)" "$pasta"
fi

[ "${SO_EXERCICIO:-0}" != 1 ] || exit 0

# ---- a) the statements through isql-fb --------------------------------------
"$fontes_sql" --literal 999 2015 0 > "$pasta/fontes.sql"
roda_isql() {   # prints the wall time
  local inicio; inicio=$(date +%s.%N)
  # One read-committed transaction, like the program's; every row is fetched
  # and printed, and the printing is thrown away.
  { echo "SET TRANSACTION READ ONLY READ COMMITTED;"; cat "$pasta/fontes.sql"; } \
    | /usr/bin/time -f '%U %S' -o "$pasta/tempo-isql.txt" isql-fb -q -bail -ch UTF8 "$banco" > /dev/null 2> "$pasta/isql.err" \
    || falha "isql-fb falhou: $(head -c 2000 "$pasta/isql.err")"
  # isql may report an error without a failing exit status.
  ! grep -q -e 'Statement failed' -e 'SQLSTATE' "$pasta/isql.err" || falha "isql-fb: $(head -c 2000 "$pasta/isql.err")"
  echo "$(date +%s.%N) - $inicio" | bc
}

# ---- b) the program end to end ----------------------------------------------
roda_tcmpa() {   # prints the wall time
  rm -rf "$pasta/saida" && mkdir -p "$pasta/saida"
  local status
  set +e
  /usr/bin/time -v -o "$pasta/tempo.txt" "$tcmpa" --config "$pasta" generate --period 999 --entity 0 \
    --events "$eventos" --out "$pasta/saida" --log "$pasta/saida/log.csv" > "$pasta/tcmpa.out" 2>&1
  status=$?
  set -e
  [ "$status" = 0 ] || [ "$status" = 3 ] || falha "tcmpa terminou com $status: $(tail -c 2000 "$pasta/tcmpa.out")"
  echo "$status" > "$pasta/status.txt"
  awk -F': ' '/Elapsed \(wall clock\)/ {
    n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; print s }' "$pasta/tempo.txt"
}

mediana() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# ---- rounds: isql-fb and the program one after the other, RODADAS times -----
# The machine's pace moves between minutes; alternating the two and taking the
# median of the ratios of each round keeps one slow minute from deciding.
rodadas="${RODADAS:-1}"
[[ "$rodadas" =~ ^[1-9][0-9]*$ ]] || falha "RODADAS deve ser um número inteiro positivo"
razoes=() tempos=() tempos_isql=()
for ((r = 1; r <= rodadas; ++r)); do
  t_isql=0
  [ "${SO_TCMPA:-0}" = 1 ] || t_isql=$(roda_isql)
  t_tcmpa=$(roda_tcmpa)
  tempos+=("$t_tcmpa")
  if [ "${SO_TCMPA:-0}" != 1 ]; then
    tempos_isql+=("$t_isql")
    razoes+=("$(echo "$t_tcmpa / $t_isql" | bc -l)")
    [ "$rodadas" = 1 ] || printf 'rodada %d           isql-fb %.1f s, tcmpa %.1f s, razão %.2f\n' \
      "$r" "$t_isql" "$t_tcmpa" "${razoes[-1]}"
  elif [ "$rodadas" != 1 ]; then
    printf 'rodada %d           tcmpa %.1f s\n' "$r" "$t_tcmpa"
  fi
done
status=$(cat "$pasta/status.txt")
rss_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$pasta/tempo.txt")
# Processor time (user + system): on a busy machine it moves much less than the
# wall time, so it tells a small gain from the neighbours' noise. The embedded
# engine works inside each process, so both figures include the database's work.
cpu_tcmpa=$(awk -F': ' '/User time|System time/ { s += $2 } END { print s }' "$pasta/tempo.txt")

arquivo="$pasta/saida/BALANCOGERAL.TXT"
[ -f "$arquivo" ] || falha "o arquivo $arquivo não foi gravado"
linhas=$(wc -l < "$arquivo")
soma=$({ head -c 35 "$arquivo"; printf '01012000'; tail -c +44 "$arquivo"; } | sha256sum | cut -d' ' -f1)
registros_log=$(( $(wc -l < "$pasta/saida/log.csv" 2>/dev/null || echo 1) - 1 ))

# ---- figures (with several rounds: medians; processor time and memory of
# the last round) ---------------------------------------------------------------
t_tcmpa=$(printf '%s\n' "${tempos[@]}" | mediana)
printf 'pernas            %s (eventos %s)\n' "$pernas" "$eventos"
printf 'linhas do arquivo %s (registros de log: %s, status %s)\n' "$linhas" "$registros_log" "$status"
if [ "${SO_TCMPA:-0}" != 1 ]; then
  t_isql=$(printf '%s\n' "${tempos_isql[@]}" | mediana)
  printf 'isql-fb           %.1f s (CPU %.1f s)\n' "$t_isql" "$(awk '{ print $1 + $2 }' "$pasta/tempo-isql.txt")"
fi
printf 'tcmpa generate    %.1f s (CPU %.1f s)\n' "$t_tcmpa" "$cpu_tcmpa"
if [ "${SO_TCMPA:-0}" != 1 ]; then
  printf 'razão             %.2f\n' "$(printf '%s\n' "${razoes[@]}" | mediana)"
fi
printf 'memória de pico   %.0f MB\n' "$(echo "$rss_kb / 1024" | bc -l)"
printf 'SHA-256           %s\n' "$soma"
printf 'carga da máquina  %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
