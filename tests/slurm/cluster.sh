#!/bin/bash
# A single-node Slurm cluster on this machine, private to one test run.
#
#   cluster.sh start DIR   start munged, slurmctld and slurmd; DIR/env then
#                          holds the variables its clients need (SLURM_CONF)
#   cluster.sh stop DIR    stop the three daemons and remove the cluster's folder
#
# DIR only records where the cluster lives: the daemons' own files are in a
# short folder under /tmp, because a Unix socket path is limited to about 100
# bytes and build folders can be deep. Every daemon gets its own key, socket,
# ports, state, logs and pid file, so the system's munge and Slurm settings
# (if any) are neither used nor disturbed. Must run as root: slurmd starts
# jobs as their submitting user and munged runs as the munge user.
set -u

fail() {
    echo "cluster.sh: $*" >&2
    exit 1
}

show_logs() {
    local log
    for log in "$1"/munge/munged.log "$1"/log/slurmctld.log "$1"/log/slurmd.log \
               "$1"/log/munged.out "$1"/log/slurmctld.out "$1"/log/slurmd.out; do
        [ -s "$log" ] || continue
        echo "----- $log (last 40 lines)" >&2
        tail -n 40 "$log" >&2
    done
}

# Reports what the daemons logged, stops whatever did start, and fails.
give_up() {
    local dir=$1 root
    root=$(cat "$dir/root")
    echo "cluster.sh: $2" >&2
    show_logs "$root"
    stop "$dir"
    exit 1
}

# Something listens on the port when a connection to it succeeds.
port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Two consecutive free ports for slurmctld and slurmd, away from the usual ones.
pick_ports() {
    local tries base
    for tries in $(seq 1 50); do
        base=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
        if ! port_in_use "$base" && ! port_in_use $((base + 1)); then
            echo "$base"
            return 0
        fi
    done
    return 1
}

wait_for() {
    local seconds=$1
    shift
    local end=$(( $(date +%s) + seconds ))
    while [ "$(date +%s)" -lt "$end" ]; do
        "$@" && return 0
        sleep 0.5
    done
    return 1
}

# Asks every daemon of the pid files to end, all at once, then waits up to
# ten seconds for them and kills what is left.
stop_pid_files() {
    local pid_file pid pids=()
    for pid_file in "$@"; do
        [ -s "$pid_file" ] || continue
        pid=$(cat "$pid_file")
        case "$pid" in '' | *[!0-9]*) continue ;; esac
        kill "$pid" 2>/dev/null && pids+=("$pid")
    done
    for _ in $(seq 1 40); do
        local alive=()
        for pid in "${pids[@]}"; do
            kill -0 "$pid" 2>/dev/null && alive+=("$pid")
        done
        pids=("${alive[@]}")
        [ "${#pids[@]}" = 0 ] && return 0
        sleep 0.25
    done
    kill -KILL "${pids[@]}" 2>/dev/null
}

write_conf() {
    local root=$1 port=$2 host cpus memory
    host=$(uname -n)
    host=${host%%.*}
    cpus=$(nproc)
    # slurmd -C reports what this node offers; it runs before any slurm.conf exists.
    memory=$(slurmd -C 2>/dev/null | sed -n 's/.*RealMemory=\([0-9]*\).*/\1/p')
    [ -n "$memory" ] || memory=1024
    cat >"$root/slurm.conf" <<EOF
ClusterName=zenthtest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$root/munge/munge.socket.2
StateSaveLocation=$root/state
SlurmdSpoolDir=$root/spool
SlurmctldPidFile=$root/run/slurmctld.pid
SlurmdPidFile=$root/run/slurmd.pid
SlurmctldLogFile=$root/log/slurmctld.log
SlurmdLogFile=$root/log/slurmd.log
SlurmctldDebug=info
SlurmdDebug=info
PlugStackConfig=$root/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
ReturnToService=2
MailProg=/bin/true
SlurmdTimeout=60
MinJobAge=30
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=$memory State=UNKNOWN
PartitionName=debug Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
    : >"$root/plugstack.conf"
}

node_idle() {
    local state
    state=$(SLURM_CONF="$1/slurm.conf" sinfo -h -N -o '%t' 2>/dev/null | head -n 1)
    [ "$state" = idle ]
}

start() {
    local dir=$1 root port
    [ "$(id -u)" = 0 ] || fail "must run as root (slurmd and munged need it)"
    for tool in munged slurmctld slurmd sinfo su; do
        command -v "$tool" >/dev/null || fail "$tool not found: install the Makefile's packages (make deps)"
    done
    id munge >/dev/null 2>&1 || fail "no munge user: is the munge package installed?"
    mkdir -p "$dir" || fail "cannot create $dir"
    # A cluster an interrupted run left behind goes first.
    stop "$dir"
    root=$(mktemp -d /tmp/zslurm.XXXXXX) || fail "cannot create a folder under /tmp"
    echo "$root" >"$dir/root"
    chmod 0755 "$root"
    mkdir -p "$root/munge" "$root/state" "$root/spool" "$root/run" "$root/log" || fail "cannot populate $root"
    # munged requires its socket's folder to be searchable by all; the key
    # itself is readable by the munge user only.
    chown munge:munge "$root/munge"
    chmod 0755 "$root/munge"

    port=$(pick_ports) || fail "no two free TCP ports found"
    write_conf "$root" "$port"

    dd if=/dev/urandom of="$root/munge/munge.key" bs=1024 count=1 status=none \
        || fail "cannot write the munge key"
    chown munge:munge "$root/munge/munge.key"
    chmod 0400 "$root/munge/munge.key"
    # munged is started as the munge user, with every path its own.
    su -s /bin/sh munge -c "exec munged --key-file='$root/munge/munge.key' \
        --socket='$root/munge/munge.socket.2' --pid-file='$root/munge/munged.pid' \
        --log-file='$root/munge/munged.log' --seed-file='$root/munge/munged.seed'" \
        >"$root/log/munged.out" 2>&1
    wait_for 10 test -S "$root/munge/munge.socket.2" || give_up "$dir" "munged did not start"

    export SLURM_CONF="$root/slurm.conf"
    slurmctld -f "$SLURM_CONF" >"$root/log/slurmctld.out" 2>&1 || give_up "$dir" "slurmctld did not start"
    slurmd -f "$SLURM_CONF" >"$root/log/slurmd.out" 2>&1 || give_up "$dir" "slurmd did not start"
    if ! wait_for 60 node_idle "$root"; then
        echo "cluster.sh: sinfo says:" >&2
        sinfo -N -l >&2 2>&1
        give_up "$dir" "the node did not become idle within 60 s"
    fi
    echo "SLURM_CONF=$root/slurm.conf" >"$dir/env"
    echo "cluster up: $root (ports $port, $((port + 1)))"
}

stop() {
    local dir=$1 root
    [ -s "$dir/root" ] || return 0
    root=$(cat "$dir/root")
    case "$root" in /tmp/zslurm.*) ;; *) fail "unexpected cluster folder '$root'" ;; esac
    stop_pid_files "$root/run/slurmd.pid" "$root/run/slurmctld.pid" "$root/munge/munged.pid"
    rm -rf "$root"
    rm -f "$dir/root" "$dir/env"
}

case "${1:-}:${2:-}" in
    start:?*) start "$2" ;;
    stop:?*) stop "$2" ;;
    *) echo "usage: cluster.sh start|stop DIR" >&2; exit 2 ;;
esac
