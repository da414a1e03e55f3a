#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo municipality in
# ./demo-data and starts the program on it (embedded Firebird engine, no
# server). Without a display, generates the demo's period files headless.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/instala-dependencias.sh"
# Only the program: the tests and benchmarks are built by scripts/testes.sh.
"$raiz/scripts/compila.sh" tcmpa
dados="$raiz/demo-data"
"$raiz/demo/cria-demo.sh" "$dados"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$raiz/build/tcmpa" --config "$dados"
fi

echo "Sem tela gráfica: gerando os arquivos do demo em $dados/saida"
mkdir -p "$dados/saida"
for periodo in 901 401 402 403 999; do
  "$raiz/build/tcmpa" --config "$dados" generate --period "$periodo" --entity 0 \
    --out "$dados/saida" --log "$dados/saida/log-$periodo.csv" || true
done
ls -l "$dados/saida"
