#!/usr/bin/env bash
# Checks that every source of the program (tests and benchmarks left out)
# compiles for Windows: Debian's MinGW-w64 compiler parses each file
# (-fsyntax-only) against this machine's Qt and Firebird headers, so a call
# that exists only on POSIX (signals, dlopen, iconv, unistd...) fails here
# instead of on a Windows build. Needs no cross-built Qt.
#
# scripts/windows-pendentes.txt lists the files still waiting for their move
# onto the platform layer (platform/): they are compiled too, and a failure
# of theirs does not fail the check; one that compiles is named, so that its
# line goes once it also chooses nothing by platform (app/tests/tst_camadas).
#
# Usage: scripts/verifica-windows.sh [file.cpp...]   (default: every source)
set -euo pipefail
cd "$(dirname "$0")/.."

compilador=x86_64-w64-mingw32-g++-posix
if ! command -v "$compilador" >/dev/null; then
  echo "Falta o compilador $compilador (pacote g++-mingw-w64-x86-64-posix)." >&2
  exit 1
fi
qt=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
if [ ! -f "$qt/QtCore/qglobal.h" ]; then
  echo "Cabeçalhos do Qt 6 não encontrados em $qt (pacote qt6-base-dev)." >&2
  exit 1
fi

opcoes=(-fsyntax-only -std=c++20 -Wall -I. -I"$qt")
for modulo in Core Gui Widgets PrintSupport; do
  opcoes+=(-I"$qt/Qt$modulo" -DQT_"${modulo^^}"_LIB)
done
resultados=$(mktemp -d)
trap 'rm -rf "$resultados"' EXIT
# Firebird's headers (package firebird-dev) are the same for every
# platform; only they are taken from /usr/include, which otherwise holds
# glibc's.
mkdir "$resultados/firebird-inc"
dpkg -L firebird-dev | grep -E '^/usr/include/[^/]+$' | xargs -I{} ln -s {} "$resultados/firebird-inc/"
opcoes+=(-I"$resultados/firebird-inc" -DTCMPA_VERSION='"0.0.0.0"')

if [ $# -gt 0 ]; then
  fontes=("$@")
else
  mapfile -t fontes < <(git ls-files --cached --others --exclude-standard '*.cpp' | grep -Ev '(^|/)(tests|benchmarks)/' | sort)
fi
declare -A pendente=()
while read -r arquivo _; do
  [ -n "$arquivo" ] && [ "${arquivo:0:1}" != "#" ] && pendente[$arquivo]=1
done < scripts/windows-pendentes.txt

export compilador resultados
printf '%s\n' "${fontes[@]}" | xargs -P "$(nproc)" -n 1 bash -c '
  fonte=${@: -1}
  saida="$resultados/$(echo "$fonte" | tr / _).log"
  if "$compilador" "$@" >"$saida" 2>&1; then rm -f "$saida"; else touch "$saida.falhou"; fi
' _ "${opcoes[@]}"

falhas=0
for fonte in "${fontes[@]}"; do
  log="$resultados/$(echo "$fonte" | tr / _).log"
  if [ -f "$log.falhou" ]; then
    if [ -z "${pendente[$fonte]:-}" ]; then
      echo "NÃO COMPILA PARA WINDOWS: $fonte"
      grep -m 5 'error' "$log" | sed 's/^/    /'
      falhas=$((falhas + 1))
    fi
  elif [ -n "${pendente[$fonte]:-}" ]; then
    echo "Compila para Windows, ainda listado como pendente: $fonte"
  fi
done
echo "Verificação para Windows: ${#fontes[@]} fontes, $falhas problema(s), ${#pendente[@]} pendente(s) listado(s)."
[ "$falhas" -eq 0 ]
