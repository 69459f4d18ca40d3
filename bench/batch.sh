#!/bin/sh
# The batch command against `xargs -P 2 ebook-convert` on the quick-start books x 4 to MOBI,
# the rounds in turn, each a fresh process (so the warm converter's start counts in every
# round, the first included); then --hosts on two SSH servers of this machine (127.0.0.1,
# started here, needs root and openssh-server, parallel, rsync) against the same plain
# conversions run here by xargs, which gives what the SSH hop costs a book. The reference is
# xargs, not the batch command with --no-warm: the batch command runs its converters in the
# idle scheduling class, the SSH servers' sessions run in the normal one, like xargs.
#   bench/batch.sh [build folder] [rounds]
set -eu
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
batch="$build/app/shelfshift-batch"
work=$(mktemp -d)
servers=""
cleanup() {
    for name in a b; do ssh -F "$work/ssh_config" -O exit "$name" 2>/dev/null || true; done
    for pid in $servers; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mkdir -p "$work/books"
for book in /usr/share/calibre/quick_start/*.epub; do
    name=$(basename "$book" .epub)
    for copy in 1 2 3 4; do cp "$book" "$work/books/$name-$copy.epub"; done
done
count=$(ls "$work/books" | wc -l)
export HOME="$work"

seconds() { # command...: runs it, prints its wall-clock seconds
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    calc "$end - $start"
}
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }
median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
run_batch() { rm -rf "$work/out"; "$batch" -q -j 2 --format MOBI -o "$work/out" --log-dir "$work/logs" "$@" "$work/books"; }
run_xargs() {
    rm -rf "$work/xout" && mkdir "$work/xout"
    cd "$work/books" && ls | xargs -P 2 -I{} ebook-convert {} "$work/xout/{}.mobi"
}

echo "$count quick-start books to MOBI, two at a time, $rounds rounds in turn"
batch_times="" xargs_times="" ratios=""
for round in $(seq "$rounds"); do
    b=$(seconds run_batch)
    x=$(seconds run_xargs)
    echo "round $round: shelfshift-batch $b s, xargs -P 2 $x s, ratio $(calc "$b / $x")"
    batch_times="$batch_times $b" xargs_times="$xargs_times $x" ratios="$ratios $(calc "$b / $x")"
done
echo "medians: shelfshift-batch $(echo "$batch_times" | median) s, xargs -P 2 $(echo "$xargs_times" | median) s, ratio $(echo "$ratios" | median) (aim: at most 0.6)"

[ "$(id -u)" = 0 ] && command -v parallel >/dev/null && [ -x /usr/sbin/sshd ] || {
    echo "--hosts: skipped (needs root, parallel, rsync and openssh-server)"
    exit 0
}
mkdir -p /run/sshd
ssh-keygen -q -t ed25519 -N '' -f "$work/userkey"
cp "$work/userkey.pub" "$work/authorized_keys"
port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
config="$work/ssh_config"
for name in a b; do
    ssh-keygen -q -t ed25519 -N '' -f "$work/hostkey-$name"
    p=$(port)
    mkdir -p "$work/home-$name"
    cat >"$work/sshd-$name" <<END
Port $p
ListenAddress 127.0.0.1
HostKey $work/hostkey-$name
PidFile none
AuthorizedKeysFile $work/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PermitRootLogin prohibit-password
SetEnv HOME=$work/home-$name
END
    /usr/sbin/sshd -D -f "$work/sshd-$name" -E "$work/sshd-$name.log" &
    servers="$servers $!"
    printf 'Host %s\n  HostName 127.0.0.1\n  Port %s\n' "$name" "$p" >>"$config"
done
printf 'Host *\n  User root\n  IdentityFile %s\n  IdentitiesOnly yes\n  BatchMode yes\n  StrictHostKeyChecking no\n  UserKnownHostsFile /dev/null\n  LogLevel ERROR\n' "$work/userkey" >>"$config"
# One connection a server for the several each book takes, as the README advises.
printf '  ControlMaster auto\n  ControlPath %s/cm-%%C\n  ControlPersist 120\n' "$work" >>"$config"
printf '1/ssh -F %s a\n1/ssh -F %s b\n' "$config" "$config" >"$work/hosts"
sleep 1

echo "--hosts: two logins of one job each on this machine, against xargs -P 2 here"
hosts_times="" plain_times="" hops=""
for round in $(seq "$rounds"); do
    h=$(seconds run_batch --hosts "$work/hosts")
    p=$(seconds run_xargs)
    hop=$(calc "($h - $p) / $count")
    echo "round $round: --hosts $h s, xargs -P 2 $p s, SSH hop $hop s a book"
    hosts_times="$hosts_times $h" plain_times="$plain_times $p" hops="$hops $hop"
done
echo "medians: --hosts $(echo "$hosts_times" | median) s, xargs -P 2 $(echo "$plain_times" | median) s, the SSH hop costs $(echo "$hops" | median) s a book"
