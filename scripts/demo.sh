#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo municipality in
# ./demo-data and starts the program on it (embedded Firebird engine, no
# server). Without a display, generates the demo's period files headless.
# An existing ./demo-data is kept with what was typed in it; --recria
# builds it again from the seed.
set -euo pipefail

recria=()
case "${1:-}" in
  --recria) recria=(--recria) ;;
  -h|--help)
    cat <<FIM
uso: $0 [--recria]

Instala o que falta, compila o programa (a primeira vez leva vários minutos),
cria o município de demonstração em demo-data/ e abre o programa nele.
Sem tela gráfica, gera os arquivos do período do demo em demo-data/saida/.
Um demo-data/ existente é mantido com o que foi digitado nele.

  --recria    apaga demo-data/ e cria o demo de novo com os dados iniciais
  -h, --help  mostra esta ajuda
FIM
    exit 0 ;;
  "") ;;
  *) echo "demo.sh: opção desconhecida: $1 (veja $0 --help)" >&2; exit 2 ;;
esac
raiz="$(cd "$(dirname "$0")/.." && pwd)"
# Only what the demo needs: scripts/testes.sh installs the rest.
"$raiz/scripts/instala-dependencias.sh" demo
# Only the program: the tests and benchmarks are built by scripts/testes.sh.
"$raiz/scripts/compila.sh" tcmpa
dados="$raiz/demo-data"
DEMO_RECRIA="scripts/demo.sh --recria" "$raiz/demo/cria-demo.sh" "${recria[@]}" "$dados"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$raiz/build/tcmpa" --config "$dados"
fi

echo "Sem tela gráfica: gerando os arquivos do demo em $dados/saida"
cat <<FIM
O demo traz três pendências de propósito (veja demo/README.md): a Câmara sem
código do TCM, o Fundo sem contador no 3º quadrimestre e o empenho 5 sem
histórico do TCM. Por isso cada arquivo é gravado e a geração termina com
"ERRO: Existem Arquivos Gerados com Erro!": o log (log-PERIODO.csv) diz o que
corrigir e onde. Corrigidas no programa (com tela gráfica), a mensagem some.
FIM
mkdir -p "$dados/saida"
for periodo in 901 401 402 403 999; do
  "$raiz/build/tcmpa" --config "$dados" generate --period "$periodo" --entity 0 \
    --out "$dados/saida" --log "$dados/saida/log-$periodo.csv" || true
done
ls -l "$dados/saida"
