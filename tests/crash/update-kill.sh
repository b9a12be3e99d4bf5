#!/usr/bin/env bash
# Crash safety of the draw database: `kronkugel-cli update` is killed (SIGKILL) at random moments,
# again and again, alone and beside other writers of the same database. The rounds take turns:
#
#   kill    one update, killed;
#   twin    two updates started at once, one or both killed (the other runs to its end);
#   import  an update killed while `import` merges a random slice of the served history (CSV);
#   delete  an update killed while `delete` removes every draw of one stored date. When
#           `kronkugel-cli delete --help` fails (a build without the command), these rounds are
#           plain kill rounds and the script says so once.
#   neighbour  an update killed while `delete` rewrites the database and, at the same moment,
#           another `delete` rewrites a second database in the same folder: each must end up
#           holding exactly its own draws (the two rewrites once shared one temporary file).
#           Then `export` is asked to write its CSV over the database, by its name and through a
#           link: it must refuse with status 1 and leave the database as it was.
#
# A writer that finds the database busy may give up ("another program is writing"); one that fails
# for any other reason, or a database left damaged, fails the test. After every round the
# database must be whole 32-byte records in ascending date order, each byte for byte a draw the
# service served for its day, none twice and no day more often than the history has it
# (check-draws.py). As long as only updates wrote since the history was last completed, it must
# moreover be a byte prefix of the served history.
#
# Every tenth round, and at the end, the history is completed and compared with the served one
# byte for byte. An update appends only after the last stored draw, so it cannot refill a day a
# deletion emptied or a gap an imported slice left; what a user would do then is re-import the
# history, so the draws up to the last stored date are imported first (each stored date is
# replaced, each missing one filled) and then an update must fetch the rest. Both steps run
# alone and must succeed.
#
# Usage: update-kill.sh SERVICE CLI [ROUNDS]
set -euo pipefail

service=$1
cli=$2
rounds=${3:-200}
seed=11
record=32
here=$(cd "$(dirname "$0")" && pwd)
# The interpreter itself, looked up once: the python3 on the PATH may be a version manager's
# wrapper script that costs a third of a second per start, and the checks run several times a
# round. -S: they need nothing beyond the standard library.
python=$(python3 -c 'import sys; print(sys.executable)')
py() { "$python" -S "$@"; }

round=setup
kind=setup
work=$(mktemp -d)
service_pid=
cleanup() {
    if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "update-kill: round $round ($kind): $*" >&2
    exit 1
}

