#!/bin/bash
# Installs what is missing, builds and starts JUVO on its embedded default
# (installation folder ~/.local/share/juvo unless --pasta DIR is given).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/dependencias.sh"
"$raiz/scripts/compilar.sh"
exec "$raiz/build/src/juvo" "$@"
