#!/usr/bin/env bash
# Firebird's 64-bit Windows client, fbclient.dll, built here from Debian's own
# source of the host's Firebird (the version of firebird-dev) and of
# libtommath, with MinGW-w64, into $TCMPA_WINDOWS_CACHE beside the cross-built
# Qt; with firebird.msg and the licence texts that cover the client. Does
# nothing when the cache already holds this version; a new Debian version of
# either source makes a new build. Run as root (apt-get source). About 15 s on
# 15 cores, the download of the sources (4 MB) included.
#
# A flat build of the client's sources, as the tree's Windows project files
# list them (builds/win32/msvc10: common, remote, yvalve), with the tree's own
# generators run on the host: cloop writes the interface header, btyacc the
# parser's token header, the host's gpre the two embedded-SQL sources of the
# client, against a metadata database isql-fb makes from dbs/metadata.sql.
set -euo pipefail
aqui="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=ambiente.sh
source "$aqui/ambiente.sh"

if [ -f "$PRONTO_FBCLIENT" ]; then
  echo "Cliente Firebird para Windows já está em $FBCLIENT_WINDOWS."
  exit 0
fi
if [ -z "$FIREBIRD_VERSAO" ] || [ -z "$TOMMATH_VERSAO" ]; then
  echo "Sem o firebird-dev ou o libtommath1 instalados: rode scripts/instala-dependencias.sh." >&2
  exit 1
fi
for ferramenta in x86_64-w64-mingw32-g++-posix gpre isql-fb gcc g++; do
  command -v "$ferramenta" >/dev/null || { echo "Sem $ferramenta: rode scripts/windows/prepara-qt.sh." >&2; exit 1; }
done

inicio=$SECONDS
fontes="$CACHE_WINDOWS/fontes"
mkdir -p "$fontes"
garante_deb_src
pega_fonte() {   # package, version: the unpacked folder of that source
  local pasta
  pasta=$(find "$fontes" -maxdepth 1 -type d -name "$1-${2%-*}" | head -n 1)
  if [ -z "$pasta" ]; then
    (cd "$fontes" && flock /tmp/apt.lock apt-get source -qq "$1=$2" >/dev/null)
    pasta=$(find "$fontes" -maxdepth 1 -type d -name "$1-${2%-*}" | head -n 1)
  fi
  [ -n "$pasta" ] || { echo "apt-get source $1=$2 não deixou a pasta $1-${2%-*}" >&2; exit 1; }
  echo "$pasta"
}
fb=$(pega_fonte firebird3.0 "$FIREBIRD_VERSAO")
tommath=$(pega_fonte libtommath "$TOMMATH_VERSAO")

# The build works on a copy: the generated headers and the one edited source
# stay out of the unpacked tree.
obra="$CACHE_WINDOWS/fbclient-obra"
rm -rf "$obra"
mkdir -p "$obra"/{obj,tommath,host,padrao,gen}
cp -a "$fb/src" "$obra/src"
src="$obra/src"
CXX=x86_64-w64-mingw32-g++-posix
CC=x86_64-w64-mingw32-gcc-posix
AR=x86_64-w64-mingw32-ar
paralelo=$(nproc)

# libtommath, static: the client's SRP authentication computes with it.
(cd "$tommath" && ls bn_*.c) | xargs -P "$paralelo" -I{} \
  $CC -O2 -I"$tommath" -c "$tommath/{}" -o "$obra/tommath/{}.o"
$AR rcs "$obra/tommath/libtommath.a" "$obra"/tommath/*.o

# The host tools: cloop and btyacc. The grammar's %type lines are read back
# through its "%include types.y", as the tree's makefile does.
g++ -O1 -w -o "$obra/host/cloop" "$fb"/extern/cloop/src/cloop/*.cpp
gcc -O1 -w -o "$obra/host/btyacc" "$fb"/extern/btyacc/*.c
"$obra/host/cloop" "$src/include/firebird/FirebirdInterface.idl" c++ \
  "$src/include/firebird/IdlFbInterfaces.h" IDL_FB_INTERFACES_H Firebird I
(cd "$obra/gen" &&
  sed -n '/%type .*/p' "$src/dsql/parse.y" >types.y &&
  sed 's/%type .*//' "$src/dsql/parse.y" >y.y &&
  "$obra/host/btyacc" -l -d -S "$src/dsql/btyacc_fb.ske" y.y >/dev/null &&
  mv y_tab.h "$src/include/gen/parse.h")

