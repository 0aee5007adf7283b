#!/bin/bash
# Installs what is missing, builds, and runs every test: once on the plain
# build (which also holds the benchmarks), once on a build with the address
# and undefined-behaviour sanitizers, and the command-line tool on a local
# installation under an ordinary account. The network tests use a Firebird
# server started here on loopback.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/dependencias.sh" teste
"$raiz/scripts/compilar.sh"
cmake -S "$raiz" -B "$raiz/build-san" -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS="-O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
      >/dev/null
cmake --build "$raiz/build-san" -j "$(nproc)"

iniciou=0
if ! "$raiz/scripts/servidor-teste.sh" ativo; then
    "$raiz/scripts/servidor-teste.sh" iniciar
    iniciou=1
fi
trap 'if [ $iniciou = 1 ]; then "$raiz/scripts/servidor-teste.sh" parar; fi' EXIT
export JUVO_SERVIDOR_TESTE=localhost

(cd "$raiz/build" && ctest --output-on-failure -j "$(nproc)")
# The embedded engine keeps caches of its own for the life of the process:
# leak detection would report them.
(cd "$raiz/build-san" &&
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$(nproc)")

"$raiz/scripts/usuario-comum.sh" "$raiz/build"