# A random pause of 0 to $1 milliseconds.
pause() {
    sleep "$(printf '0.%03d' $((RANDOM % $1)))"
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

# What the service serves is the history the simulation writes for the same seed; its CSV is
# what the import rounds merge, so every draw they bring is one the service serves too.
"$cli" simulate --seed "$seed" --until "$(date +%F)" --out "$work/full.dat" >/dev/null
"$cli" export --db "$work/full.dat" --out "$work/full.csv" >/dev/null
full_size=$(stat -c %s "$work/full.dat")
full_records=$((full_size / record))
csv_lines=$(($(wc -l <"$work/full.csv") - 1))
[ "$csv_lines" -eq "$full_records" ] || { echo "update-kill: the export lost draws" >&2; exit 1; }
db="$work/Kronkugel.dat"

can_delete=1
if ! "$cli" delete --help >/dev/null 2>&1; then
    can_delete=0
    echo "update-kill: 'kronkugel-cli delete --help' fails: the delete rounds are left out" \
        "(plain kill rounds instead)"
fi

# Set once an import or a deletion wrote: the database may then hold gaps.
holes=0

check() {
    local prefix=
    [ "$holes" -eq 1 ] || prefix=--prefix
    local why
    why=$(py "$here/check-draws.py" "$db" "$work/full.dat" $prefix 2>&1) || fail "$why"
}

# A run that was not killed ended by itself: it must have succeeded, or have found the database
# busy. $1 pid, $2 whether it was killed, $3 its standard error, $4 what it was.
judge() {
    local status=0
    wait "$1" 2>/dev/null || status=$?
    [ "$2" -eq 1 ] && return 0
    [ "$status" -eq 0 ] && return 0
    grep -q "another program is writing" "$3" && return 0
    fail "$4 failed with status $status: $(head -c 300 "$3")"
}

# Sends SIGKILL; prints 1 when the process was still there to be killed.
kill_now() {
    if kill -9 "$1" 2>/dev/null; then echo 1; else echo 0; fi
}

# The CSV lines (header first) of the served draws from line $1 to line $2 (1-based, inclusive).
csv_slice() {
    sed -n "1p;$(($1 + 1)),$(($2 + 1))p" "$work/full.csv"
}

# An update, then the writer "$2..." beside it while it runs; the update is killed, the other
# writer runs to its end. Either may find the database busy; neither may damage it. $1 names the
# writer in a failure. A deletion or a partial import leaves days that an update cannot fill.
kill_update_beside() {
    local name=$1 a b killed
    shift
    "$cli" update --db "$db" --service "$address" >/dev/null 2>"$work/a.err" &
    a=$!
    pause 200
    "$cli" "$@" >/dev/null 2>"$work/b.err" &
    b=$!
    pause 300
    killed=$(kill_now "$a")
    kills=$((kills + killed))
    judge "$a" "$killed" "$work/a.err" "the update"
    judge "$b" 0 "$work/b.err" "$name"
    holes=1
}

complete_and_check() {
    local size last
    size=$(stat -c %s "$db" 2>/dev/null || echo 0)
    if [ "$holes" -eq 1 ] && [ "$size" -gt 0 ]; then
        # The served draws up to the last stored date, found by its record in the history.
        last=$(py -c '
import sys
db, full = (open(p, "rb").read() for p in sys.argv[1:3])
last = db[-32:]
print(next(i for i in range(0, len(full), 32) if full[i:i + 32] == last) // 32 + 1)
' "$db" "$work/full.dat")
        csv_slice 1 "$last" >"$work/refill.csv"
        "$cli" import --db "$db" --csv "$work/refill.csv" >/dev/null 2>"$work/refill.err" ||
            fail "re-importing the history up to the last stored draw failed: $(head -c 300 "$work/refill.err")"
        holes=0
        check
    fi
    "$cli" update --db "$db" --service "$address" >/dev/null 2>"$work/complete.err" ||
        fail "the completing update failed: $(head -c 300 "$work/complete.err")"
    cmp -s "$db" "$work/full.dat" || fail "the completing update did not give the full history"
    holes=0
}

# The date of a random stored draw of the database $1.
random_date() {
    py -c '
import datetime, random, struct, sys
data = open(sys.argv[1], "rb").read()
at = random.randrange(len(data) // 32) * 32
days = struct.unpack_from("<d", data, at)[0]
print(datetime.date(1899, 12, 30) + datetime.timedelta(days=int(days)))
' "$1"
}

# The second database in the same folder: the first records of the served history, a date of
# them deleted now and then. $neighbour_expected is what it must hold.
neighbour="$work/Neighbour.dat"
neighbour_expected="$work/neighbour.expected"
head -c $((200 * record)) "$work/full.dat" >"$neighbour"
cp "$neighbour" "$neighbour_expected"

kinds=(kill twin import delete neighbour)
declare -A done_rounds=([kill]=0 [twin]=0 [import]=0 [delete]=0 [neighbour]=0)
kills=0
for round in $(seq "$rounds"); do
    kind=${kinds[$((round % 5))]}
    if { [ "$kind" = delete ] || [ "$kind" = neighbour ]; } && [ "$can_delete" -eq 0 ]; then
        kind=kill
    fi
    # Start over from a random number of whole records once the last draw is stored: an update
    # would have nothing left to do. Mostly close to the end, so that a run that is not killed
    # (a twin's partner, a completion) is over in a second or two; now and then from anywhere,
    # an empty file included.
    if [ -s "$db" ] && cmp -s <(tail -c "$record" "$db") <(tail -c "$record" "$work/full.dat"); then
        if [ $((RANDOM % 8)) -eq 0 ] || [ "$full_records" -le 600 ]; then
            keep=$(((RANDOM * 32768 + RANDOM) % full_records))
        else
            keep=$((full_records - 1 - RANDOM % 600))
        fi
        head -c $((keep * record)) "$work/full.dat" >"$db"
        holes=0
    fi
    if { [ "$kind" = delete ] || [ "$kind" = neighbour ]; } && ! [ -s "$db" ]; then
        kind=kill # nothing stored to delete
    fi

    case $kind in
    kill)
        "$cli" update --db "$db" --service "$address" >/dev/null 2>"$work/a.err" &
        a=$!
        # Anywhere from at once to about half a second in: before the file is opened, between
        # two days, in the middle of appending.
        pause 500
        killed=$(kill_now "$a")
        kills=$((kills + killed))
        judge "$a" "$killed" "$work/a.err" "the update"
        ;;
    twin)
        "$cli" update --db "$db" --service "$address" >/dev/null 2>"$work/a.err" &
        a=$!
        "$cli" update --db "$db" --service "$address" >/dev/null 2>"$work/b.err" &
        b=$!
        # Kill the first, the second, or both, each at its own moment.
        which=$((RANDOM % 3))
        killed_a=0
        killed_b=0
        if [ "$which" -ne 1 ]; then
            pause 500
            killed_a=$(kill_now "$a")
        fi
        if [ "$which" -ne 0 ]; then
            pause 500
            killed_b=$(kill_now "$b")
        fi
        kills=$((kills + killed_a + killed_b))
        judge "$a" "$killed_a" "$work/a.err" "the first of two updates"
        judge "$b" "$killed_b" "$work/b.err" "the second of two updates"
        ;;
    import)
        from=$((1 + (RANDOM * 32768 + RANDOM) % full_records))
        to=$((from + RANDOM % 400))
        [ "$to" -le "$full_records" ] || to=$full_records
        csv_slice "$from" "$to" >"$work/slice.csv"
        kill_update_beside "the import" import --db "$db" --csv "$work/slice.csv"
        ;;
    delete)
        # The date of a random stored draw (nothing but the deletion removes one meanwhile).
        date=$(random_date "$db")
        kill_update_beside "the deletion of $date" delete --db "$db" --date "$date"
        ;;
    neighbour)
        [ -s "$neighbour" ] || { head -c $((200 * record)) "$work/full.dat" >"$neighbour"; cp "$neighbour" "$neighbour_expected"; }
        date=$(random_date "$db")
        other=$(random_date "$neighbour")
        py -c '