# array.epp and blob.epp read the system tables' shape from a database at
# preprocessing time. Embedded isql and gpre, with a lock folder of their
# own, so no running server is disturbed.
export FIREBIRD_LOCK="$obra/trava" FIREBIRD_TMP="$obra/trava"
mkdir -p "$FIREBIRD_LOCK"
(cd "$obra/gen" &&
  sed "s#'metadata.fdb'#'$obra/gen/metadata.fdb'#" "$src/dbs/metadata.sql" >metadata.sql &&
  isql-fb -q -i metadata.sql >/dev/null &&
  ln -sf metadata.fdb yachts.lnk &&
  for epp in array blob; do
    gpre -m -z -n "$src/yvalve/$epp.epp" "$obra/gen/$epp.cpp" >/dev/null
  done)

# The configuration header, from the tree's MSVC one: its pragmas are MSVC's,
# and GCC names the 64-bit target __x86_64__.
sed -e '/#pragma warning/d' -e 's/defined(_M_AMD64)/(defined(_M_AMD64) || defined(__x86_64__))/' \
  "$src/include/gen/autoconfig_msvc.h" >"$src/include/gen/autoconfig.h"
# Debian's start-up signal to fbguard (a POSIX kill) belongs to the server.
sed -i 's|^\(\s*\)kill(atoi(parent_pid), SIGUSR1);|#ifndef WIN32\n&\n#endif|' "$src/remote/inet.cpp"
# The sources name Windows headers in mixed case; MinGW's are lower case.
for cabecalho in $(grep -rhoE '#\s*include\s*<[A-Za-z0-9_]+\.[hH]>' "$src" | sed -E 's/.*<(.*)>/\1/' | sort -u); do
  minusculo=${cabecalho,,}
  if [ "$cabecalho" != "$minusculo" ] && [ -f "/usr/x86_64-w64-mingw32/include/$minusculo" ]; then
    echo "#include <$minusculo>" >"$obra/padrao/$cabecalho"
  fi
done
# ICU's headers only (the client loads ICU itself, when at all).
ln -s /usr/include/unicode "$obra/padrao/unicode"

# The sources of the Windows project files of the client's three parts.
lista() { grep -o 'ClCompile Include="[^"]*"' "$fb/builds/win32/msvc10/$1.vcxproj" |
            sed -e 's/ClCompile Include="//' -e 's/"$//' -e 's|\\|/|g' -e 's|^\.\./\.\./\.\./||'; }
: >"$obra/fontes.txt"
for parte in common remote yvalve; do
  lista "$parte" | sed -e "s|^src/|$src/|" -e "s|^gen/yvalve/|$obra/gen/|" >>"$obra/fontes.txt"
done

opcoes="-std=gnu++03 -O2 -DWIN32 -DMINGW -DSUPERSERVER -DNDEBUG -D_WIN32_WINNT=0x0601 -fno-strict-aliasing -w
        -I$src/include -I$src/include/gen -I$src -I$tommath -isystem $obra/padrao"
# A ninja file of its own: one rule, one line per source; CRC32C uses SSE 4.2.
{
  printf 'rule cxx\n  command = %s %s $extra -c $in -o $out\n' "$CXX" "${opcoes//$'\n'/ }"
  while read -r fonte; do
    objeto=${fonte#"$obra"/}; objeto=obj/${objeto//\//_}
    printf 'build %s: cxx %s\n' "${objeto%.cpp}.o" "$fonte"
    if [[ $fonte == */CRC32C.cpp ]]; then printf '  extra = -msse4.2\n'; fi
  done <"$obra/fontes.txt"
} >"$obra/build.ninja"
ninja -C "$obra" -j "$paralelo" --quiet

$CXX -shared -static-libgcc -static-libstdc++ -o "$obra/fbclient.dll" "$obra"/obj/*.o \
  "$fb/builds/win32/defs/firebird.def" \
  "$obra/tommath/libtommath.a" -lws2_32 -lmpr -lpsapi -ladvapi32 -lshell32 -luser32 -lole32 -lsecur32 -liphlpapi \
  -Wl,--enable-stdcall-fixup
x86_64-w64-mingw32-strip "$obra/fbclient.dll"

# The result, with the message file and the licences.
destino="$FBCLIENT_WINDOWS"
rm -rf "$destino"; mkdir -p "$destino"
cp "$obra/fbclient.dll" "$destino/"
msg=$(dpkg -L libfbclient2 | grep '/firebird.msg$' | head -n 1)
cp "$msg" "$destino/firebird.msg"
cp "$fb/builds/install/misc/IPLicense.txt" "$fb/builds/install/misc/IDPLicense.txt" "$destino/"
cp "$tommath/LICENSE" "$destino/libtommath-LICENSE.txt"
rm -rf "$obra"
touch "$PRONTO_FBCLIENT"
echo "Cliente Firebird para Windows pronto em $destino em $((SECONDS - inicio)) s ($(du -h "$destino/fbclient.dll" | cut -f1))."
