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
