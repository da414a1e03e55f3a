#!/usr/bin/env bash
# How long a run over a Firebird server takes to stop once asked.
#
#   benchmarks/parada.sh PERNAS [PASTA]
#
# Builds (or reuses) in PASTA (default /tmp/tcmpa-parada-PERNAS) the synthetic
# exercise of benchmarks/desempenho.sh, opened through the test server named
# in the environment (scripts/servidor-teste.sh inicia FILE; source FILE).
# Each round starts `tcmpa generate --period 999 --entity 0`, sends it SIGINT
# (what the terminal's Ctrl+C sends; the window's "Cancelar" takes the same
# path inside the run) ATRASO seconds later (default 8: the run is then
# reading its accounting entries on every read-ahead connection) and
# measures the time from the signal to the program's exit. It checks that the
# program said it was interrupted and wrote no period file.
#
# TCMPA names the program (default build/tcmpa); TCMPA_ANTES, when set, names
# another build, run alternately with it, round by round, so that both meet
# the same minutes of the machine. RODADAS=N rounds (default 5); the
# medians and the largest time are printed.
set -euo pipefail

falha() { echo "parada: $*" >&2; exit 1; }

[ $# -ge 1 ] && [[ "$1" =~ ^[0-9]+$ ]] || falha "uso: $0 PERNAS [PASTA]"
pernas="$1"
pasta="${2:-/tmp/tcmpa-parada-$pernas}"
raiz="$(cd "$(dirname "$0")/.." && pwd)"
tcmpa="${TCMPA:-$raiz/build/tcmpa}"
[ -x "$tcmpa" ] || falha "tcmpa não encontrado: $tcmpa (defina TCMPA)"
[ -z "${TCMPA_ANTES:-}" ] || [ -x "$TCMPA_ANTES" ] || falha "TCMPA_ANTES não é um programa: $TCMPA_ANTES"
atraso="${ATRASO:-8}"
rodadas="${RODADAS:-5}"
[[ "$rodadas" =~ ^[1-9][0-9]*$ ]] || falha "RODADAS deve ser um número inteiro positivo"
for v in TCMPA_SERVIDOR_TESTE TCMPA_SERVIDOR_TESTE_USUARIO_BANCO TCMPA_SERVIDOR_TESTE_SENHA_BANCO \
         TCMPA_SERVIDOR_TESTE_USUARIO_TCE TCMPA_SERVIDOR_TESTE_SENHA_TCE; do
  [ -n "${!v:-}" ] || falha "$v não definido: rode scripts/servidor-teste.sh inicia ARQUIVO e source ARQUIVO"
done

# ---- the exercise, opened through the server --------------------------------
SO_EXERCICIO=1 bash "$raiz/benchmarks/desempenho.sh" "$pernas" "$pasta"
zorb="$pasta/ZORB_8/"
# Written with its passwords: readable by the owner only.
( umask 077
  printf '[ZORB]\r\nServidor=%s\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%s\r\nDiretorio_Servidor=%s\r\nAno=2015\r\n' \
    "$TCMPA_SERVIDOR_TESTE" "$zorb" "$zorb"
  printf 'Usuario_Banco=%s\r\nSenha_Banco=%s\r\nUsuario_TCE=%s\r\nSenha_TCE=%s\r\n' \
    "$TCMPA_SERVIDOR_TESTE_USUARIO_BANCO" "$TCMPA_SERVIDOR_TESTE_SENHA_BANCO" \
    "$TCMPA_SERVIDOR_TESTE_USUARIO_TCE" "$TCMPA_SERVIDOR_TESTE_SENHA_TCE"
) > "$pasta/ZORB.INI"
# The server runs as its own user: it must reach and write the databases.
d="$pasta"
while [ "$d" != / ]; do chmod o+x "$d"; d="$(dirname "$d")"; done
find "$zorb" -type d -exec chmod o+rwx {} +
find "$zorb" -type f -name '*.FDB' -exec chmod o+rw {} +

# ---- one stop: prints the seconds from the signal to the exit ---------------
para() {
  local programa="$1" saida="$pasta/saida" pid inicio status
  rm -rf "$saida" && mkdir -p "$saida"
  "$programa" --config "$pasta" generate --period 999 --entity 0 --out "$saida" > "$pasta/parada.out" 2>&1 &
  pid=$!
  sleep "$atraso"
  kill -0 "$pid" 2>/dev/null || falha "a geração terminou antes do sinal (aumente PERNAS): $(tail -c 1000 "$pasta/parada.out")"
  inicio=$(date +%s.%N)
  kill -INT "$pid"
  set +e
  wait "$pid"
  status=$?
  set -e
  echo "$(date +%s.%N) - $inicio" | bc
  [ "$status" = 1 ] || falha "$programa terminou com $status: $(tail -c 1000 "$pasta/parada.out")"
  grep -q "Geração interrompida pelo sinal" "$pasta/parada.out" || falha "sem o aviso de interrupção: $(tail -c 1000 "$pasta/parada.out")"
  [ -z "$(find "$saida" -name '*.TXT')" ] || falha "um arquivo do período ficou em $saida"
}

mediana() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maior() { sort -g | tail -n 1; }

tempos=() antes=()
for ((r = 1; r <= rodadas; ++r)); do
  if [ -n "${TCMPA_ANTES:-}" ]; then
    antes+=("$(para "$TCMPA_ANTES")")
    tempos+=("$(para "$tcmpa")")
    printf 'rodada %d   antes %.2f s   agora %.2f s\n' "$r" "${antes[-1]}" "${tempos[-1]}"
  else
    tempos+=("$(para "$tcmpa")")
    printf 'rodada %d   %.2f s\n' "$r" "${tempos[-1]}"
  fi
done
if [ -n "${TCMPA_ANTES:-}" ]; then
  printf 'antes: mediana %.2f s, maior %.2f s (%s)\n' "$(printf '%s\n' "${antes[@]}" | mediana)" \
    "$(printf '%s\n' "${antes[@]}" | maior)" "$TCMPA_ANTES"
fi
printf 'agora: mediana %.2f s, maior %.2f s (%s)\n' "$(printf '%s\n' "${tempos[@]}" | mediana)" \
  "$(printf '%s\n' "${tempos[@]}" | maior)" "$tcmpa"
echo "do sinal ao fim do programa, $pernas pernas, sinal $atraso s após o início, servidor $TCMPA_SERVIDOR_TESTE"
