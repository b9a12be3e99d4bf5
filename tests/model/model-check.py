#!/usr/bin/env python3
"""Stateful random test of the draw database against a plain model.

Usage: model-check.py SERVICE CLI [--seeds 1,2,3 | --random N] [--steps N] [--slow RATE]
                      [--without KIND,...] [--no-shrink] [--shrink-seconds S] [--trickle-ms MS]
                      [--require-coverage N] [--first-failure]

CLI is the probe build of the command line (kronkugel-cli-probe): its writes of the draw database
are journaled (KK_PROBE_JOURNAL), it stops itself at a chosen point of a write (KK_PROBE_STOP) and
fails a chosen disk step instead of doing it (KK_PROBE_FAIL).

For each seed a sequence of operations is drawn and run against a database (and a second one in
the same folder, and a link to the first) in a temporary folder, with kronkugel-service serving
a history with days of two draws (from a CSV archive) and spoiling its answers by a fault plan:
every status class, cut, reset, stalled and trickled transfers, compression nobody asked for,
chunked answers whole, cut and broken, redirects. Each update starts behind the service, so it
really fetches. After every step both databases are compared with the model, all 32 bytes of
every record: exactly the draws the service served and the user entered, minus those deleted,
each once, in date order, each new record with the reserved bytes the program's rules give it
(the fixtures hold random ones). An operation that failed must say so (non-zero status and a
message); one that succeeded must have left what the model says. Where the outcome is open (a
busy database, a transfer at its deadline, a request the HTTP client sent again), every permitted
outcome is accepted and the one observed is adopted.

After every step, the writes of its journal are replayed as a power cut would leave them, after
each event: what had been synced, and everything written once a write is no longer in flight, must
be the database before the step, after it or a state between that the step allows (whole days);
after a step without a killed writer, what it left must be what a power cut keeps. Writers are
killed where they write (before the first byte, written but not durable, durable), and while one
is stopped there another writer must find the database busy. Writers meet a disk whose open,
write, sync or rename fails: they must say so, name the cause and leave the database as it was.
No temporary file and no lock file may stay behind a step, and nothing a program prints may hold
a C0, C1, DEL or text-direction control character.

Played tickets are kept in an archive beside them and checked against the first database: each
ticket on each of its draw days that holds exactly one whole draw, once, by the hit rule, priced
by the default prize table; two checks at once store each result once, a killed "tickets add"
leaves the ticket whole or not at all, and two programs making a new archive at once both get it.
After every such step the ledger must sum what the model holds.

Besides, a copy of a database gets a record that is no draw: an update must refuse it without
--keep-damaged and append only whole served days behind it with the flag; and an export into a
named pipe nobody reads must be refused at once, the pipe left a pipe.

At the end the run prints how often it served each fault class, killed a writer in each phase and
failed each disk step; with --require-coverage N a class reached fewer than N times fails the run.

On a failure the seed and the step are printed, then the sequence is shrunk (steps dropped while
it still fails the same way) and printed as commands to replay.

--random N          N fresh random seeds (printed) instead of --seeds.
--slow RATE         share of fault plans that get a slow fault besides (trickle: a byte every
                    --trickle-ms, 1500 by default; stall: five seconds); default 0.01.
--without           leave out kinds of operation or faults, e.g. "enter-future,cut-close", to look
                    past a known failure.
--first-failure     stop at the first failing seed (make mutants).

Exit status: 0 when every seed passed, 1 on a failure, 2 on bad arguments.
"""

import datetime
import errno
import os
import random
import re
import shlex
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time

RECORD = 32
EPOCH = datetime.date(1899, 12, 30)
EARLIEST = datetime.date(1997, 11, 5)
TODAY = datetime.date.today()
BUSY = ("another program is writing", "ein anderes Programm schreibt gerade")
TIMEOUT = 30
UPDATE_TIMEOUT = 150
SLOW_FAULTS = ["trickle", "stall"]
TRICKLE_MS = 1500
DEADLINE = 60.0
# What the service spoils, by class: statuses, transfers, compression the client did not ask for,
# transfer encodings and redirects. Every class must be served by a run that asks for coverage.
STATUS_FAULTS = ["100", "201", "204", "206", "301", "304", "410", "429", "500", "502", "503"]
QUICK_FAULTS = (["404", "close", "cut-close", "cut", "reset", "dup", "nonl", "ctrl", "long",
                 "redirect", "redirect-loop", "gzip", "gzip-bad", "gzip-cut", "gzip-bomb", "br-bad", "deflate-bad",
                 "chunked", "chunked-cut", "chunked-bad", "chunked-nonl"] + STATUS_FAULTS)
KILL_PHASES = ["before", "during", "after"]
DISK_FAULTS = ["open", "short-write", "sync", "rename"]
# The causes a failed write must name: ENOSPC for a full disk, EIO for a failed sync or rename.
DISK_CAUSES = {"open": errno.ENOSPC, "short-write": errno.ENOSPC, "sync": errno.EIO, "rename": errno.EIO}
TEMPORARY = re.compile(r"\.[0-9a-f]{16}\.tmp$")
# What a terminal must never be sent from outside text: C0 but tab and line break, DEL, C1 and the
# bidirectional controls.
UNSAFE = re.compile("[\x00-\x08\x0b-\x1f\x7f-\x9f\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]")


def day_number(day):
    return float((day - EPOCH).days)


