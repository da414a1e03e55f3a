#!/usr/bin/env bash
# Cross-compiles the program for Windows with the cached Qt of prepara-qt.sh,
# lays it out as the installer does (both programs, Qt's libraries and
# plug-ins, the Portuguese translations, the MinGW run-time, Firebird's
# client of prepara-firebird.sh) and, when Debian's nsis is present, makes
# the installer. Exit 77 when the cached
# cross-built Qt is absent.
set -euo pipefail
aqui="$(cd "$(dirname "$0")" && pwd)"
raiz="$(cd "$aqui/../.." && pwd)"
# shellcheck source=ambiente.sh
source "$aqui/ambiente.sh"

if [ ! -f "$PRONTO_QT" ]; then
  echo "Sem o Qt para Windows em $QT_WINDOWS: rode scripts/windows/prepara-qt.sh (uma vez por máquina)." >&2
  exit 77
fi

# Firebird's client, built once per Debian version of its source.
bash "$aqui/prepara-firebird.sh"

cmake -S "$raiz" -B "$COMPILACAO_WINDOWS" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$aqui/mingw.cmake" \
  -DCMAKE_PREFIX_PATH="$QT_WINDOWS" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="-isystem $FIREBIRD_WINDOWS" \
  -DTCMPA_BENCHMARKS=OFF \
  -DTCMPA_FIREBIRD_KIT="$FBCLIENT_WINDOWS" \
  -DTCMPA_RUNTIME_MINGW="$(IFS=';'; echo "${RUNTIME_MINGW[*]}")" \
  -DTCMPA_TRADUCAO_QT=/usr/share/qt6/translations/qtbase_pt_BR.qm
cmake --build "$COMPILACAO_WINDOWS" --parallel "$(nproc)"
rm -rf "$INSTALACAO_WINDOWS"
cmake --install "$COMPILACAO_WINDOWS" --prefix "$INSTALACAO_WINDOWS"
if command -v makensis >/dev/null; then
  (cd "$COMPILACAO_WINDOWS" && cpack -G NSIS)
  ls -l "$COMPILACAO_WINDOWS"/*.exe
else
  echo "Sem o makensis (pacote nsis): o instalador não foi feito."
fi
