#!/usr/bin/env bash
# Runs the cross-compiled program under Debian's wine64 (the desktop under
# Xvfb) and compares it with the Linux build:
#  - tcmpa-cli check on the demo's five period files: same report, same status;
#  - --help and bad arguments: same Portuguese text, same status;
#  - the desktop program with no Firebird client: starts, shows the message
#    naming the library it looked for (screenshot kept), ends cleanly;
#  - the test programs that need no database pass.
# Exit 77 (skipped) when Wine or the cached cross-build is absent.
set -euo pipefail
aqui="$(cd "$(dirname "$0")" && pwd)"
raiz="$(cd "$aqui/../.." && pwd)"
# shellcheck source=ambiente.sh
source "$aqui/ambiente.sh"
linux=${TCMPA_BUILD:-$raiz/build}

# Debian 12's wine64 package has no wine64 command of its own: its "wine"
# runs the 64-bit loader when the 32-bit one is absent (silent with -all).
wine=$(command -v wine64 || command -v wine || true)
if [ -z "$wine" ]; then
  echo "Sem o Wine (pacote wine64): verificação sob o Wine pulada." >&2
  exit 77
fi
for falta in xvfb-run:xvfb xdotool:xdotool import:imagemagick; do
  if ! command -v "${falta%%:*}" >/dev/null; then
    echo "Sem ${falta%%:*} (pacote ${falta#*:}): verificação sob o Wine pulada." >&2
    exit 77
  fi
done
if [ ! -x "$INSTALACAO_WINDOWS/tcmpa-cli.exe" ]; then
  echo "Sem a compilação para Windows em $INSTALACAO_WINDOWS (scripts/windows/compila.sh): pulada." >&2
  exit 77
fi
if [ ! -x "$linux/tcmpa-cli" ]; then
  echo "Sem a compilação para Linux em $linux, com a qual comparar." >&2
  exit 1
fi

trabalho=$(mktemp -d)
# A Wine prefix of this run's own: one made before Wine's 32-bit side was
# installed (or after) does not start programs of the other kind.
export WINEPREFIX="$trabalho/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null; rm -rf "$trabalho"' EXIT
wineboot --init >/dev/null 2>&1
falhas=0
confere() {   # name, expected file, obtained file
  if diff -u "$2" "$3" >"$trabalho/diff"; then
    echo "ok   $1"
  else
    echo "FALHA $1"; sed 's/^/     /' "$trabalho/diff" | head -40
    falhas=$((falhas + 1))
  fi
}
# Output and exit status of one run; Windows' text mode writes CR LF.
# The console program on both sides; on Linux tcmpa and tcmpa-cli are one.
roda_linux() { set +e; "$linux/tcmpa-cli" "$@" >"$saida" 2>&1; echo "status $?" >>"$saida"; set -e; }
# Wine maps / to Z:, so the same paths reach the program; what it prints of
# them comes back with Windows' separators, put back here.
roda_wine() {
  set +e; "$wine" "$INSTALACAO_WINDOWS/tcmpa-cli.exe" "$@" 2>&1 | tr -d '\r' >"$saida"
  echo "status ${PIPESTATUS[0]}" >>"$saida"; set -e
  sed -i 's|Z:\\|/|g; s|\\|/|g' "$saida"
}

# The demo's five period files, written by the Linux build.
demo="$trabalho/demo"
bash "$raiz/demo/cria-demo.sh" "$demo" >/dev/null
mkdir -p "$demo/saida"
for periodo in 901 401 402 403 999; do
  "$linux/tcmpa-cli" --config "$demo" generate --period "$periodo" --entity 0 --out "$demo/saida" >/dev/null 2>&1 || true
done
gerados=$(find "$demo/saida" -name '*.TXT' | wc -l)
if [ "$gerados" -ne 5 ]; then
  echo "FALHA a compilação para Linux gerou $gerados dos 5 arquivos do demo"; falhas=$((falhas + 1))
