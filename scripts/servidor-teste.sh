#!/bin/bash
# Starts a Firebird 3 server on loopback for the network-installation tests
# (machines without an init system have none running), with the account the
# program uses. Usage: scripts/servidor-teste.sh iniciar|parar|ativo
set -euo pipefail
pidfile=/tmp/juvo-fbguard.pid
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

porta_aberta() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

case "${1:-iniciar}" in
ativo)
    porta_aberta
    ;;
iniciar)
    if porta_aberta; then
        exit 0
    fi
    # The account is set through the embedded engine before the server
    # starts (it may already be set, and another server may hold the file).
    printf "create or alter user SYSDBA password 'qorbentil' using plugin Srp;\ncommit;\n" |
        "${sudo_cmd[@]}" isql-fb -q -user SYSDBA /var/lib/firebird/3.0/system/security3.fdb || true
    "${sudo_cmd[@]}" /usr/sbin/fbguard -daemon -forever -pidfile "$pidfile"
    for _ in $(seq 1 50); do
        if porta_aberta; then
            exit 0
        fi
        sleep 0.2
    done
    echo "servidor Firebird não respondeu na porta 3050" >&2
    exit 1
    ;;
parar)
    if [ -f "$pidfile" ]; then
        # The guard first, so that it does not start the server again.
        "${sudo_cmd[@]}" kill "$(cat "$pidfile")" 2>/dev/null || true
        sleep 0.5
        "${sudo_cmd[@]}" pkill -f '^/usr/sbin/firebird$' 2>/dev/null || true
        "${sudo_cmd[@]}" rm -f "$pidfile"
    fi
    ;;
esac
