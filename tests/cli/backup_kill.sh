#!/usr/bin/env bash
# Kills "orvane-cli restore" and "orvane-cli backup" at many moments: at sampled
# system calls (strace fault injection: the process gets SIGKILL at the Nth call)
# and after random delays. After each kill the data path must open, every table
# file must pass the engine's integrity check, and the tables must hold either
# the old data or the restored data, never a mixture; a killed backup must leave
# the previous archive of its set intact (byte for byte) or a complete new one.
#
# usage: backup_kill.sh ORVANE_CLI [SAMPLES] [RANDOM_TRIALS]
set -uo pipefail

cli=$1
samples=${2:-8}
trials=${3:-12}
bin=$(dirname "$cli")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

tables=(MasterList MasterListColHdrs AssetAllocHdrs AssetAllocValues Prices Distributions Portfolio Transactions TransxSummary)

fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

digest() {  # the content of the nine tables, row by row in table order
    local data=$1 t
    for t in "${tables[@]}"; do
        sqlite3 -readonly "$data/$t.FF2" "SELECT * FROM \"$t\" ORDER BY rowid" || echo "unreadable $t"
    done | sha256sum | cut -d' ' -f1
}

# whole DATA LABEL: the folder opens through our own open (which finishes or
# drops what a kill left) and every table passes the integrity check.
whole() {
    local data=$1 label=$2 msg t ic
    if ! msg=$("$cli" --user-path "$work/user" --data-path "$data" info 2>&1 >/dev/null); then
        fail "$label: the data path does not open: $msg"
        return 1
    fi
    for t in "${tables[@]}"; do
        ic=$(sqlite3 "$data/$t.FF2" "PRAGMA integrity_check" 2>&1)
        if [ "$ic" != "ok" ]; then
            fail "$label: $t.FF2 integrity: $ic"
            return 1
        fi
    done
    if ls -A "$data" | grep -q -E '^ORVStaging-|^ORVSwap'; then
        fail "$label: restore leftovers stay: $(ls -A "$data" | grep -E '^ORVStaging-|^ORVSwap' | tr '\n' ' ')"
        return 1
    fi
}

# kill_all NAME FRESH OUTCOME MS SYSCALLS ARGS...: orvane-cli ARGS killed at
# sampled calls of each of SYSCALLS (the first, the last and evenly between)
# and after random delays within MS; FRESH prepares each run and OUTCOME judges
# what the kill left.
kill_all() {
    local name=$1 fresh=$2 outcome=$3 span=$4 calls=$5 sc total n i
    shift 5
    for sc in $calls; do
        $fresh
        total=$(strace -f -e trace="$sc" -o "$work/trace" "$cli" "$@" >/dev/null 2>&1;
                grep -c "^[0-9]* *$sc(" "$work/trace")
        [ "${total:-0}" -gt 0 ] || continue
        local points=()
        for ((i = 0; i < samples; i++)); do
            points+=($((1 + (total - 1) * i / (samples > 1 ? samples - 1 : 1))))
        done
        for n in $(printf '%s\n' "${points[@]}" | sort -nu); do
            $fresh
            (strace -f -o /dev/null -e trace="$sc" -e inject="$sc:signal=KILL:when=$n" "$cli" "$@"; true) \
                >/dev/null 2>&1
            $outcome "$name $sc#$n/$total"
        done
    done
    for ((i = 0; i < trials; i++)); do
        $fresh
        killed_after "$span" "$cli" "$@"
        $outcome "$name killed at random #$i (of $span ms)"
    done
}

# ---- data: the old set (example data) and a new set (changed) in an archive
mkdir -p "$work/user" "$work/archives"
cp -r "$bin/Example Data" "$work/old"
"$cli" --user-path "$work/user" --data-path "$work/old" info >/dev/null || { echo "FAIL: the example data do not open"; exit 1; }
cp -r "$work/old" "$work/new"
sqlite3 "$work/new/Prices.FF2" "DELETE FROM Prices WHERE rowid % 3 = 0"
sqlite3 "$work/new/Portfolio.FF2" "UPDATE Portfolio SET LongName = 'Restored ' || LongName"
cp -r "$work/user" "$work/user0"
"$cli" --user-path "$work/user" --data-path "$work/new" backup --folder "$work/archives" >/dev/null ||
    { echo "FAIL: the backup of the new set fails"; exit 1; }
