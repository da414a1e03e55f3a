# Shared by the Windows scripts: where the one-time cross-build lives
# (outside the clone, once per machine) and what it holds.
# shellcheck shell=bash
CACHE_WINDOWS=${TCMPA_WINDOWS_CACHE:-/var/cache/tcmpa-windows}
# Empty while qt6-base-dev is absent (prepara-qt.sh installs it, then reads
# this file again); the callers run under pipefail, hence the "|| true".
QT_VERSAO=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | sed 's/+.*//' || true)
QT_WINDOWS="$CACHE_WINDOWS/qt-$QT_VERSAO-mingw64"        # the installed cross-built Qt
FIREBIRD_WINDOWS="$CACHE_WINDOWS/firebird-include"        # ibase.h and firebird/
# The program's own Windows build belongs to its clone, as build/ does: one
# build folder cannot serve two source folders.
RAIZ_WINDOWS="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
COMPILACAO_WINDOWS="$RAIZ_WINDOWS/build-windows"           # the program, cross-compiled
INSTALACAO_WINDOWS="$COMPILACAO_WINDOWS/instalado"         # as the installer lays it out
PRONTO_QT="$QT_WINDOWS/.pronto"                            # written when Qt is complete
RUNTIME_MINGW=(/usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib)
# Firebird's Windows client, built from Debian's source of the host's
# Firebird (prepara-firebird.sh): a new Debian version makes a new folder.
FIREBIRD_VERSAO=$(dpkg-query -W -f='${Version}' firebird-dev 2>/dev/null || true)
TOMMATH_VERSAO=$(dpkg-query -W -f='${Version}' libtommath1 2>/dev/null || true)
FBCLIENT_WINDOWS="$CACHE_WINDOWS/fbclient-${FIREBIRD_VERSAO%-*}-tommath-${TOMMATH_VERSAO%-*}-mingw64"
PRONTO_FBCLIENT="$FBCLIENT_WINDOWS/.pronto"

# apt-get source needs a deb-src entry: the same address and suites as the
# machine's own Debian entry.
garante_deb_src() {
  grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
  local origem=/etc/apt/sources.list.d/debian.sources fontes_apt=/etc/apt/sources.list.d/tcmpa-deb-src.sources
  local endereco suites
  endereco=$(awk '/^URIs:/ {print $2; exit}' "$origem")
  suites=$(awk '/^Suites:/ {sub(/^Suites: */, ""); print; exit}' "$origem")
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$endereco" "$suites" >"$fontes_apt"
  echo "Criado $fontes_apt ($endereco $suites)"
  flock /tmp/apt.lock apt-get update -qq
}
