#!/usr/bin/env bash
# Crash safety of the draw update: `kronkugel-cli update` is killed (SIGKILL) at random moments,
# again and again. After every kill the database must be whole records, each the draw the service
# served for its day, in date order and without a gap: a byte prefix of the history the service
# serves. Every tenth round, and at the end, an update runs to its end and must complete the
# history exactly.
#
# Usage: update-kill.sh SERVICE CLI [ROUNDS]
set -euo pipefail

service=$1
cli=$2
rounds=${3:-200}
seed=11
record=32

work=$(mktemp -d)
service_pid=
cleanup() {
    if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "update-kill: round $round: $*" >&2
    exit 1
}

# The service on a free loopback port; its first line names the address.
"$service" --port 0 --seed "$seed" >"$work/service.out" 2>/dev/null &
service_pid=$!
for _ in $(seq 100); do
    grep -q listening "$work/service.out" 2>/dev/null && break
    sleep 0.05
done
address=$(sed -n 's/.*listening on \(http[^ ]*\).*/\1/p' "$work/service.out")
[ -n "$address" ] || { echo "update-kill: the service did not start" >&2; exit 1; }

# What the service serves is the history the simulation writes for the same seed.
"$cli" simulate --seed "$seed" --until "$(date +%F)" --out "$work/full.dat" >/dev/null
full_size=$(stat -c %s "$work/full.dat")
full_records=$((full_size / record))
db="$work/Kronkugel.dat"

check_prefix() {
    local size
    size=$(stat -c %s "$db" 2>/dev/null || echo 0)
    [ $((size % record)) -eq 0 ] || fail "$size bytes is no whole number of records"
    [ "$size" -le "$full_size" ] || fail "$size bytes is more than the history"
    if [ "$size" -gt 0 ]; then
        cmp -s -n "$size" "$db" "$work/full.dat" || fail "the database is no prefix of the served history"
    fi
}

complete_and_check() {
    "$cli" update --db "$db" --service "$address" >/dev/null 2>&1 || fail "the completing update failed"
    cmp -s "$db" "$work/full.dat" || fail "the completing update did not give the full history"
}

kills=0
for round in $(seq "$rounds"); do
    # Start over from a random number of whole records once the history is complete.
    size=$(stat -c %s "$db" 2>/dev/null || echo 0)
    if [ "$size" -ge "$full_size" ]; then
        keep=$(( (RANDOM * 32768 + RANDOM) % full_records ))
        head -c $((keep * record)) "$work/full.dat" >"$db"
    fi
    "$cli" update --db "$db" --service "$address" >/dev/null 2>&1 &
    pid=$!
    # Anywhere from at once to about half a second in: before the file is opened, between two
    # days, in the middle of appending.
    sleep "0.$(printf '%03d' $((RANDOM % 500)))"
    if kill -9 "$pid" 2>/dev/null; then
        kills=$((kills + 1))
    fi
    wait "$pid" 2>/dev/null || true
    check_prefix
    if [ $((round % 10)) -eq 0 ]; then
        complete_and_check
    fi
done
round=end
complete_and_check
echo "update-kill: $rounds rounds, $kills killed mid-run, the database was whole after every one"
