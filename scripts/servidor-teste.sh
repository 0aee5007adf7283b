#!/bin/bash
# Starts a Firebird 3 server on loopback for the network-installation tests
# (machines without an init system have none running), with the account the
# program uses. Usage: scripts/servidor-teste.sh iniciar|parar
set -euo pipefail
pidfile=/tmp/juvo-fbguard.pid
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

case "${1:-iniciar}" in
iniciar)
    if pgrep -x firebird >/dev/null; then
        exit 0
    fi
    # The account is set through the embedded engine while no server runs.
    printf "create or alter user SYSDBA password 'qorbentil' using plugin Srp;\ncommit;\n" |
        "${sudo_cmd[@]}" isql-fb -q -user SYSDBA /var/lib/firebird/3.0/system/security3.fdb
    "${sudo_cmd[@]}" /usr/sbin/fbguard -daemon -forever -pidfile "$pidfile"
    for _ in $(seq 1 50); do
        if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
            exit 0
        fi
        sleep 0.2
    done
    echo "servidor Firebird não respondeu na porta 3050" >&2
    exit 1
    ;;
parar)
    if [ -f "$pidfile" ]; then
        "${sudo_cmd[@]}" kill "$(cat "$pidfile")" 2>/dev/null || true
        "${sudo_cmd[@]}" pkill -x firebird 2>/dev/null || true
        "${sudo_cmd[@]}" rm -f "$pidfile"
    fi
    ;;
esac
