#!/usr/bin/env bash
# The test server's variables file (passwords) is readable by its owner only,
# whatever the caller's umask and whatever mode a file left there had.
set -euo pipefail
source "$(dirname "$0")/../servidor-teste.sh"

pasta="$(mktemp -d)"
trap 'rm -rf "$pasta"' EXIT
falhas=0
confere() {   # caso arquivo
  local modo
  modo="$(stat -c %a "$2")"
  if [ "$modo" = 600 ] && grep -q '^export TCMPA_SERVIDOR_TESTE_SENHA_BANCO=s1$' "$2"; then
    echo "PASS: $1"
  else
    echo "FAIL: $1 (modo $modo)"; falhas=1
  fi
}

umask 022
grava_ambiente "$pasta/novo.env" 123 s1 s2
confere "arquivo novo com umask 022" "$pasta/novo.env"

printf 'antigo\n' > "$pasta/antigo.env"
chmod 644 "$pasta/antigo.env"
grava_ambiente "$pasta/antigo.env" 123 s1 s2
confere "arquivo anterior de modo 644" "$pasta/antigo.env"
exit $falhas