import datetime, struct, sys
path, day = sys.argv[1], sys.argv[2]
data = open(path, "rb").read()
keep = [data[i:i + 32] for i in range(0, len(data), 32)
        if str(datetime.date(1899, 12, 30) + datetime.timedelta(days=int(struct.unpack_from("<d", data, i)[0]))) != day]
open(path, "wb").write(b"".join(keep))
' "$neighbour_expected" "$other"
        "$cli" delete --db "$neighbour" --date "$other" >/dev/null 2>"$work/n.err" &
        n=$!
        kill_update_beside "the deletion of $date" delete --db "$db" --date "$date"
        judge "$n" 0 "$work/n.err" "the deletion of $other in the second database"
        if grep -q "another program is writing" "$work/n.err"; then
            cp "$neighbour" "$neighbour_expected" # it gave up: nothing was deleted there
        fi
        cmp -s "$neighbour" "$neighbour_expected" ||
            fail "the second database in the folder does not hold its own draws after deleting $other"
        # The export must never write its CSV over the database, whatever the name.
        cp "$db" "$work/before-export"
        ln -sf "$db" "$work/link.dat"
        for target in "$db" "$work/link.dat"; do
            status=0
            "$cli" export --db "$db" --out "$target" >/dev/null 2>"$work/e.err" || status=$?
            [ "$status" -eq 1 ] || fail "export onto the database ($target) ended with status $status"
        done
        cmp -s "$db" "$work/before-export" || fail "an export onto the database changed it"
        ;;
    esac
    done_rounds[$kind]=$((done_rounds[$kind] + 1))
    check
    if [ $((round % 10)) -eq 0 ]; then
        complete_and_check
    fi
done
round=end
kind=completion
complete_and_check
echo "update-kill: $rounds rounds (${done_rounds[kill]} kill, ${done_rounds[twin]} twin," \
    "${done_rounds[import]} import, ${done_rounds[delete]} delete, ${done_rounds[neighbour]} neighbour)," \
    "$kills runs killed mid-run;" \
    "the database was whole after every round"
