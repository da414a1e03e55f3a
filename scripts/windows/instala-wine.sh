#!/usr/bin/env bash
# Installs, with apt-get, what the installer and the checks under Wine need
# (scripts/windows/compila.sh, scripts/windows/verifica-wine.sh): Debian's
# Wine with its 32-bit side (the NSIS installer is a 32-bit program), Xvfb,
# xdotool and ImageMagick for the desktop's message, and nsis. Run as root.
set -euo pipefail

pacotes=(wine wine64 wine32:i386 xvfb xauth xdotool imagemagick nsis)
faltam=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltam+=("$p")
done
[ ${#faltam[@]} -eq 0 ] && exit 0

echo "Instalando: ${faltam[*]}"
export DEBIAN_FRONTEND=noninteractive
dpkg --print-foreign-architectures | grep -qx i386 || flock /tmp/apt.lock dpkg --add-architecture i386
flock /tmp/apt.lock apt-get update -qq
flock /tmp/apt.lock apt-get install -y -qq --no-install-recommends "${faltam[@]}"
