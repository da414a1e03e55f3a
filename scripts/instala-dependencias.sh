#!/usr/bin/env bash
# Installs, with apt-get, whatever Debian 12 lacks for the chosen part:
#   demo    what building and running the program needs (compiler, Qt, the
#           Firebird client, engine and tools, a font);
#   tudo    (default) that and what the tests, the benchmarks and the Windows
#           syntax check add (poppler for the PDF tests, Google Benchmark,
#           the MinGW-w64 cross-compiler).
# Run as root.
set -euo pipefail

pacotes_demo=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n zlib1g-dev
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
  fonts-dejavu-core
)
pacotes_testes=(
  libbenchmark-dev time
  poppler-utils
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
)

case "${1:-tudo}" in
  demo) pacotes=("${pacotes_demo[@]}") ;;
  tudo) pacotes=("${pacotes_demo[@]}" "${pacotes_testes[@]}") ;;
  *) echo "instala-dependencias.sh: parte desconhecida: $1 (use demo ou tudo)" >&2; exit 2 ;;
esac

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
