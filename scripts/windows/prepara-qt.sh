#!/usr/bin/env bash
# One-time part of the Windows build: Qt 6 for MinGW-w64, from Debian's own
# source of the same version as the host's Qt, built once per machine into
# $TCMPA_WINDOWS_CACHE (default /var/cache/tcmpa-windows), outside the clone;
# and Firebird's headers (from firebird-dev) beside it. Does nothing when the
# cache is complete. Run as root. About 3 minutes on 15 cores (32 minutes of
# processor time).
set -euo pipefail
aqui="$(cd "$(dirname "$0")" && pwd)"
raiz="$(cd "$aqui/../.." && pwd)"
# shellcheck source=ambiente.sh
source "$aqui/ambiente.sh"

if [ -f "$PRONTO_QT" ]; then
  echo "Qt para Windows já está em $QT_WINDOWS."
  exit 0
fi

pacotes=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix cmake ninja-build perl python3
         qt6-base-dev qt6-base-dev-tools qt6-translations-l10n firebird-dev dpkg-dev)
faltam=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltam+=("$p")
done

garante_deb_src
export DEBIAN_FRONTEND=noninteractive
flock /tmp/apt.lock apt-get update -qq
[ ${#faltam[@]} -eq 0 ] || flock /tmp/apt.lock apt-get install -y -qq --no-install-recommends "${faltam[@]}"
# The cache's names carry the host Qt's version, known only now.
source "$aqui/ambiente.sh"
if [ -f "$PRONTO_QT" ]; then
  echo "Qt para Windows já está em $QT_WINDOWS."
  exit 0
fi

inicio=$SECONDS
mkdir -p "$CACHE_WINDOWS/fontes"
cd "$CACHE_WINDOWS/fontes"
fonte=$(find . -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
if [ -z "$fonte" ]; then
  flock /tmp/apt.lock apt-get source qt6-base="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
  fonte=$(find . -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
fi
fonte="$CACHE_WINDOWS/fontes/${fonte#./}"

# Only what the program uses.
modulos=(-DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF
         -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_sql=OFF
         # Debian's source leaves out the tablet header (src/3rdparty/wintab)
         # that the Windows platform plug-in's tablet support needs.
         -DFEATURE_tabletevent=OFF)

compilacao="$CACHE_WINDOWS/qt-build"
cmake -S "$fonte" -B "$compilacao" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$aqui/mingw.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$QT_WINDOWS" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DBUILD_SHARED_LIBS=ON \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
  -DFEATURE_system_doubleconversion=OFF \
  "${modulos[@]}"
cmake --build "$compilacao" --parallel "$(nproc)"
cmake --install "$compilacao"

# Firebird's headers are the same for every platform.
mkdir -p "$FIREBIRD_WINDOWS"
dpkg -L firebird-dev | grep -E '^/usr/include/[^/]+$' | xargs -I{} cp -a {} "$FIREBIRD_WINDOWS/"

touch "$PRONTO_QT"
echo "Qt para Windows pronto em $QT_WINDOWS em $(( (SECONDS - inicio) / 60 )) min."