archive="$work/archives/ORVDataBackupNow01.zip"
[ -f "$archive" ] || { echo "FAIL: no archive written"; exit 1; }
unzip -tq "$archive" >/dev/null || fail "the archive does not pass unzip -t"
old=$(digest "$work/old")
new=$(digest "$work/new")
[ "$old" != "$new" ] || { echo "FAIL: the two sets do not differ"; exit 1; }

# restore_outcome LABEL: after a restore killed (or not) in $work/killed.
restore_outcome() {
    local label=$1 d
    whole "$work/killed" "$label" || return
    d=$(digest "$work/killed")
    if [ "$d" = "$new" ]; then
        echo "ok   $label: the restored set"
    elif [ "$d" = "$old" ]; then
        echo "ok   $label: the old set"
    else
        fail "$label: the tables hold a mixture of the old and the restored set"
    fi
    [ -d "$work/killed/Backup" ] || fail "$label: the Backup folder went"
}

fresh_restore() {
    rm -rf "$work/killed"
    cp -r "$work/old" "$work/killed"
    mkdir -p "$work/killed/Backup"
    touch "$work/killed/Backup/keep.zip"
}

restore_cmd=(--user-path "$work/user" --data-path "$work/killed" restore "$archive")

# ms_of CMD...: how long an unkilled run takes, in milliseconds (at least 1).
ms_of() {
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    echo $(( (t1 - t0) / 1000000 > 0 ? (t1 - t0) / 1000000 : 1 ))
}

# killed_after MS CMD...: the command killed after a random delay below MS.
killed_after() {
    local span=$1 pid; shift
    "$@" >/dev/null 2>&1 &
    pid=$!
    local ms=$(((RANDOM * 32768 + RANDOM) % (span + 1)))
    sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

fresh_restore
restore_ms=$(ms_of "$cli" "${restore_cmd[@]}")
[ "$(digest "$work/killed")" = "$new" ] || fail "the unkilled restore does not give the new set"

kill_all restore fresh_restore restore_outcome "$restore_ms" "fdatasync rename unlink pwrite64 write" "${restore_cmd[@]}"

# ---- backup over the previous archive of its set
cp "$archive" "$work/previous.zip"
sqlite3 "$work/old/Prices.FF2" "DELETE FROM Prices WHERE rowid % 5 = 1"  # the next archive differs
old=$(digest "$work/old")

fresh_backup() {
    rm -rf "$work/killed" "$work/userk" "$work/bfolder"
    cp -r "$work/old" "$work/killed"
    cp -r "$work/user0" "$work/userk"   # counter 0: the backup writes set 01 again
    mkdir -p "$work/bfolder"
    cp "$work/previous.zip" "$work/bfolder/ORVDataBackupNow01.zip"
}
backup_cmd=(--user-path "$work/userk" --data-path "$work/killed" backup --folder "$work/bfolder")

backup_outcome() {
    local label=$1 a="$work/bfolder/ORVDataBackupNow01.zip"
    whole "$work/killed" "$label" || return
    [ "$(digest "$work/killed")" = "$old" ] || fail "$label: the backup changed the tables"
    if [ ! -f "$a" ]; then
        fail "$label: the previous archive is gone"
    elif cmp -s "$a" "$work/previous.zip"; then
        echo "ok   $label: the previous archive"
    elif unzip -tq "$a" >/dev/null 2>&1; then
        echo "ok   $label: a complete new archive"
    else
        fail "$label: the archive of the set is damaged"
    fi
}

fresh_backup
backup_ms=$(ms_of "$cli" "${backup_cmd[@]}")
cmp -s "$work/bfolder/ORVDataBackupNow01.zip" "$work/previous.zip" && fail "the unkilled backup did not replace set 01"

kill_all backup fresh_backup backup_outcome "$backup_ms" "fdatasync rename write" "${backup_cmd[@]}"

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all kills left whole data"
