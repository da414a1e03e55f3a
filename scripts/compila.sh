#!/usr/bin/env bash
# Configures and builds the project into ./build: every target, or only the
# targets named (scripts/compila.sh tcmpa builds just the program).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$raiz" -B "$raiz/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ $# -gt 0 ]; then
  cmake --build "$raiz/build" -j"$(nproc)" --target "$@"
else
  cmake --build "$raiz/build" -j"$(nproc)"
fi
