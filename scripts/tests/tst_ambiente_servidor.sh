#!/usr/bin/env bash
# The test server's variables file (passwords) is readable by its owner only,
# whatever the caller's umask and whatever mode a file left there had; and
# "para" signals only the server the script starts, never another process
# whose PID the file names (a process of this test stands in for both).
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
# ---- para: only the server the script starts --------------------------------
resultado() {   # caso condição
  if eval "$2"; then echo "PASS: $1"; else echo "FAIL: $1"; falhas=1; fi
}
# A process that is not this test's child (its parent ends at once), so
# that once signalled it is gone, not left a zombie of the test.
processo_alheio() { ( sleep 300 > /dev/null 2>&1 & echo $! ); }
ambiente_com() { printf 'export TCMPA_SERVIDOR_TESTE=localhost\nexport TCMPA_SERVIDOR_TESTE_PID=%s\n' "$1" > "$2"; }

alheio="$(processo_alheio)"
trap 'kill "$alheio" 2>/dev/null || true; rm -rf "$pasta"' EXIT
ambiente_com "$alheio" "$pasta/alheio.env"
if saida="$( (para "$pasta/alheio.env") 2>&1)"; then status=0; else status=$?; fi
resultado "processo que não é o servidor: recusado" '[ "$status" -ne 0 ]'
resultado "processo que não é o servidor: continua vivo" 'kill -0 "$alheio" 2>/dev/null'
resultado "processo que não é o servidor: arquivo mantido" '[ -e "$pasta/alheio.env" ]'
resultado "processo que não é o servidor: a mensagem diz por quê" \
  'printf "%s" "$saida" | grep -q "não é o servidor Firebird.*nada foi parado"'

for pid in abc -1 "1 2"; do
  ambiente_com "$pid" "$pasta/invalido.env"
  if (para "$pasta/invalido.env") > /dev/null 2>&1; then status=0; else status=$?; fi
  resultado "PID inválido ($pid): recusado" '[ "$status" -ne 0 ] && [ -e "$pasta/invalido.env" ]'
done

morto="$(processo_alheio)"
kill "$morto"
for _ in $(seq 1 50); do kill -0 "$morto" 2>/dev/null || break; sleep 0.1; done
ambiente_com "$morto" "$pasta/morto.env"
if (para "$pasta/morto.env") > /dev/null 2>&1; then status=0; else status=$?; fi
resultado "processo que já terminou: nada a parar, arquivo removido" '[ "$status" -eq 0 ] && [ ! -e "$pasta/morto.env" ]'

# The same process, taken for the server: then it is stopped.
ambiente_com "$alheio" "$pasta/nosso.env"
if ( executavel_servidor="$(readlink "/proc/$alheio/exe")"; usuario_servidor="$(id -un)"; para "$pasta/nosso.env" ) \
     > /dev/null 2>&1; then status=0; else status=$?; fi
for _ in $(seq 1 50); do kill -0 "$alheio" 2>/dev/null || break; sleep 0.1; done
resultado "o servidor que o script inicia: parado" \
  '[ "$status" -eq 0 ] && ! kill -0 "$alheio" 2>/dev/null && [ ! -e "$pasta/nosso.env" ]'
exit $falhas
