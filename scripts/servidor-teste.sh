#!/bin/bash
# Starts a Firebird 3 server on loopback for the network-installation tests
# (machines without an init system have none running), with the account the
# program uses. Usage: scripts/servidor-teste.sh iniciar|parar|ativo
#
# "parar" stops exactly the guard and the server that "iniciar" started, by
# the process numbers it recorded, and nothing else on the machine.
set -euo pipefail
pasta=/tmp/juvo-servidor-teste
guarda="$pasta/guarda.pid"     # the guard's own number
servidor="$pasta/servidor.pid" # the server's, written by the guard
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

porta_aberta() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

# True when the number names a live process running that program.
processo_de() {
    local pid="$1" programa="$2"
    [ -n "$pid" ] && [ "$("${sudo_cmd[@]}" readlink "/proc/$pid/exe" 2>/dev/null)" = "$programa" ]
}

case "${1:-iniciar}" in
ativo)
    porta_aberta
    ;;
iniciar)
    if porta_aberta; then
        exit 0
    fi
    "${sudo_cmd[@]}" mkdir -p "$pasta"
    "${sudo_cmd[@]}" rm -f "$guarda" "$servidor"
    # The account is set through the embedded engine before the server
    # starts (it may already be set, and another server may hold the file).
    printf "create or alter user SYSDBA password 'qorbentil' using plugin Srp;\ncommit;\n" |
        "${sudo_cmd[@]}" isql-fb -q -user SYSDBA /var/lib/firebird/3.0/system/security3.fdb || true
    # The guard stays in the foreground of a shell that records its number
    # first (exec keeps it); the guard records the server's. It tells its
    # parent it is up with SIGUSR1, which would end this script.
    trap '' USR1
    "${sudo_cmd[@]}" setsid sh -c 'echo $$ > "$1"; exec /usr/sbin/fbguard -forever -pidfile "$2"' \
        sh "$guarda" "$servidor" </dev/null >/dev/null 2>&1 &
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
    [ -f "$guarda" ] || exit 0
    pid_guarda="$(cat "$guarda" 2>/dev/null || true)"
    pid_servidor="$(cat "$servidor" 2>/dev/null || true)"
    # The guard first, so that it does not start the server again; it ends
    # its server on the way out.
    if processo_de "$pid_guarda" /usr/sbin/fbguard; then
        "${sudo_cmd[@]}" kill "$pid_guarda" 2>/dev/null || true
    fi
    for _ in $(seq 1 50); do
        processo_de "$pid_servidor" /usr/sbin/firebird || break
        sleep 0.1
    done
    if processo_de "$pid_servidor" /usr/sbin/firebird; then
        "${sudo_cmd[@]}" kill "$pid_servidor" 2>/dev/null || true
    fi
    "${sudo_cmd[@]}" rm -f "$guarda" "$servidor"
    ;;
esac
