#!/usr/bin/env bash
# Builds the program and its tests a second time, with AddressSanitizer and
# UndefinedBehaviorSanitizer, into ./build-asan and runs every test there.
# Any report stops the program that made it (UBSan halts too), so the test
# fails and so does this script.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
pasta="${TCMPA_PASTA_SANITIZADORES:-$raiz/build-asan}"
bandeiras="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# -O1 and line tables only: the sanitizers need no more, and the build takes
# about half the time of a full optimised build with complete debug data.
cmake -S "$raiz" -B "$pasta" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DTCMPA_BENCHMARKS=OFF -DTCMPA_TESTE_WINE=OFF -DCMAKE_CXX_FLAGS="$bandeiras" -DCMAKE_EXE_LINKER_FLAGS="$bandeiras"
cmake --build "$pasta" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
# Leak detection is off: the Firebird client and engine and Qt's plugins keep
# memory until the process ends and the leak checker reports it at exit.
# Everything else (heap misuse, use after free, undefined behaviour) stops
# the program with its report.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# The settings above do stop a program: one read past a block and one signed
# overflow, each built with the same flags, must end in failure.
for prova in 'int main(int c, char **) { int *p = new int[1]; int r = p[c]; delete[] p; return r; }' \
             'int main(int c, char **) { int x = 2147483647; x += c; return x == 0; }'; do
  echo "$prova" | c++ $bandeiras -x c++ - -o "$pasta/prova-sanitizador"
  if "$pasta/prova-sanitizador" 2>/dev/null; then
    echo "Os sanitizadores não interromperam um programa com defeito: $prova" >&2
    exit 1
  fi
done

ctest --test-dir "$pasta" --output-on-failure -j2
