#!/bin/bash
# Runs juvo-cli on a local installation under an ordinary account (not root,
# not in the group firebird), as a care unit's clerk would: the embedded
# engine must keep its lock and temporary files in a folder of the user's.
# Usage: scripts/usuario-comum.sh BUILD_DIR
set -euo pipefail
build="$1"
conta=juvo-teste
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

if ! id "$conta" >/dev/null 2>&1; then
    "${sudo_cmd[@]}" useradd --create-home --shell /bin/bash "$conta"
fi
if id -nG "$conta" | tr ' ' '\n' | grep -qx firebird; then
    echo "a conta $conta não pode estar no grupo firebird" >&2
    exit 1
fi

# The tool and a small kit where the account can read them.
area="$(mktemp -d /tmp/juvo-usuario-comum.XXXXXX)"
trap '"${sudo_cmd[@]}" rm -rf "$area"' EXIT
cp "$build/src/juvo-cli" "$area/"
"$build/tests/data/auxiliar_processos" escreve-kit "$area/kit"
chmod -R a+rX "$area"

como_conta() { "${sudo_cmd[@]}" runuser -u "$conta" -- env -i HOME="/home/$conta" PATH=/usr/bin:/bin "$@"; }
instalacao="/home/$conta/juvo-teste-$$"
como_conta rm -rf "$instalacao"

echo "== juvo-cli situacao como $conta"
como_conta "$area/juvo-cli" --pasta "$instalacao" situacao
echo "== juvo-cli importar-kit como $conta"
como_conta "$area/juvo-cli" --pasta "$instalacao" importar-kit "$area/kit"
saida="$(como_conta "$area/juvo-cli" --pasta "$instalacao" situacao)"
echo "$saida"
grep -qx "VersaoKit: 201503A" <<<"$saida"
como_conta rm -rf "$instalacao"
echo "== conta comum: OK"
