#!/bin/bash
# Installs what is missing, builds, and runs every test. The network tests
# use a Firebird server started here on loopback.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/dependencias.sh" teste
"$raiz/scripts/compilar.sh"
iniciou=0
if ! "$raiz/scripts/servidor-teste.sh" ativo; then
    "$raiz/scripts/servidor-teste.sh" iniciar
    iniciou=1
fi
trap 'if [ $iniciou = 1 ]; then "$raiz/scripts/servidor-teste.sh" parar; fi' EXIT
export JUVO_SERVIDOR_TESTE=localhost
cd "$raiz/build"
ctest --output-on-failure -j "$(nproc)"