fi
for arquivo in "$demo"/saida/*.TXT; do
  nome=$(basename "$arquivo")
  saida="$trabalho/linux-$nome"; roda_linux check "$arquivo"
  saida="$trabalho/wine-$nome"; roda_wine check "$arquivo"
  confere "check $nome" "$trabalho/linux-$nome" "$trabalho/wine-$nome"
done

# Cases whose outcome does not depend on the Firebird client (the Linux
# side has one, Wine has none). An accented path also shows that arguments
# arrive whole (the wide command line, not the ANSI code page).
casos=("--help" "generate --help" "check --help" "pending --help" "check" "pending --period 999"
       "--opcao-que-nao-existe" "comando-desconhecido"
       "generate --period 401 --entity 0 --out /pasta/que/nao/existe" "check /tmp/Prestação/não-existe.TXT")
for caso in "${casos[@]}"; do
  # shellcheck disable=SC2086
  { saida="$trabalho/l"; roda_linux $caso; saida="$trabalho/w"; roda_wine $caso; }
  # The program's name as each was started: "Uso: build/tcmpa-cli", "Uso: /.../tcmpa-cli.exe".
  sed -i -E 's#^(Uso|Usage): [^ ]*#\1: tcmpa#' "$trabalho/l" "$trabalho/w"
  confere "tcmpa $caso" "$trabalho/l" "$trabalho/w"
done

# The desktop program, where no fbclient.dll is found: the message box, found
# by its caption (Wine names its X windows by their titles) and kept as a
# screenshot, then a clean end once it is answered.
vazia="$trabalho/sem-cliente"; mkdir -p "$vazia"
printf '[ZORB]\r\nAno=2024\r\nDLL=fbclient.dll\r\n' >"$vazia/ZORB.INI"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$4" "$1/tcmpa.exe" --config "$2" & programa=$!
  if timeout 120 xdotool search --sync --onlyvisible --name "Erro na Base de Dados" >"$5" 2>/dev/null; then
    sleep 2
    import -window root "$3/desktop.png"
    xdotool key Return
  fi
  for _ in $(seq 30); do kill -0 $programa 2>/dev/null || break; sleep 1; done
  if kill -0 $programa 2>/dev/null; then kill $programa; exit 9; fi
  wait $programa
' _ "$INSTALACAO_WINDOWS" "$vazia" "$COMPILACAO_WINDOWS" "$wine" "$trabalho/janela" && estado=0 || estado=$?
if [ ! -s "$trabalho/janela" ]; then
  echo "FALHA desktop sem cliente Firebird: a mensagem \"Erro na Base de Dados\" não apareceu (status $estado)"
  falhas=$((falhas + 1))
elif [ "$estado" -eq 0 ] || [ "$estado" -eq 1 ]; then
  echo "ok   desktop sem cliente Firebird: mensagem mostrada, terminou (status $estado); tela em $COMPILACAO_WINDOWS/desktop.png"
else
  echo "FALHA desktop sem cliente Firebird: status $estado depois da mensagem"; falhas=$((falhas + 1))
fi

# The installer (NSIS makes a 32-bit program: Wine needs its 32-bit side,
# Debian's wine32:i386), silent into a Wine prefix of its own: the files it
# lays out, the installed console program's help, then the silent uninstaller.
instalador=$(find "$COMPILACAO_WINDOWS" -maxdepth 1 -name 'TCM-PA-*-win64.exe' | head -n 1)
if [ -z "$instalador" ]; then
  echo "--   instalador não feito (sem o nsis): não verificado"
elif [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
  echo "--   instalador não verificado: o Wine daqui não roda programas de 32 bits (pacote wine32:i386)"
else
  "$wine" "$instalador" /S '/D=C:\TCMPA' >/dev/null 2>&1 || true
  pasta="$WINEPREFIX/drive_c/TCMPA"
  faltam=()
  for arquivo in tcmpa.exe tcmpa-cli.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6PrintSupport.dll \
                 platforms/qwindows.dll translations/qt_pt_BR.qm libstdc++-6.dll Uninstall.exe; do
    [ -f "$pasta/$arquivo" ] || faltam+=("$arquivo")
  done
  saida="$trabalho/l"; roda_linux --help
  saida="$trabalho/w"
  "$wine" 'C:\TCMPA\tcmpa-cli.exe' --help 2>&1 | tr -d '\r' >"$saida" || true
  echo "status 0" >>"$saida"
  if [ ${#faltam[@]} -gt 0 ]; then
    echo "FALHA instalador: faltam ${faltam[*]}"; falhas=$((falhas + 1))
  else
    confere "instalador: C:\TCMPA\tcmpa-cli.exe --help" "$trabalho/l" "$trabalho/w"
  fi
  # The uninstaller runs from a copy of itself and returns at once.
  "$wine" 'C:\TCMPA\Uninstall.exe' /S >/dev/null 2>&1 || true
  for _ in $(seq 60); do [ -e "$pasta/tcmpa.exe" ] || break; sleep 1; done
  if [ -e "$pasta/tcmpa.exe" ]; then
    echo "FALHA desinstalador: tcmpa.exe ficou em C:\TCMPA"; falhas=$((falhas + 1))
  else
    echo "ok   desinstalador: C:\TCMPA esvaziado"
  fi
fi

# The test programs that need no database, each copied beside the installed
# layout, as a Windows program finds its Qt libraries and plug-ins (Qt's test
# library and its off-screen platform added). QtTest's report goes to a file:
# under Wine nothing of it reached a pipe. A program whose every test
# skipped proves nothing, so it fails here.
testes="$trabalho/testes"
cp -rs "$INSTALACAO_WINDOWS/." "$testes/"
ln -s "$QT_WINDOWS/bin/Qt6Test.dll" "$testes/"
ln -s "$QT_WINDOWS/plugins/platforms/qoffscreen.dll" "$testes/platforms/"
for teste in tst_windows1252 tst_funcoes tst_layouts tst_cpf tst_camadas tst_configuracao tst_modelodataset \
             tst_pacotexml tst_tabelamemoria tst_traducao tst_sinais; do
  programa=$(find "$COMPILACAO_WINDOWS" -name "$teste.exe" | head -n 1)
  if [ -z "$programa" ]; then echo "FALHA $teste: não compilado"; falhas=$((falhas + 1)); continue; fi
  cp "$programa" "$testes/"
  rm -f "$trabalho/t"
  QT_QPA_PLATFORM=offscreen timeout 300 "$wine" "$testes/$teste.exe" -o "Z:${trabalho//\//\\}\\t,txt" \
    >/dev/null 2>&1 && estado=0 || estado=$?
  totais=$(grep -m 1 '^Totals' "$trabalho/t" 2>/dev/null || true)
  if [ "$estado" -eq 0 ] && ! grep -q '^Totals: 0 passed' <<<"$totais"; then
    echo "ok   $teste: $totais"
  else
    echo "FALHA $teste (status $estado): $totais"
    grep -A 2 '^FAIL\|^SKIP' "$trabalho/t" 2>/dev/null | head -20 | sed 's/^/     /'
    falhas=$((falhas + 1))
  fi
done

echo "Verificação sob o Wine: $falhas falha(s)."
[ "$falhas" -eq 0 ]
