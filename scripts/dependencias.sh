#!/bin/bash
# Installs, from Debian's packages, whatever JUVO needs and is missing.
# Usage: scripts/dependencias.sh [teste]   (teste adds what the tests need)
set -euo pipefail

pacotes=(build-essential cmake qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase
         libgl-dev firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
         qt6-translations-l10n
         libzip-dev pkgconf fonts-dejavu-core
         libxlsxwriter-dev)
if [ "${1:-}" = teste ]; then
    pacotes+=(firebird3.0-server xvfb poppler-utils)
fi

faltam=()
for p in "${pacotes[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        faltam+=("$p")
    fi
done
[ ${#faltam[@]} -eq 0 ] && exit 0

echo "Instalando: ${faltam[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
# The server package must not try to start a service of its own during
# installation (machines without an init system): the tests start it.
if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee /usr/sbin/policy-rc.d >/dev/null
    "${sudo_cmd[@]}" chmod +x /usr/sbin/policy-rc.d
    trap '"${sudo_cmd[@]}" rm -f /usr/sbin/policy-rc.d' EXIT
fi
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${faltam[@]}"
