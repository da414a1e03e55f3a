#!/usr/bin/env bash
# Installs, with apt-get, whatever the build, the demo and the tests need on
# Debian 12 and is not yet on the machine. Run as root.
set -euo pipefail

pacotes=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n zlib1g-dev
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
  libbenchmark-dev time
  poppler-utils fonts-dejavu-core
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
)

faltam=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltam+=("$p")
done

if [ ${#faltam[@]} -gt 0 ]; then
  echo "Instalando: ${faltam[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${faltam[@]}"
fi
