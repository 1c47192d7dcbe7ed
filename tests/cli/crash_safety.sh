#!/usr/bin/env bash
# Kills orvane-cli commands at many points of their system calls (strace fault
# injection) and checks after each kill that the data path opens, that every
# table file passes the engine's integrity check, and that the tables hold
# either all of the command's change or none of it (a digest of their content
# compared with the state before and after an unkilled run).
#
# usage: crash_safety.sh ORVANE_CLI GROUP [SAMPLES]
#   GROUP core: rebuild --all, masterlist delete
#   GROUP dsb:  dsb add --reinvest-portfolios, dsb delete --with-transactions
#   GROUP import: import prices (stored prices changed, deleted ones entered
#                 again), import distributions
set -uo pipefail

cli=$1
group=$2
samples=${3:-8}
bin=$(dirname "$cli")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

tables=(MasterList MasterListColHdrs AssetAllocHdrs AssetAllocValues Prices Distributions Portfolio Transactions TransxSummary)

run() {  # run DATA ARGS...: orvane-cli on a data path, output discarded
    local data=$1; shift
    "$cli" --user-path "$work/user" --data-path "$data" "$@" >/dev/null 2>&1
}

digest() {  # the content of the nine tables, row by row in table order
    local data=$1 t
    for t in "${tables[@]}"; do
        sqlite3 -readonly "$data/$t.FF2" "SELECT * FROM \"$t\" ORDER BY rowid" || echo "unreadable $t"
    done | sha256sum | cut -d' ' -f1
}

# A fresh copy of the prepared data path.
fresh() {
    rm -rf "$1"
    cp -r "$work/base" "$1"
}

# check NAME SYSCALL N: one killed run and what it left.
check_kill() {
    local name=$1 sc=$2 n=$3 data="$work/killed" t
    fresh "$data"
    # In a subshell of its own, so the shell's "Killed" report goes nowhere.
    (strace -f -o /dev/null -e trace="$sc" -e inject="$sc:signal=KILL:when=$n" \
        "$cli" --user-path "$work/user" --data-path "$data" "${cmd[@]}"; true) >/dev/null 2>&1
    # Our own open first: it must roll back what the kill left (sqlite3 would
    # do it for us and hide a failure).
    local msg
    if ! msg=$("$cli" --user-path "$work/user" --data-path "$data" info 2>&1 >/dev/null); then
        echo "FAIL $name $sc#$n: the data path does not open: $msg"
        failures=$((failures + 1))
        return
    fi
    for t in "${tables[@]}"; do
        local ic
        ic=$(sqlite3 "$data/$t.FF2" "PRAGMA integrity_check" 2>&1)
        if [ "$ic" != "ok" ]; then
            echo "FAIL $name $sc#$n: $t.FF2 integrity: $ic"
            failures=$((failures + 1))
            return
        fi
    done
    if ls "$data" | grep -q -- '-mj'; then
        echo "FAIL $name $sc#$n: a super-journal was left: $(ls "$data" | grep -- '-mj')"
        failures=$((failures + 1))
    fi
    local d
    d=$(digest "$data")
    if [ "$d" != "$before" ] && [ "$d" != "$after" ]; then
        echo "FAIL $name $sc#$n: the tables hold part of the change"
        failures=$((failures + 1))
        return
    fi
    [ "$d" = "$after" ] && echo "ok   $name $sc#$n: all of the change" || echo "ok   $name $sc#$n: none of the change"
}

# kill_test NAME PREPARE-FUNCTION ARGS...: the command killed at sampled points
# of each kind of system call that writes or makes a write durable.
kill_test() {
    local name=$1 prepare=$2; shift 2
    cmd=("$@")
    rm -rf "$work/base"
    cp -r "$work/example" "$work/base"
    $prepare "$work/base" || { echo "FAIL $name: preparing the data"; failures=$((failures + 1)); return; }
    before=$(digest "$work/base")
    fresh "$work/clean"
    if ! run "$work/clean" "${cmd[@]}"; then
        echo "FAIL $name: the unkilled run fails"
        failures=$((failures + 1))
        return
    fi
    after=$(digest "$work/clean")
    if [ "$before" = "$after" ]; then
        echo "FAIL $name: the unkilled run changes nothing"
        failures=$((failures + 1))
        return
    fi
    local sc
    for sc in fdatasync unlink pwrite64; do
        fresh "$work/count"
        local total
        total=$(strace -f -e trace="$sc" -o "$work/trace" \
                    "$cli" --user-path "$work/user" --data-path "$work/count" "${cmd[@]}" >/dev/null 2>&1;
                grep -c "$sc(" "$work/trace")
        [ "$total" -gt 0 ] || continue
        # Sampled points: the first, the last and evenly between.
        local points=() i
        for ((i = 0; i < samples; i++)); do
            points+=($((1 + (total - 1) * i / (samples > 1 ? samples - 1 : 1))))
        done
        for n in $(printf '%s\n' "${points[@]}" | sort -nu); do
            check_kill "$name" "$sc" "$n"
        done
    done
}