def date_of(number):
    return EPOCH + datetime.timedelta(days=int(number // 1))


def next_draw_day(day):
    # Wednesdays (2) and Saturdays (5), strictly after `day`.
    day += datetime.timedelta(days=1)
    while day.weekday() not in (2, 5):
        day += datetime.timedelta(days=1)
    return day


class Failure(Exception):
    def __init__(self, kind, text):
        super().__init__(text)
        self.kind = kind
        self.text = text


# ---- records -----------------------------------------------------------------------------------
# The model holds a database as a list of (date, numbers, reserved): the date as stored (a double),
# the eight number bytes and the sixteen reserved bytes, so the whole file is compared. The
# programs carry the reserved bytes along: a record the update stores takes them from the last
# record of the file when it began, a hand entry from the first record of its day (else the last
# record), and an imported one has none (zeros).

ZERO = bytes(16)


def read_db_bytes(data):
    return [(struct.unpack_from("<d", data, i)[0], tuple(data[i + 8 : i + 16]), bytes(data[i + 16 : i + 32]))
            for i in range(0, len(data), RECORD)]


def read_db(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) % RECORD:
        raise Failure("torn", f"{path}: {len(data)} bytes is no whole number of {RECORD}-byte records")
    return read_db_bytes(data)


def encode(records):
    return b"".join(struct.pack("<d", r[0]) + bytes(r[1]) + r[2] for r in records)


def draw_numbers(mains, bonus, multiplier):
    return tuple(sorted(mains)) + (0, bonus, multiplier)


def show(records, limit=6):
    text = ", ".join(f"{date_of(d)}{'' if d == int(d) else '+%g' % (d - int(d))}:{list(n)}"
                     f"{'' if r == ZERO else '/' + r[:4].hex()}" for d, n, r in records[-limit:])
    return f"{len(records)} record(s), last: {text}"


def import_days(records, days):
    """The records after an import of `days`: a day whose draws equal the stored ones stays as
    stored, reserved bytes and all; any other is replaced by the file's draws, which have none."""
    changed = {day: draws for day, draws in days.items()
               if sorted(draws) != sorted(r[1] for r in records if date_of(r[0]) == day)}
    return put_days(records, changed) if changed else records


def update_template(records):
    """The reserved bytes an update gives the records it stores: those of the last record."""
    return records[-1][2] if records else ZERO


def entry_base(records, day):
    """The reserved bytes of a hand entry on `day`: the first record of that day, else the last."""
    return next((r[2] for r in records if date_of(r[0]) == day), update_template(records))


def put_days(records, days, reserved=ZERO):
    """The records with each day's set of draws in place of the records of that calendar day; the
    new records carry `reserved`."""
    gone = set(days)
    kept = [r for r in records if date_of(r[0]) not in gone]
    for day in sorted(days):
        new = [(day_number(day), n, reserved) for n in days[day]]
        at = next((i for i, r in enumerate(kept) if date_of(r[0]) > day), len(kept))
        kept[at:at] = new
    return kept


# The prize table the program ships, best class first (5 + KK ... 0), in cents.
PRIZES = [2000000000, 100000000, 5000000, 10000, 10000, 700, 700, 0, 400, 0, 400, 0]


def played_days(first, draws):
    """The draw days a ticket plays: the first draw day on or after `first`, and those after it."""
    days = [next_draw_day(first - datetime.timedelta(days=1))]
    while len(days) < draws:
        days.append(next_draw_day(days[-1]))
    return days


def row_result(row, drawn):
    """hits, bonus, kf, prize of a played row against a draw's eight numbers."""
    mains, bonus, multiplier = row
    hits = len(set(mains) & set(drawn[:5]))
    ball = bonus != 0 and bonus == drawn[6]
    kf = drawn[7]
    cls = (5 - hits) * 2 + (0 if ball else 1)
    prize = PRIZES[cls] * (kf if multiplier and cls != 0 and kf >= 2 else 1)
    return hits, ball, kf, prize


# ---- the run of one seed -----------------------------------------------------------------------


class Run:
    def __init__(self, service, cli, seed, slow, without, log, trickle_ms=TRICKLE_MS):
        self.service, self.cli, self.seed, self.slow = service, cli, seed, slow
        self.trickle_ms = trickle_ms
        self.journal = None  # the journal of the writes of the current step
        self.allowed = {}  # database -> states a power cut may leave during the current step
        self.killed = False  # a writer of the current step was killed
        self.without = without
        self.log = log
        self.work = tempfile.mkdtemp(prefix="kk-model-")
        self.history_seed = 1 + seed % 1000
        self.commands = []  # the commands of the current step, for the replay
        self.stats = {"steps": 0, "ops": {}, "faults": {}, "kills": {}, "disk": {}, "crash states": {}, "fetch": {}}
        self.service_proc = None
        self.address = None
        self.served = {}  # day -> list of numbers, the made-up history up to today
        self.models = {}
        self.tickets = {}  # id -> (rows [(mains, bonus, multiplier)], played days, stake cents)
        self.results = {}  # (id, day, row) -> (hits, bonus, kf, prize cents)

    # -- plumbing

    def path(self, name):
        return os.path.join(self.work, name)

    def note(self, argv, background=False):
        shown = " ".join(shlex.quote(a) for a in argv).replace(self.work, "$W")
        self.commands.append(shown + (" &" if background else ""))

    def environment(self, extra):
        env = dict(os.environ)
        if self.journal:
            env["KK_PROBE_JOURNAL"] = self.journal
        env.update(extra or {})
        return env

    def run(self, argv, timeout=TIMEOUT, env=None):
        self.note(argv)
        try:
            p = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout,
                               env=self.environment(env))
        except subprocess.TimeoutExpired:
            raise Failure("hang", f"{argv[1]} did not end within {timeout} s")
        self.plain_output(os.path.basename(argv[0]) + " " + argv[1], p.stdout, p.stderr)
        return p.returncode, p.stdout, p.stderr

    def start(self, argv, env=None):
        self.note(argv, background=True)
        return subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                env=self.environment(env))

    def wait_stopped(self, proc, timeout=UPDATE_TIMEOUT):
        """Waits until `proc` stops itself (a probe's SIGSTOP) or ends; True when it stopped."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status = os.waitpid(proc.pid, os.WUNTRACED | os.WNOHANG)
            if pid == 0:
                time.sleep(0.005)
            elif os.WIFSTOPPED(status):
                return True
            else:
                proc.returncode = os.waitstatus_to_exitcode(status)
                return False
        proc.kill()
        raise Failure("hang", f"{proc.args[1]} neither reached its stop nor ended within {timeout} s")

    def finish(self, proc, timeout=TIMEOUT):
        try:
            out, err = proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            raise Failure("hang", f"{proc.args[1]} did not end within {timeout} s")
        self.plain_output(proc.args[1], out, err)
        return proc.returncode, out, err

    def start_service(self, plan):
        self.stop_service()
        argv = [self.service, "--port", "0", "--archive", self.path("served.csv"), "--trickle-ms", str(self.trickle_ms)]
        if plan:
            argv += ["--faults", ",".join(plan)]
        self.commands.append(" ".join(shlex.quote(a) for a in argv) + " 2>$W/service.log &  # address: its first line")
        err = open(self.path("service.log"), "wb")
        self.service_proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=err)
        err.close()
        line = self.service_proc.stdout.readline().decode(errors="replace")
        m = re.search(r"listening on (http\S+)", line)
        if not m:
            raise Failure("setup", f"the service did not start: {line!r}")
        self.address = m.group(1)

    def stop_service(self):
        if self.service_proc:
            self.service_proc.kill()
            self.service_proc.wait()
            self.service_proc = None

    def service_log(self):
        self.stop_service()
        with open(self.path("service.log"), "rb") as f:
            return f.read().decode(errors="replace").splitlines()

    def close(self):
        self.stop_service()
        shutil.rmtree(self.work, ignore_errors=True)

    # -- setup

    def setup(self, rng):
        full = self.path("full.dat")
        code, _, err = self.run([self.cli, "simulate", "--seed", str(self.history_seed), "--until", TODAY.isoformat(), "--out", full])
        if code:
            raise Failure("setup", f"simulate failed: {err.decode(errors='replace')}")
        for d, n, _ in read_db(full):
            self.served.setdefault(date_of(d), []).append(draw_numbers(n[:5], n[6], n[7]))
        # The served history: the made-up one with a second draw on a fifth of the recent days, as
        # the lottery had them; the service serves it from a CSV archive.
        for day in sorted(self.served)[-150:]:
            if rng.random() < 0.2:
                mains = rng.sample(range(1, 70), 5)
                second = draw_numbers(mains, rng.randint(1, 26), rng.randint(0, 12))
                if second not in self.served[day]:
                    self.served[day].append(second)
        lines = ["date,n1,n2,n3,n4,n5,bonus,multiplier"]
        for day in sorted(self.served):
            lines += [f"{day},{n[0]},{n[1]},{n[2]},{n[3]},{n[4]},{n[6]},{n[7]}" for n in self.served[day]]
        with open(self.path("served.csv"), "w") as f:
            f.write("\n".join(lines) + "\n")
        self.commands.append("# $W/served.csv: the history of --seed %d with a second draw on some recent days" % self.history_seed)
        flat = [(day_number(day), n) for day in sorted(self.served) for n in self.served[day]]
        # Each database starts with the history up to some weeks ago (an update has work to do),
        # every record with reserved bytes of its own that every writer must carry along.
        for name in ("main", "second"):
            keep = len(flat) - rng.randint(3, 25)
            model = [(d, n, bytes(rng.randrange(1, 256) for _ in range(16))) for d, n in flat[:keep]]
            with open(self.path(self.file_of(name)), "wb") as db:
                db.write(encode(model))
            self.models[name] = model
            self.commands.append(f"# $W/{self.file_of(name)}: the first {keep} served draws, reserved bytes random")
        os.symlink(self.file_of("main"), self.path("link.dat"))
        self.commands.append("ln -s Kronkugel.dat $W/link.dat")

    @staticmethod
    def file_of(name):
        return {"main": "Kronkugel.dat", "second": "Zweite.dat"}[name]

    def db_path(self, name, via_link):
        return self.path("link.dat" if via_link and name == "main" else self.file_of(name))

    # -- the model's view of an update

    def days_asked(self, records):
        """The draw days an update asks: after the last stored calendar day up to today, a stored
        draw dated after today not counting."""
        past = [date_of(r[0]) for r in records if date_of(r[0]) <= TODAY]
        day = next_draw_day(max(past) if past else EARLIEST - datetime.timedelta(days=1))
        days = []
        while day <= TODAY:
            days.append(day)
            day = next_draw_day(day)
        return days

    def fault_outcomes(self, fault, draws):
        """What an update makes of a day's answer: a subset of {"store", "skip", "end"}."""
        if fault in ("ok", "close", "redirect", "chunked", "100"):
            return {"store"} if draws else {"skip"}
        if fault == "404":
            return {"skip"}
        if fault == "nonl":
            return {"store"}  # the length says the body is whole
        if fault == "dup":
            return {"end"} if draws else {"skip"}
        if fault == "chunked-nonl":
            # Whole, but ending inside a line as a cut body would: not taken. A 404 is a 404.
            return {"end"} if draws else {"skip"}
        if fault in ("cut-close", "chunked-cut"):
            # A cut 404 is still a 404 to some clients and a cut answer to others.
            return {"end"} if draws else {"skip", "end"}
        if fault == "trickle":
            size = sum(len(",".join(map(str, n[:5] + n[6:]))) + 2 for n in draws) if draws else 22
            seconds = (size - 1) * self.trickle_ms / 1000
            if seconds < DEADLINE - 15:
                return {"store"}
            return {"end"} if seconds > DEADLINE + 15 else {"store", "end"}
        # Every other status (1xx/2xx but 200, a 3xx not followed, 4xx, 5xx), a cut, reset or stalled
        # transfer, a redirect loop, an encoding not asked for, a broken chunk, control characters, a
        # line too long: the update ends, and the day is asked again.
        return {"end"}

    def update_outcomes(self, records, plan, served_faults=None):
        """Every (records, completed, days answered) an update may leave. `served_faults` maps each
        day to the faults its requests met, as the service logged them: an HTTP client may send a
        request again when the service closed the connection under it (a GET may be repeated), and
        which of the answers it then took is open, so each of them is permitted. Without a log the
        plan gives one fault per day in turn."""
        outcomes = []
        self.visited = []  # every state on the way, for the replay of power cuts
        reserved = update_template(records)

        def walk(state, days, index):
            self.visited.append(state)
            if index == len(days):
                outcomes.append((state, True, index))
                return
            day = days[index]
            draws = self.served.get(day, [])
            if served_faults and day in served_faults:
                faults = served_faults[day]
            else:
                faults = [plan[index] if index < len(plan) else "ok"]
            possible = set()
            for fault in faults:
                possible |= self.fault_outcomes(fault, draws)
            for what in sorted(possible):
                if what == "end":
                    outcomes.append((state, False, index + 1))
                elif what == "skip" or not draws:
                    walk(state, days, index + 1)
                else:
                    walk(put_days(state, {day: draws}, reserved), days, index + 1)

        walk(list(records), self.days_asked(records), 0)
        return outcomes

    def update_prefixes(self, records):
        """What a killed update may leave: the state before plus whole days of its answers."""
        states = [list(records)]
        state = list(records)
        reserved = update_template(records)
        for day in self.days_asked(records):
            if self.served.get(day):
                state = put_days(state, {day: self.served[day]}, reserved)
                states.append(state)
        return states

    # -- checks

    def check(self, name, expected_states, what):
        """The database `name` must be one of `expected_states`; the model adopts it."""
        link = self.path("link.dat")
        if not os.path.islink(link) or os.readlink(link) != self.file_of("main"):
            raise Failure("link", f"after {what}, link.dat is no longer a link to Kronkugel.dat "
                          f"(a write through it replaced the link instead of changing its target)")
        actual = read_db(self.path(self.file_of(name)))
        for state in expected_states:
            if actual == state:
                self.models[name] = state
                return
        want = expected_states[0] if len(expected_states) == 1 else expected_states[-1]
        extra = f" (one of {len(expected_states)} permitted states)" if len(expected_states) > 1 else ""
        diff = [r for r in actual if r not in want][:3]
        missing = [r for r in want if r not in actual][:3]
        raise Failure(
            "state:" + what,
            f"after {what}, {self.file_of(name)} holds {show(actual)}; the model expects {show(want)}{extra}; "
            f"unexpected {show(diff) if diff else 'none'}; missing {show(missing) if missing else 'none'}",
        )

    def check_all(self):
        for name in self.models:
            self.check(name, [self.models[name]], "the step")
        link = self.path("link.dat")
        if not os.path.islink(link) or os.readlink(link) != self.file_of("main"):
            raise Failure("link", "link.dat is no longer a link to Kronkugel.dat")

    @staticmethod
    def plain_output(what, out, err):
        for stream in (out, err):
            bad = UNSAFE.search(stream.replace(b"\r\n", b"\n").decode("utf-8", errors="replace"))
            if bad:
                raise Failure("control", f"{what} printed the control character U+{ord(bad.group()):04X}: {stream[:200]!r}")

    def failed_loudly(self, what, code, err):
        if code == 0:
            raise Failure("silent:" + what, f"{what} reported success where it must fail")
        if not err.strip():
            raise Failure("mute:" + what, f"{what} failed with status {code} without a message")

    @staticmethod
    def busy(err):
        text = err.decode(errors="replace")
        return any(b in text for b in BUSY)

    # -- operations

    def op_update(self, op):
        name = op["db"]
        plan = op["plan"]
        self.set_behind(name, op["behind"])
        before = self.models[name]
        self.start_service(plan)
        path = self.db_path(name, op["link"])
        self.allow(name, self.update_prefixes(before))
        code, out, err = self.run([self.cli, "update", "--db", path, "--service", self.address], timeout=UPDATE_TIMEOUT)
        log = self.service_log()
        asked = [l for l in log if "uslotto.asp" in l]
        self.stats["fetch"]["updates"] = self.stats["fetch"].get("updates", 0) + 1
        if not asked:
            self.stats["fetch"]["asking no day"] = self.stats["fetch"].get("asking no day", 0) + 1
        self.stats["fetch"]["faults planned"] = (self.stats["fetch"].get("faults planned", 0)
                                                 + sum(1 for f in plan if f != "ok"))
        self.stats["fetch"]["faults served"] = (self.stats["fetch"].get("faults served", 0)
                                                + sum(1 for l in asked if re.search(r" fault (?!ok$)\S+$", l)))
        for entry in asked:
            m = re.search(r" fault (\S+)$", entry)
            if m and m.group(1) != "ok":
                self.stats["faults"][m.group(1)] = self.stats["faults"].get(m.group(1), 0) + 1
        if self.busy(err):
            raise Failure("busy", "the update found the database busy with no other program running")
        served_faults = {}
        for entry in asked:
            m = re.search(r"Datum=(\d{8}).* fault (\S+)$", entry)
            if m:
                day = datetime.datetime.strptime(m.group(1), "%Y%m%d").date()
                served_faults.setdefault(day, []).append(m.group(2))
        outcomes = self.update_outcomes(before, plan, served_faults)
        self.allow(name, self.visited)
        fitting = [o for o in outcomes if (code == 0) == o[1]]
        if not fitting:
            completed = {o[1] for o in outcomes}
            if completed == {False}:
                self.failed_loudly(f"the update (plan {','.join(plan) or 'none'}, asked {len(asked)} day(s))", code, err)
            raise Failure("status:update", f"the update ended with status {code}; the model expects it to complete "
                          f"(plan {','.join(plan) or 'none'}); stderr: {err[:300]!r}")
        if code != 0:
            self.failed_loudly("the update", code, err)
        try:
            self.check(name, [o[0] for o in fitting], f"an update (plan {','.join(plan) or 'none'})")
        except Failure as f:
            days = [re.sub(r".*Datum=(\d+).*", r"\1", line) for line in asked[:8]]
            f.text += "; the service was asked for: " + (", ".join(days) or "nothing")
            raise

    def op_enter(self, op, rng):
        name, model = op["db"], self.models[op["db"]]
        kind = op["variant"]
        if kind == "future":
            day = next_draw_day(TODAY) + datetime.timedelta(days=1 + int(op["pick"] * 400))
        elif kind == "gap":
            day = TODAY - datetime.timedelta(days=1 + int(op["pick"] * 400))
        else:  # a stored day, when there is one
            days = sorted({date_of(r[0]) for r in model if date_of(r[0]) <= TODAY})
            day = days[int(op["pick"] * len(days))] if days else TODAY
        r = random.Random(op["numbers"])
        mains = r.sample(range(1, 70), 5)
        bonus, multiplier = r.randint(1, 26), r.randint(0, 12)
        valid = True
        if kind == "twice":
            mains[1] = mains[0]
            valid = False
        elif kind == "range":
            bonus, valid = 27, False
        argv = [self.cli, "enter", "--db", self.db_path(name, op["link"]), "--date", day.isoformat(),
                "--numbers", ",".join(map(str, mains)), "--bonus", str(bonus), "--multiplier", str(multiplier)]
        code, out, err = self.run(argv)
        self.plain_output("enter", out, err)
        refused = not valid or day > next_draw_day(TODAY)
        if refused:
            self.failed_loudly(f"entering {'an invalid draw' if not valid else 'a draw dated ' + day.isoformat()}", code, err)
            self.check(name, [model], "a refused entry")
        else:
            if code:
                raise Failure("status:enter", f"entering a draw on {day} failed with {code}: {err[:300]!r}")
            self.check(name, [put_days(model, {day: [draw_numbers(mains, bonus, multiplier)]}, entry_base(model, day))],
                       f"entering {day}")

    def op_delete(self, op):
        name, model = op["db"], self.models[op["db"]]
        days = sorted({date_of(r[0]) for r in model})
        if op["stored"] and days:
            day = days[int(op["pick"] * len(days))]
        else:
            day = TODAY - datetime.timedelta(days=int(op["pick"] * 300))
        code, out, err = self.run([self.cli, "delete", "--db", self.db_path(name, op["link"]), "--date", day.isoformat()])
        self.plain_output("delete", out, err)
        if code:
            raise Failure("status:delete", f"deleting {day} failed with {code}: {err[:300]!r}")
        self.check(name, [[r for r in model if date_of(r[0]) != day]], f"deleting {day}")

    def csv_for(self, op):
        """The CSV text of an import and the days it sets (model)."""
        variant = op["variant"]
        if variant == "garbage":
            r = random.Random(op["pick"])
            return (bytes(r.randrange(256) for _ in range(300)) + b"\n,,,\n2024-13-45,1,2\n"
                    b"2024-01-03,\xc2\x9b31m,2,3,4,5,6,7\n\xe2\x80\xae2024-01-06,1,2,3,4,5,6,7\n"), {}
        days = sorted(d for d in self.served if d <= TODAY)
        start = int(op["pick"] * len(days))
        if variant == "mistyped":
            start = max(0, len(days) - 150 + int(op["pick"] * 138))  # where days of two draws are
        chosen = days[max(0, min(start, len(days) - 1)) :][: 1 + int(op["length"] * 12)]
        lines = ["date,n1,n2,n3,n4,n5,bonus,multiplier"]
        sets = {}
        for day in chosen:
            for n in self.served[day]:
                lines.append(f"{day},{n[0]},{n[1]},{n[2]},{n[3]},{n[4]},{n[6]},{n[7]}")
                sets.setdefault(day, []).append(n)
        if variant == "duplicate" and len(lines) > 1:
            lines.append(lines[1])  # the same draw twice on one date: the second is refused, its day kept
            sets.pop(datetime.date.fromisoformat(lines[1][:10]), None)
        if variant == "mistyped" and len(lines) > 1:
            # A line of a day of two draws, where there is one, with a bonus ball out of range: the
            # line is refused, and its day stays as stored, the other draw of the line's day too.
            doubled = [i for i in range(1, len(lines)) if len(sets[datetime.date.fromisoformat(lines[i][:10])]) > 1]
            at = doubled[0] if doubled else 1
            fields = lines[at].split(",")
            lines[at] = ",".join(fields[:6] + ["27", fields[7]])
            sets.pop(datetime.date.fromisoformat(fields[0]), None)
        if variant == "future":
            far = next_draw_day(TODAY) + datetime.timedelta(days=3 + int(op["length"] * 300))
            lines.append(f"{far},1,2,3,4,5,6,7")  # refused: after the next draw day
        end = ["\n", "\r\n", "\r"][int(op.get("length", 0) * 1000) % 3]
        return (end.join(lines) + end).encode(), sets

    def op_import(self, op):
        name, model = op["db"], self.models[op["db"]]
        text, sets = self.csv_for(op)
        csv = self.path("import.csv")
        with open(csv, "wb") as f:
            f.write(text)
        self.commands.append(f"# $W/import.csv: {len(text)} bytes, {op['variant']}")
        code, out, err = self.run([self.cli, "import", "--db", self.db_path(name, op["link"]), "--csv", csv])
        self.plain_output("import", out, err)
        after = import_days(model, sets)
        if code == 0:
            self.check(name, [after], f"importing a CSV ({op['variant']})")
        else:
            # Refusing a file with a bad line outright is fair, if it says so and changes nothing.
            if op["variant"] == "slice":
                raise Failure("status:import", f"importing a slice of the served history failed with {code}: {err[:300]!r}")
            self.failed_loudly("the import", code, err)
            self.check(name, [model], "a refused import")

    def op_export(self, op):
        name, model = op["db"], self.models[op["db"]]
        db = self.db_path(name, op["link"])
        target = op["variant"]
        other = self.path("export-target.csv")
        if target == "normal":
            out = self.path("export.csv")
        elif target == "onto-db":
            out = [self.path(self.file_of(name)), self.path("link.dat") if name == "main" else db,
                   os.path.join(self.work, ".", self.file_of(name))][int(op["pick"] * 3)]
        elif target == "symlink":
            out = self.path("export-link.csv")
            if not os.path.islink(out):
                os.symlink("export-target.csv", out)
                self.commands.append("ln -s export-target.csv $W/export-link.csv")
        elif target == "pipe":
            out = self.path("export-pipe")
            if not os.path.exists(out):
                os.mkfifo(out)
                self.commands.append("mkfifo $W/export-pipe")
        else:
            out = self.path("missing-folder/export.csv")
        code, out_text, err = self.run([self.cli, "export", "--db", db, "--out", out])
        self.plain_output("export", out_text, err)
        if target == "onto-db":
            if code != 1:
                raise Failure("status:export", f"an export onto the database ({out.replace(self.work, '$W')}) ended with {code}")
            self.failed_loudly("the export onto the database", code, err)
        elif target == "pipe":
            # Nobody reads the pipe: refused at once, and it stays a pipe.
            self.failed_loudly("an export into a pipe nobody reads", code, err)
            if not stat.S_ISFIFO(os.lstat(out).st_mode):
                raise Failure("export:pipe", "an export replaced the named pipe with a file")
        elif target == "missing":
            self.failed_loudly("an export into a missing folder", code, err)
            if os.path.exists(os.path.dirname(out)):
                raise Failure("export:missing", "an export into a missing folder created it")
        else:
            if code:
                raise Failure("status:export", f"export to {out.replace(self.work, '$W')} failed with {code}: {err[:300]!r}")
            if target == "symlink" and not os.path.islink(out):
                raise Failure("link:export", "an export through a link replaced the link by a file")
            with open(other if target == "symlink" else out, "rb") as f:
                lines = f.read().decode(errors="replace").splitlines()[1:]
            want = [f"{date_of(r[0])},{r[1][0]},{r[1][1]},{r[1][2]},{r[1][3]},{r[1][4]},{r[1][6]},{r[1][7]}" for r in model]
            if lines != want:
                raise Failure("export:content", f"the export holds {len(lines)} line(s), the model {len(want)}; "
                              f"first difference: {next(((a, b) for a, b in zip(lines, want) if a != b), None)}")
        self.check(name, [model], "an export")

    def writer(self, op, name):
        """argv and the model's successors of a writer that may run beside another."""
        model = self.models[name]
        if op == "update":
            return ([self.cli, "update", "--db", self.db_path(name, False), "--service", self.address],
                    lambda m: [o[0] for o in self.update_outcomes(m, []) if o[1]])
        if op == "import":
            text, sets = self.csv_for({"variant": "slice", "pick": random.Random(len(model)).random(), "length": 0.5})
            csv = self.path(f"beside-{name}.csv")
            with open(csv, "wb") as f:
                f.write(text)
            return [self.cli, "import", "--db", self.db_path(name, False), "--csv", csv], lambda m: [import_days(m, sets)]
        days = sorted({date_of(r[0]) for r in model}) or [TODAY]
        day = days[len(model) * 7919 % len(days)]
        return ([self.cli, "delete", "--db", self.db_path(name, False), "--date", day.isoformat()],
                lambda m: [[r for r in m if date_of(r[0]) != day]])

    def op_beside(self, op):
        """Two writers at once, on one database or on both."""
        self.start_service([])
        a_name, b_name = op["db"], op["other_db"]
        a_argv, a_next = self.writer(op["a"], a_name)
        b_argv, b_next = self.writer(op["b"], b_name)
        a = self.start(a_argv)
        b = self.start(b_argv)
        (ca, _, ea), (cb, _, eb) = self.finish(a, UPDATE_TIMEOUT), self.finish(b, UPDATE_TIMEOUT)
        self.stop_service()
        for what, code, err in ((op["a"], ca, ea), (op["b"], cb, eb)):
            if code and not self.busy(err):
                raise Failure("status:beside", f"{what} beside another writer failed with {code}: {err[:300]!r}")
        if a_name != b_name:
            self.allow(a_name, a_next(self.models[a_name]) + self.update_prefixes(self.models[a_name]))
            self.allow(b_name, b_next(self.models[b_name]) + self.update_prefixes(self.models[b_name]))
            self.check(a_name, a_next(self.models[a_name]) if ca == 0 else [self.models[a_name]], f"{op['a']} beside {op['b']} in the other database")
            self.check(b_name, b_next(self.models[b_name]) if cb == 0 else [self.models[b_name]], f"{op['b']} beside {op['a']} in the other database")
            return
        start = self.models[a_name]
        states = []
        between = []
        for first, second, c1, c2 in ((a_next, b_next, ca, cb), (b_next, a_next, cb, ca)):
            for s1 in (first(start) if c1 == 0 else [start]):
                states += second(s1) if c2 == 0 else [s1]
                between += [s1] + self.update_prefixes(s1)
        self.allow(a_name, states + between + self.update_prefixes(start))
        self.check(a_name, states, f"{op['a']} beside {op['b']}")

    def op_kill(self, op):
        """A writer stopped by its probe at a chosen point of a write (before its first byte, written
        but not durable, durable) and killed there. While it is stopped it holds the lock: another
        writer must find the database busy. Afterwards the database holds whole days only, and the
        next writer gets in at once."""
        name = op["db"]
        if op["what"] == "update":
            self.set_behind(name, op["nth"] + 2)
            self.start_service([])
            model = self.models[name]
            argv = [self.cli, "update", "--db", self.db_path(name, op["link"]), "--service", self.address]
            states = self.update_prefixes(model)
        else:
            model = self.models[name]
            text, sets = self.csv_for({"variant": "slice", "pick": op["pick"], "length": 1.0})
            csv = self.path("kill.csv")
            with open(csv, "wb") as f:
                f.write(text)
            argv = [self.cli, "import", "--db", self.db_path(name, op["link"]), "--csv", csv]
            states = [model, import_days(model, sets)]
        self.allow(name, states)
        stop = f"{op['phase']}:{op['nth']}"
        proc = self.start(argv, env={"KK_PROBE_STOP": stop})
        self.commands.append(f"# KK_PROBE_STOP={stop}: wait until it stops itself, then kill -9 %%")
        if self.wait_stopped(proc):
            self.killed = True
            if op["lockcheck"]:
                code, _, err = self.run([self.cli, "delete", "--db", self.db_path(name, False), "--date", "1990-01-01"])
                if code == 0 or not self.busy(err):
                    raise Failure("lock", f"while the {op['what']} was stopped {op['phase']} its write {op['nth']}, holding "
                                  f"the lock, another writer got in (status {code}): {err[:200]!r}")
            proc.send_signal(signal.SIGKILL)
        code, _, err = self.finish(proc)
        self.stop_service()
        if code not in (0, -signal.SIGKILL):
            raise Failure("status:kill", f"the {op['what']} (killed) ended with {code}: {err[:300]!r}")
        self.check(name, states, f"a killed {op['what']}")
        # A killed writer must not leave the database busy: the next writer gets in at once.
        code, out, err = self.run([self.cli, "delete", "--db", self.db_path(name, False), "--date", "1990-01-01"])
        if code:
            raise Failure("busy:kill" if self.busy(err) else "status:kill",
                          f"after a killed {op['what']}, a deletion failed with {code}: {err[:300]!r}")

    def op_diskfault(self, op):
        """A writer whose disk fails at one step (no room to create or open, a short write, a failed
        sync, a failed rename): it must say so and name the cause, and leave the database as it
        was; a writer that never reaches such a step does its work as usual."""
        name, fault, what = op["db"], op["fault"], op["what"]
        db = self.db_path(name, op["link"])
        r = random.Random(op["numbers"])
        if what == "update":
            self.set_behind(name, 2)
            self.start_service([])
            model = self.models[name]
            argv = [self.cli, "update", "--db", db, "--service", self.address]
            after = [o[0] for o in self.update_outcomes(model, []) if o[1]][0]
            self.allow(name, self.update_prefixes(model))
        else:
            model = self.models[name]
            days = sorted({date_of(x[0]) for x in model if date_of(x[0]) <= TODAY})
            day = days[int(op["pick"] * len(days))] if days else TODAY
            numbers = draw_numbers(r.sample(range(1, 70), 5), r.randint(1, 26), r.randint(0, 12))
            if what == "enter":
                if op["length"] < 0.5 and days:
                    day = next_draw_day(days[-1])  # after every stored day: appended
                argv = [self.cli, "enter", "--db", db, "--date", day.isoformat(), "--numbers",
                        ",".join(map(str, numbers[:5])), "--bonus", str(numbers[6]), "--multiplier", str(numbers[7])]
                after = put_days(model, {day: [numbers]}, entry_base(model, day))
            elif what == "delete":
                argv = [self.cli, "delete", "--db", db, "--date", day.isoformat()]
                after = [x for x in model if date_of(x[0]) != day]
            else:
                csv = self.path("disk.csv")
                with open(csv, "w") as f:
                    f.write(f"date,n1,n2,n3,n4,n5,bonus,multiplier\n{day},{numbers[0]},{numbers[1]},{numbers[2]},"
                            f"{numbers[3]},{numbers[4]},{numbers[6]},{numbers[7]}\n")
                argv = [self.cli, "import", "--db", db, "--csv", csv]
                after = import_days(model, {day: [numbers]})
        # Written before the disk failed and not yet cut back, the intended result may reach the
        # disk: the old database or the new one, never half a day.
        self.allow(name, [after])
        failing = f"{fault}:1"
        self.commands.append(f"# KK_PROBE_FAIL={failing}")
        code, out, err = self.run(argv, timeout=UPDATE_TIMEOUT, env={"KK_PROBE_FAIL": failing})
        self.stop_service()
        struck = any(line[0] == "fault" for line in self.journal_lines())
        if struck:
            self.failed_loudly(f"{what} on a disk whose {fault} failed", code, err)
            cause = os.strerror(DISK_CAUSES[fault]).encode()
            if cause not in err:
                raise Failure("disk:cause", f"{what} on a disk whose {fault} failed did not name the cause "
                              f"({cause.decode()}): {err[:300]!r}")
            self.check(name, [model], f"{what} on a disk whose {fault} failed")
        else:
            if code:
                raise Failure("status:disk", f"{what} ({fault} never reached) failed with {code}: {err[:300]!r}")
            self.check(name, [after], f"{what} ({fault} never reached)")

    # -- played tickets

    def archive_args(self):
        return ["--archive", self.path("tickets.sqlite"), "--settings", self.path("no-settings.ini")]

    def draw_of(self, day):
        """The numbers of the one whole draw of `day` in the first database, or None."""
        at = day_number(day)
        found = [n for d, n, _ in self.models["main"]
                 if d == at and len(set(n[:5])) == 5 and all(1 <= x <= 69 for x in n[:5]) and 1 <= n[6] <= 26]
        return found[0] if len(found) == 1 else None

    def expected_check(self):
        new = {}
        for tid, (rows, days, _) in self.tickets.items():
            for day in days:
                drawn = self.draw_of(day)
                if drawn is None or (tid, day, 0) in self.results:
                    continue
                for r, row in enumerate(rows):
                    new[(tid, day, r)] = row_result(row, drawn)
        return new

    def checked_of(self, out, what):
        import json
        try:
            answer = json.loads(out.decode())
        except ValueError:
            raise Failure("tickets:" + what, f"{what} printed no JSON: {out[:200]!r}")
        got = {}
        for c in answer["checked"]:
            key = (c["ticket"], datetime.date.fromisoformat(c["draw"]), c["row"] - 1)
            if key in got:
                raise Failure("tickets:" + what, f"{what} told {key} twice")
            got[key] = (c["hits"], c["bonus"], c["kf"], c["prize_cents"])
        return got

    def tip_rows(self, op):
        rng = random.Random(op["numbers"])
        days = sorted(self.served)
        rows = []
        for _ in range(rng.randint(1, 5)):
            drawn = self.served[rng.choice(days[-60:])][0]
            mains = set(rng.sample(list(drawn[:5]), rng.randint(0, 5)))
            while len(mains) < 5:
                mains.add(rng.randint(1, 69))
            bonus = drawn[6] if rng.random() < 0.3 else rng.randint(1, 26)
            rows.append((tuple(sorted(mains)), bonus, op["multiplier"]))
        first = TODAY - datetime.timedelta(days=rng.randint(-7, 50))
        return rows, first, rng.randint(1, 6)

    def add_argv(self, rows, first, draws, stake):
        tips = self.path("played.vlt")
        with open(tips, "wb") as f:
            f.write(b"".join((",".join(map(str, m + (b,))) + ",0\r\n").encode() for m, b, _ in rows))
        self.commands.append(f"# $W/played.vlt holds {[list(m) + [b] for m, b, _ in rows]}")
        argv = [self.cli, "tickets", "add", "--tips", tips, "--first", first.isoformat(), "--days", str(draws),
                "--stake", f"{stake // 100}.{stake % 100:02d}", "--json"] + self.archive_args()
        return argv + (["--multiplier"] if rows[0][2] else [])

    def op_tickets(self, op):
        import json
        what = op["variant"]
        if what == "fresh":
            # Two programs making a new archive at the same moment: both get it.
            fresh = self.path(f"fresh-{op['numbers']}.sqlite")
            argv = [self.cli, "tickets", "list", "--json", "--archive", fresh]
            for proc in [self.start(argv), self.start(argv)]:
                code, out, err = self.finish(proc)
                if code or out.strip() != b"[]":
                    raise Failure("tickets:fresh", f"one of two programs making an archive ended with {code}: "
                                  f"{out[:100]!r} {err[:300]!r}")
            os.remove(fresh)
            return
        if what in ("add", "kill"):
            rows, first, draws = self.tip_rows(op)
            stake = 100 * len(rows) * draws
            argv = self.add_argv(rows, first, draws, stake)
            if what == "add":
                code, out, err = self.run(argv)
                if code:
                    raise Failure("status:tickets-add", f"tickets add ended with {code}: {err[:300]!r}")
                tid = json.loads(out.decode())["id"]
                self.tickets[tid] = (rows, played_days(first, draws), stake)
            else:
                proc = self.start(argv)
                time.sleep(op["delay"] * 0.2)
                proc.send_signal(signal.SIGKILL)
                self.commands.append(f"sleep {op['delay'] * 0.2:.3f}; kill -9 %%")
                code, _, err = self.finish(proc)
                if code not in (0, -signal.SIGKILL):
                    raise Failure("status:tickets-kill", f"the killed tickets add ended with {code}: {err[:300]!r}")
                code, out, err = self.run([self.cli, "tickets", "list", "--json"] + self.archive_args())
                if code:
                    raise Failure("tickets:kill", f"after a killed tickets add, the list failed: {err[:300]!r}")
                for ticket in json.loads(out.decode()):
                    if ticket["id"] not in self.tickets:
                        if len(ticket["rows"]) != len(rows):
                            raise Failure("tickets:kill", f"a killed tickets add left ticket {ticket['id']} with "
                                          f"{len(ticket['rows'])} of {len(rows)} rows")
                        self.tickets[ticket["id"]] = (rows, played_days(first, draws), stake)
        else:
            expected = self.expected_check()
            argv = [self.cli, "tickets", "check", "--db", self.db_path("main", op["link"]), "--json"] + self.archive_args()
            if what == "check":
                code, out, err = self.run(argv)
                if code:
                    raise Failure("status:tickets-check", f"tickets check ended with {code}: {err[:300]!r}")
                got = self.checked_of(out, "tickets check")
            else:  # two checks at once: each result stored and told once, by one of them
                procs = [self.start(argv), self.start(argv)]
                got = {}
                for proc in procs:
                    code, out, err = self.finish(proc)
                    if code:
                        raise Failure("status:tickets-race", f"one of two checks at once ended with {code}: {err[:300]!r}")
                    told = self.checked_of(out, "a check beside another")
                    twice = set(told) & set(got)
                    if twice:
                        raise Failure("tickets:race", f"two checks at once both stored {sorted(twice)[:3]}")
                    got.update(told)
            if got != expected:
                wrong = sorted(k for k in set(got) | set(expected) if got.get(k) != expected.get(k))[:3]
                raise Failure("tickets:check", f"the check stored {[(k, got.get(k)) for k in wrong]}; the model "
                              f"expects {[(k, expected.get(k)) for k in wrong]}")
            self.results.update(got)
            self.stats["ops"]["ticket results"] = self.stats["ops"].get("ticket results", 0) + len(got)
        code, out, err = self.run([self.cli, "ledger", "--json"] + self.archive_args())
        if code:
            raise Failure("status:ledger", f"ledger ended with {code}: {err[:300]!r}")
        ledger = json.loads(out.decode())
        spent = sum(stake for _, _, stake in self.tickets.values())
        won = sum(r[3] for r in self.results.values())
        ids = sorted(t["id"] for t in ledger["tickets"])
        if ids != sorted(self.tickets) or ledger["spent_cents"] != spent or ledger["won_cents"] != won:
            raise Failure("ledger", f"the ledger holds tickets {ids[-5:]}, spent {ledger['spent_cents']}, won "
                          f"{ledger['won_cents']}; the model {sorted(self.tickets)[-5:]}, {spent}, {won}")

    def op_plant(self, op):
        """Writes a record as an older program may have left it, as the user's file would hold it."""
        name, model = op["db"], list(self.models[op["db"]])
        if op["variant"] == "fraction" and model:
            # The last record's date with a time of day: it belongs to its calendar day.
            at = max(i for i, r in enumerate(model) if date_of(r[0]) <= TODAY) if any(date_of(r[0]) <= TODAY for r in model) else len(model) - 1
            model[at] = (model[at][0] + 0.5, model[at][1], model[at][2])
        else:
            day = TODAY + datetime.timedelta(days=20 + int(op["pick"] * 200))
            model = put_days(model, {day: [draw_numbers([1, 2, 3, 4, 5], 6, 7)]}, bytes(range(1, 17)))
        path = self.path(self.file_of(name))
        with open(path, "r+b") as f:
            f.truncate(0)
            f.write(encode(model))
        self.commands.append(f"# rewrite $W/{self.file_of(name)} as: {show(model, 2)}")
        self.models[name] = model

    def op_damaged(self, op):
        """A copy of a database with a record that is no draw behind its last one (random bytes, a
        half-written record of another program): the update appends nothing before the user has
        said to keep it (--keep-damaged), and then only whole served days behind it."""
        name = op["db"]
        source = self.path(self.file_of(name))
        damaged = self.path("damaged.dat")
        with open(source, "rb") as f:
            original = f.read()
        garbage = struct.pack("<d", day_number(TODAY - datetime.timedelta(days=400))) + bytes([0, 77, 200, 7, 7, 0, 99, 1]) + bytes(16)
        with open(damaged, "wb") as f:
            f.write(original + garbage)
        before = original + garbage
        self.commands.append(f"cp $W/{self.file_of(name)} $W/damaged.dat  # plus one record that is no draw")
        self.start_service([])
        code, out, err = self.run([self.cli, "update", "--db", damaged, "--service", self.address], timeout=UPDATE_TIMEOUT)
        self.plain_output("update", out, err)
        self.failed_loudly("an update of a database with a damaged record", code, err)
        if b"damaged" not in err:
            raise Failure("damaged:message", f"the refusal does not name the damage: {err[:300]!r}")
        with open(damaged, "rb") as f:
            if f.read() != before:
                raise Failure("damaged:written", "an update wrote into a database with a damaged record it was not told to keep")
        code, out, err = self.run([self.cli, "update", "--db", damaged, "--service", self.address, "--keep-damaged"],
                                  timeout=UPDATE_TIMEOUT)
        self.plain_output("update", out, err)
        if code:
            raise Failure("status:damaged", f"an update told to keep the damaged record failed with {code}: {err[:300]!r}")
        with open(damaged, "rb") as f:
            after = f.read()
        if len(after) % RECORD:
            raise Failure("damaged:kept", "an update behind a damaged record left a torn record")
        # Every record that was there stays, byte for byte and in its order; the served days come
        # behind the last one, or in date order before a draw dated later (a planted future date).
        old = [before[i:i + RECORD] for i in range(0, len(before), RECORD)]
        kept = 0
        for i in range(0, len(after), RECORD):
            record = after[i:i + RECORD]
            if kept < len(old) and record == old[kept]:
                kept += 1
                continue
            (date, numbers, _), = read_db_bytes(record)
            if numbers not in self.served.get(date_of(date), []):
                raise Failure("damaged:appended", f"an update behind a damaged record stored {date_of(date)}:{list(numbers)}, no served draw")
        if kept != len(old):
            raise Failure("damaged:kept", "an update behind a damaged record changed or lost what was stored")
        os.remove(damaged)

    def op_unwritable(self, op):
        """A database whose folder cannot be written: here its place lies inside a regular file,
        which even root cannot write through. Every writer fails with a message that names the
        cause, creates nothing and leaves the other databases as they are."""
        blocker = self.path("blocker")
        if not os.path.exists(blocker):
            with open(blocker, "wb") as f:
                f.write(b"a file where the data folder would be\n")
            self.commands.append("echo x > $W/blocker")
        db = os.path.join(blocker, "Kronkugel.dat")
        what = op["what"]
        if what == "update":
            self.start_service([])
            argv = [self.cli, "update", "--db", db, "--service", self.address]
        elif what == "enter":
            argv = [self.cli, "enter", "--db", db, "--date", (TODAY - datetime.timedelta(days=3)).isoformat(),
                    "--numbers", "1,2,3,4,5", "--bonus", "6", "--multiplier", "0"]
        elif what == "import":
            csv = self.path("unwritable.csv")
            with open(csv, "w") as f:
                f.write("date,n1,n2,n3,n4,n5,bonus,multiplier\n2016-12-31,1,2,3,4,5,6,0\n")
            argv = [self.cli, "import", "--db", db, "--csv", csv]
        else:
            argv = [self.cli, "delete", "--db", db, "--date", TODAY.isoformat()]
        code, out, err = self.run(argv, timeout=UPDATE_TIMEOUT)
        self.plain_output(what, out, err)
        self.failed_loudly(f"{what} of a database in a folder that cannot be written", code, err)
        cause = os.strerror(errno.ENOTDIR).encode()
        if cause not in err and b"blocker" not in err:
            raise Failure("unwritable:message", f"{what} did not say what is wrong with the folder: {err[:300]!r}")
        if not os.path.isfile(blocker) or os.path.getsize(blocker) == 0:
            raise Failure("unwritable:blocker", f"{what} changed the file that stands where the folder would be")

    def op_rewind(self, op):
        """The user puts back an older copy: the last records go."""
        name, model = op["db"], self.models[op["db"]]
        keep = max(0, len(model) - 1 - int(op["pick"] * 12))
        path = self.path(self.file_of(name))
        with open(path, "r+b") as f:
            f.truncate(keep * RECORD)
        self.commands.append(f"truncate -s {keep * RECORD} $W/{self.file_of(name)}")
        self.models[name] = model[:keep]

    def step(self, op, rng):
        global TODAY
        TODAY = datetime.date.today()  # a run may pass midnight
        self.commands = []
        kind = op["kind"]
        self.stats["ops"][kind] = self.stats["ops"].get(kind, 0) + 1
        self.journal = self.path(f"journal-{self.stats['steps']}")
        self.allowed = {}
        self.killed = False
        self.snapshot()
        getattr(self, "op_" + kind)(*((op, rng) if kind == "enter" else (op,)))
        self.check_all()
        self.check_power_cuts(self.before, self.on_disk)
        self.check_leftovers(f"{kind} {op.get('variant', op.get('what', ''))}".strip())
        os.remove(self.journal) if os.path.exists(self.journal) else None
        self.journal = None
        self.stats["steps"] += 1

    def snapshot(self):
        """The databases as the writers of the step find them: where the replay of a power cut starts."""
        self.before = {name: list(model) for name, model in self.models.items()}
        self.on_disk = {}
        for name in self.models:
            path = os.path.realpath(self.path(self.file_of(name)))
            if os.path.exists(path):
                with open(path, "rb") as f:
                    self.on_disk[path] = f.read()

    def allow(self, name, states):
        """States of the database `name` that a power cut during this step may leave besides the
        states before and after it (an update's whole days, one writer's work of two)."""
        self.allowed.setdefault(name, []).extend(states)

    def journal_lines(self):
        if not self.journal or not os.path.exists(self.journal):
            return []
        with open(self.journal, encoding="utf-8", errors="replace") as f:
            return [line.rstrip("\n").split("\t") for line in f if line.strip()]

    def check_power_cuts(self, before, on_disk):
        """Replays the writes of the step as a power cut would leave them, after every write, sync,
        truncation and rename: what had been synced (and, as well, everything written) must be
        the database before the step, after it, or a state between that the step allows, never
        half a day; and once a step is done without a killed writer, what it left must be durable."""
        lines = self.journal_lines()
        for line in lines:
            if line[0] == "fault":
                self.stats["disk"][line[1]] = self.stats["disk"].get(line[1], 0) + 1
            elif line[0] == "stop":
                self.stats["kills"][line[1]] = self.stats["kills"].get(line[1], 0) + 1
        if not lines:
            return
        tracked = {os.path.realpath(self.path(self.file_of(name))): name for name in self.models}
        ok = {path: {encode(before[name]), encode(self.models[name])} | {encode(m) for m in self.allowed.get(name, [])}
              for path, name in tracked.items()}
        inodes, names = [], {}
        for path, data in on_disk.items():
            names[path] = len(inodes)
            inodes.append([bytes(data), bytearray(data)])

        def inode(path):
            if path not in names:
                names[path] = len(inodes)
                inodes.append([b"", bytearray()])
            return inodes[names[path]]

        def judge(at, in_flight=False):
            for path, name in tracked.items():
                durable, written = (bytes(inodes[names[path]][0]), bytes(inodes[names[path]][1])) if path in names else (b"", b"")
                # Everything written, as a disk that kept every write in order would hold it; a write
                # still in flight may reach the disk only in part, so that state is judged once the
                # write is synced, cut back or followed by another.
                judged = [("synced", durable)] + ([] if in_flight else [("written", written)])
                for kind, state in judged:
                    if state not in ok[path]:
                        whole = "" if len(state) % RECORD == 0 else f", {len(state) % RECORD} bytes of a torn record"
                        text = show(read_db_bytes(state[: len(state) - len(state) % RECORD]))
                        raise Failure("power-cut", f"a power cut after the journal's event {at} ({' '.join(lines[at - 1][:2]) if at else 'start'}) "
                                      f"would leave {self.file_of(name)} as {kind}: {text}{whole}; that is neither the "
                                      f"database before the step, after it, nor a state between")
                self.stats["crash states"][name] = self.stats["crash states"].get(name, 0) + 1

        judge(0)
        for at, line in enumerate(lines, 1):
            kind = line[0]
            if kind == "create":
                names[line[1]] = len(inodes)
                inodes.append([b"", bytearray()])
            elif kind == "write":
                data, offset = bytearray(inode(line[1])[1]), int(line[2])
                data.extend(b"\0" * max(0, offset - len(data)))
                data[offset : offset + len(line[3]) // 2] = bytes.fromhex(line[3])
                inode(line[1])[1] = data
            elif kind == "sync":
                inode(line[1])[0] = bytes(inode(line[1])[1])
            elif kind == "truncate":
                del inode(line[1])[1][int(line[2]):]
            elif kind == "rename" and line[1] in names:
                names[line[2]] = names.pop(line[1])
            elif kind == "remove":
                names.pop(line[1], None)
            else:
                continue
            judge(at, in_flight=kind == "write")
        if self.killed:
            return
        for path, name in tracked.items():
            if path in names and os.path.exists(path):
                with open(path, "rb") as f:
                    actual = f.read()
                if bytes(inodes[names[path]][0]) != actual:
                    raise Failure("durable", f"after the step, {self.file_of(name)} holds {len(actual) // RECORD} records of "
                                  f"which a power cut would keep {len(inodes[names[path]][0]) // RECORD}: what was reported "
                                  f"done was never synced")

    def check_leftovers(self, what):
        """No temporary file of a rewrite and no lock file stays behind a step."""
        left = [e for e in os.listdir(self.work) if TEMPORARY.search(e) or e.endswith(".lock")]
        if left:
            raise Failure("leftover", f"after {what}, the folder holds {', '.join(sorted(left))}")

    def set_behind(self, name, days):
        """Takes the last stored days off the database `name` until an update asks at least `days`
        draw days, so that it really fetches; the model follows."""
        model = list(self.models[name])
        while len(self.days_asked(model)) < days:
            past = [date_of(r[0]) for r in model if date_of(r[0]) <= TODAY]
            if not past:
                break
            last = max(past)
            model = [r for r in model if date_of(r[0]) != last]
        if model != self.models[name]:
            with open(self.path(self.file_of(name)), "wb") as f:
                f.write(encode(model))
            self.commands.append(f"# $W/{self.file_of(name)} set back to {show(model, 1)}")
            self.models[name] = model
            self.snapshot()


# ---- the operations of a seed ------------------------------------------------------------------

KINDS = [("update", 34), ("enter", 12), ("delete", 8), ("import", 10), ("export", 8), ("beside", 8), ("kill", 8),
         ("diskfault", 7), ("plant", 3), ("rewind", 10), ("damaged", 2), ("unwritable", 2), ("tickets", 12)]


class Deck:
    """Draws from `items` in rounds, each item once a round in a shuffled order: a run of enough
    steps meets every class, where drawing at random leaves some out."""

    def __init__(self, rng, items):
        self.rng, self.items, self.left = rng, list(items), []

    def draw(self):
        if not self.left:
            self.left = self.rng.sample(self.items, len(self.items))
        return self.left.pop()


def draw_ops(seed, steps, slow, without):
    rng = random.Random(seed * 7919 + 17)
    kinds = [(k, w) for k, w in KINDS if k not in without]
    quick = [f for f in QUICK_FAULTS if f not in without]
    slow_faults = [f for f in SLOW_FAULTS if f not in without]
    faults = Deck(rng, quick + slow_faults)
    phases = Deck(rng, KILL_PHASES)
    disk = Deck(rng, [f for f in DISK_FAULTS if f not in without])
    ops = []
    for _ in range(steps):
        kind = rng.choices([k for k, _ in kinds], [w for _, w in kinds])[0]
        op = {"kind": kind, "db": "main" if rng.random() < 0.75 else "second",
              "link": rng.random() < 0.3 and "link" not in without,
              "pick": rng.random(), "length": rng.random()}
        if kind == "update":
            plan = ["ok"] * rng.randint(0, 3) + [faults.draw()]
            if slow_faults and rng.random() < slow:
                plan.append(rng.choice(slow_faults))
            if rng.random() < 0.2 and quick:
                plan += ["ok"] * rng.randint(0, 2) + [rng.choice(quick)]
            op["plan"] = plan
            # The database is set back so far that the update asks every day of its plan.
            op["behind"] = len(plan) + rng.randint(0, 3)
        elif kind == "enter":
            variants = [v for v in ("stored", "gap", "future", "twice", "range") if "enter-" + v not in without]
            op["variant"] = rng.choice(variants or ["stored"])
            op["numbers"] = rng.randrange(1 << 30)
        elif kind == "delete":
            op["stored"] = rng.random() < 0.7
        elif kind == "import":
            variants = [v for v in ("slice", "duplicate", "mistyped", "garbage", "future") if "import-" + v not in without]
            op["variant"] = rng.choice(variants or ["slice"])
        elif kind == "export":
            variants = [v for v in ("normal", "onto-db", "symlink", "missing", "pipe") if "export-" + v not in without]
            op["variant"] = rng.choice(variants or ["normal"])
        elif kind == "beside":
            op["a"], op["b"] = rng.choice(["update", "import", "delete"]), rng.choice(["update", "import", "delete"])
            op["other_db"] = op["db"] if rng.random() < 0.7 else ("second" if op["db"] == "main" else "main")
        elif kind == "kill":
            op["what"] = rng.choice(["update", "import"])
            op["phase"] = phases.draw()
            op["nth"] = rng.randint(1, 3) if op["what"] == "update" else 1
            op["lockcheck"] = rng.random() < 0.4
        elif kind == "diskfault":
            op["what"] = rng.choice(["update", "enter", "delete", "import"])
            op["fault"] = disk.draw()
            op["numbers"] = rng.randrange(1 << 30)
        elif kind == "unwritable":
            op["what"] = rng.choice(["update", "enter", "import", "delete"])
        elif kind == "tickets":
            variants = [v for v in ("add", "check", "race", "kill", "fresh") if "tickets-" + v not in without]
            op["variant"] = rng.choice(variants or ["check"])
            op["numbers"] = rng.randrange(1 << 30)
            op["multiplier"] = rng.random() < 0.3
            op["delay"] = rng.random()
        elif kind == "plant":
            variants = [v for v in ("fraction", "future") if "plant-" + v not in without]
            op["variant"] = rng.choice(variants or ["fraction"])
        ops.append(op)
    return ops


def describe(op):
    extra = {k: v for k, v in op.items() if k in ("db", "variant", "plan", "what", "a", "b", "other_db", "phase", "nth",
                                                   "fault", "behind")}
    if op.get("link") and op["db"] == "main":
        extra["link"] = True
    return f"{op['kind']} {extra}"


def attempt(args, seed, ops, log):
    """Runs `ops` from a fresh setup; returns (None, run) or ((step, failure), run)."""
    rng = random.Random(seed)
    run = Run(args.service, args.cli, seed, args.slow, args.without, log, args.trickle_ms)
    run.replay = []
    index = -1
    try:
        run.setup(rng)
        setup_commands = list(run.commands)
        run.replay = [setup_commands]
        for index, op in enumerate(ops):
            try:
                run.step(op, rng)
            finally:
                run.replay.append(list(run.commands))
    except Failure as failure:
        return (index, failure), run
    finally:
        run.close()
    return None, run


def shrink(args, seed, ops, failure, deadline):
    """Greedy delta debugging: drop chunks of steps while the same kind of failure remains."""
    best = list(ops)
    chunk = max(1, len(best) // 2)
    runs = 0
    while chunk >= 1 and time.monotonic() < deadline:
        changed = False
        at = 0
        while at < len(best) - 1 and time.monotonic() < deadline:
            candidate = best[:at] + best[at + chunk :]
            if not candidate:
                at += chunk
                continue
            result, _ = attempt(args, seed, candidate, None)
            runs += 1
            if result and result[1].kind == failure.kind:
                best = candidate[: result[0] + 1]
                changed = True
            else:
                at += chunk
        if not changed:
            chunk //= 2
    return best, runs


def main():
    argv = sys.argv[1:]
    if len(argv) < 2 or argv[0].startswith("-"):
        sys.exit(__doc__)

    class Args:
        pass

    args = Args()
    args.service, args.cli = os.path.abspath(argv[0]), os.path.abspath(argv[1])
    seeds, steps, args.slow, args.without, do_shrink, shrink_seconds = [1], 40, 0.01, set(), True, 300
    args.trickle_ms, coverage, first_failure = TRICKLE_MS, 0, False
    rest = argv[2:]
    try:
        while rest:
            option = rest.pop(0)
            if option == "--seeds":
                seeds = [int(s) for s in rest.pop(0).split(",")]
            elif option == "--random":
                count = int(rest.pop(0))
                seeds = [random.SystemRandom().randrange(1, 1 << 31) for _ in range(count)]
            elif option == "--steps":
                steps = int(rest.pop(0))
            elif option == "--slow":
                args.slow = float(rest.pop(0))
            elif option == "--without":
                args.without = set(rest.pop(0).split(","))
            elif option == "--no-shrink":
                do_shrink = False
            elif option == "--shrink-seconds":
                shrink_seconds = float(rest.pop(0))
            elif option == "--trickle-ms":
                args.trickle_ms = int(rest.pop(0))
            elif option == "--require-coverage":
                coverage = int(rest.pop(0))
            elif option == "--first-failure":
                first_failure = True
            else:
                raise ValueError(option)
    except (ValueError, IndexError) as error:
        print(f"model-check: bad arguments ({error})\n{__doc__}", file=sys.stderr)
        sys.exit(2)

    print(f"model-check: seeds {','.join(map(str, seeds))}, {steps} steps each, today {TODAY}", flush=True)
    totals = {"steps": 0, "ops": {}, "faults": {}, "kills": {}, "disk": {}, "crash states": {}, "fetch": {}}
    failed = False
    started = time.monotonic()
    for seed in seeds:
        ops = draw_ops(seed, steps, args.slow, args.without)
        result, run = attempt(args, seed, ops, print)
        totals["steps"] += run.stats["steps"]
        for key in ("ops", "faults", "kills", "disk", "crash states", "fetch"):
            for k, v in run.stats[key].items():
                totals[key][k] = totals[key].get(k, 0) + v
        if not result:
            continue
        failed = True
        index, failure = result
        print(f"\nmodel-check: FAILED: seed {seed}, step {index + 1} ({describe(ops[index])}): {failure.text}")
        if first_failure:
            break
        print("  commands of the failing step:")
        for command in run.replay[-1]:
            print("    " + command)
        shortest = ops[: index + 1]
        if do_shrink:
            shortest, runs = shrink(args, seed, shortest, failure, time.monotonic() + shrink_seconds)
            print(f"  shrunk in {runs} re-run(s) to {len(shortest)} step(s)")
        result, run = attempt(args, seed, shortest, None)
        if result:
            print(f"  shortest sequence (seed {seed}); W is a fresh folder:")
            for number, commands in enumerate(run.replay):
                label = "setup" if number == 0 else f"step {number}: {describe(shortest[number - 1])}"
                print(f"  # {label}")
                for command in commands:
                    print("    " + command)
            print(f"  what went wrong: {result[1].text}")
        else:
            print("  (the shortened sequence passed on its re-run: the failure depends on timing)")
    elapsed = time.monotonic() - started
    ops_text = ", ".join(f"{k} {v}" for k, v in sorted(totals["ops"].items()))
    print(f"\nmodel-check: {totals['steps']} step(s) passed in {elapsed:.0f} s; operations: {ops_text}")
    # What the run reached, class by class: a class it never served proves nothing about it.
    classes = [("served fault", "faults", [f for f in QUICK_FAULTS + SLOW_FAULTS if f not in args.without]),
               ("kill phase", "kills", KILL_PHASES), ("disk fault", "disk", [f for f in DISK_FAULTS if f not in args.without])]
    short = []
    for label, key, names in classes:
        counts = totals[key]
        print(f"model-check: {label}s: " + ", ".join(f"{n} {counts.get(n, 0)}" for n in names))
        short += [f"{label} {n} ({counts.get(n, 0)})" for n in names if counts.get(n, 0) < coverage]
    fetch = totals["fetch"]
    print(f"model-check: updates {fetch.get('updates', 0)}, of which asking no day {fetch.get('asking no day', 0)}; "
          f"faults planned {fetch.get('faults planned', 0)}, served {fetch.get('faults served', 0)}")
    print("model-check: power-cut states judged: " +
          (", ".join(f"{k} {v}" for k, v in sorted(totals["crash states"].items())) or "none"))
    if short and not failed:
        print(f"model-check: FAILED: reached fewer than {coverage} time(s): {', '.join(short)}")
        failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(130)