# ---- data
mkdir -p "$work/user"
cp -r "$bin/Example Data" "$work/example"
run "$work/example" info || { echo "FAIL: the example data do not open"; exit 1; }

stale_adjusted() {  # adjusted prices reset, so a rebuild has work to do
    sqlite3 "$1/Prices.FF2" "UPDATE Prices SET AdjPrice = Price"
}
nothing() { :; }
reinvested() {  # a distribution entered into the portfolios, to delete again
    run "$1" dsb add "Sample Value" "$DSB_DAY" --reinvest-price 25 --total 0.5 --income 0.5 --reinvest-portfolios
}

# The day of Sample Value's price N prices before its last one, yyyy-mm-dd
# (day numbers count from 1899-12-30).
price_day_from_end() {
    sqlite3 -readonly -cmd "ATTACH '$work/example/MasterList.FF2' AS ml" "$work/example/Prices.FF2" \
        "SELECT date(p.Date + 2415018.5) FROM Prices p JOIN ml.MasterList m ON m.MLID = p.MLID
         WHERE m.ShortName = 'Sample Value' AND p.Price IS NOT NULL ORDER BY p.Date DESC LIMIT 1 OFFSET $1"
}
DSB_DAY=$(price_day_from_end 5)
[ -n "$DSB_DAY" ] || { echo "FAIL: no price day of Sample Value in the example data"; exit 1; }

case $group in
core)
    kill_test "rebuild --all" stale_adjusted rebuild --all
    kill_test "masterlist delete" nothing masterlist delete "Sample Value"
    ;;
dsb)
    kill_test "dsb add --reinvest-portfolios" nothing \
        dsb add "Sample Value" "$DSB_DAY" --reinvest-price 25 --total 0.5 --income 0.5 --reinvest-portfolios
    kill_test "dsb delete --with-transactions" reinvested dsb delete "Sample Value" "$DSB_DAY" --with-transactions
    ;;
import)
    # Two issues' last 120 prices, a quarter higher: the import changes stored
    # prices and, where the preparation deleted Sample Value's last 20, enters
    # them again. Then a distribution of Sample Value five days before its end.
    FROM_DAY=$(price_day_from_end 120)
    [ -n "$FROM_DAY" ] || { echo "FAIL: no price day of Sample Value in the example data"; exit 1; }
    run "$work/example" export prices "$work/exported.txt" --securities "Sample Value,Sample Growth" \
        --from "$FROM_DAY" || { echo "FAIL: the export for the import"; exit 1; }
    awk -F, 'BEGIN { OFS = "," } { $3 = sprintf("%.3f", $3 * 1.25); print }' "$work/exported.txt" >"$work/prices.txt"
    last_twenty() {
        local days
        days=$("$cli" --user-path "$work/user" --data-path "$1" prices list "Sample Value" --from "$(price_day_from_end 19)" --tsv |
               awk -F'\t' '$1 ~ /^[0-9][0-9][0-9][0-9]-/ { print $1 }')
        [ -n "$days" ] && run "$1" prices delete "Sample Value" $days
    }
    kill_test "import prices" last_twenty import prices "$work/prices.txt"
    sv_ticker=$("$cli" --user-path "$work/user" --data-path "$work/example" masterlist --tsv |
                awk -F'\t' '$4 == "Sample Value" { print $7 }')
    echo "$sv_ticker,$(LC_ALL=C date -d "$DSB_DAY" +%d-%b-%y),0.5,0.4,0.1,25" >"$work/dsb.txt"
    kill_test "import distributions" nothing import distributions "$work/dsb.txt"
    ;;
*)
    echo "unknown group $group"
    exit 2
    ;;
esac

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all kills left whole data"
