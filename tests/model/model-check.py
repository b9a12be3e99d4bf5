#!/usr/bin/env python3
"""Stateful random test of the draw database against a plain model.

Usage: model-check.py SERVICE CLI [--seeds 1,2,3 | --random N] [--steps N] [--slow RATE]
                      [--without KIND,...] [--no-shrink] [--shrink-seconds S]

For each seed a sequence of operations is drawn and run against a database (and a second one in
the same folder, and a link to the first) in a temporary folder, with kronkugel-service serving
the made-up history and spoiling its answers by a fault plan. After every step both databases
are compared with the model: exactly the draws the service served and the user entered, minus
those deleted, each once, in date order, in whole 32-byte records. An operation that failed must
say so (non-zero status and a message); one that succeeded must have left what the model says.
Where the outcome is open (a killed process, a busy database, a transfer at its deadline), every
permitted outcome is accepted and the one observed is adopted.

Played tickets are kept in an archive beside them and checked against the first database: each
ticket on each of its draw days that holds exactly one whole draw, once, by the hit rule, priced
by the default prize table; two checks at once store each result once, a killed "tickets add"
leaves the ticket whole or not at all, and two programs making a new archive at once both get it. After every such step the ledger must sum what the model
holds.

Besides, a copy of a database gets a record that is no draw: an update must refuse it without
--keep-damaged and append only whole served days behind it with the flag; and an export into a
named pipe nobody reads must be refused at once, the pipe left a pipe.

On a failure the seed and the step are printed, then the sequence is shrunk (steps dropped while
it still fails the same way) and printed as commands to replay.

--random N   N fresh random seeds (printed) instead of --seeds.
--slow RATE  share of fault plans that hold a slow fault (trickle: up to a minute; stall: five
             seconds); default 0.01.
--without    leave out kinds of operation or faults, e.g. "enter-future,cut-close", to look past a
             known failure.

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
STATUS_FAULTS = ["410", "429", "500", "502", "503"]
QUICK_FAULTS = ["404", "close", "cut-close", "cut", "reset", "dup", "nonl", "ctrl", "long"] + STATUS_FAULTS
SLOW_FAULTS = ["trickle", "stall"]
TRICKLE_SECONDS = 1.5
DEADLINE = 60.0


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
# The model holds a database as a list of (date, numbers): the date as stored (a double) and the
# eight number bytes. The reserved bytes after them are carried along by the programs and are not
# the model's business.


def read_db_bytes(data):
    return [(struct.unpack_from("<d", data, i)[0], tuple(data[i + 8 : i + 16])) for i in range(0, len(data), RECORD)]


def read_db(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) % RECORD:
        raise Failure("torn", f"{path}: {len(data)} bytes is no whole number of {RECORD}-byte records")
    return read_db_bytes(data)


def encode(records):
    return b"".join(struct.pack("<d", d) + bytes(n) + bytes(16) for d, n in records)


def draw_numbers(mains, bonus, multiplier):
    return tuple(sorted(mains)) + (0, bonus, multiplier)


def show(records, limit=6):
    text = ", ".join(f"{date_of(d)}{'' if d == int(d) else '+%g' % (d - int(d))}:{list(n)}" for d, n in records[-limit:])
    return f"{len(records)} record(s), last: {text}"


def put_days(records, days):
    """The records with each day's set of draws in place of the records of that calendar day."""
    gone = set(days)
    kept = [r for r in records if date_of(r[0]) not in gone]
    for day in sorted(days):
        new = [(day_number(day), n) for n in days[day]]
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
    def __init__(self, service, cli, seed, slow, without, log):
        self.service, self.cli, self.seed, self.slow = service, cli, seed, slow
        self.without = without
        self.log = log
        self.work = tempfile.mkdtemp(prefix="kk-model-")
        self.history_seed = 1 + seed % 1000
        self.commands = []  # the commands of the current step, for the replay
        self.stats = {"steps": 0, "ops": {}, "faults": {}}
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

    def run(self, argv, timeout=TIMEOUT):
        self.note(argv)
        try:
            p = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("hang", f"{argv[1]} did not end within {timeout} s")
        return p.returncode, p.stdout, p.stderr

    def start(self, argv):
        self.note(argv, background=True)
        return subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def finish(self, proc, timeout=TIMEOUT):
        try:
            out, err = proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            raise Failure("hang", f"{proc.args[1]} did not end within {timeout} s")
        return proc.returncode, out, err

    def start_service(self, plan):
        self.stop_service()
        argv = [self.service, "--port", "0", "--seed", str(self.history_seed)]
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
        records = read_db(full)
        for d, n in records:
            self.served.setdefault(date_of(d), []).append(n)
        # Each database starts with the history up to some weeks ago: an update has work to do.
        for name in ("main", "second"):
            keep = len(records) - rng.randint(3, 25)
            with open(full, "rb") as f, open(self.path(self.file_of(name)), "wb") as db:
                db.write(f.read(keep * RECORD))
            self.models[name] = list(records[:keep])
            self.commands.append(f"head -c {keep * RECORD} $W/full.dat >$W/{self.file_of(name)}")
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
        past = [date_of(d) for d, _ in records if date_of(d) <= TODAY]
        day = next_draw_day(max(past) if past else EARLIEST - datetime.timedelta(days=1))
        days = []
        while day <= TODAY:
            days.append(day)
            day = next_draw_day(day)
        return days

    def fault_outcomes(self, fault, draws):
        """What an update makes of a day's answer: a subset of {"store", "skip", "end"}."""
        if fault in ("ok", "close"):
            return {"store"}
        if fault == "404":
            return {"skip"}
        if fault == "nonl":
            return {"store"}  # the length says the body is whole
        if fault == "dup":
            return {"end"} if draws else {"skip"}
        if fault == "cut-close":
            # A cut 404 is still a 404 to some clients and a cut answer to others.
            return {"end"} if draws else {"skip", "end"}
        if fault == "trickle":
            size = sum(len(",".join(map(str, n[:5] + n[6:]))) + 2 for n in draws) if draws else 22
            seconds = (size - 1) * TRICKLE_SECONDS
            if seconds < DEADLINE - 15:
                return {"store"}
            return {"end"} if seconds > DEADLINE + 15 else {"store", "end"}
        return {"end"}  # 410, 429, 5xx, cut, reset, stall, ctrl, long

    def update_outcomes(self, records, plan, served_faults=None):
        """Every (records, completed, days answered) an update may leave. `served_faults` maps each
        day to the faults its requests met, as the service logged them: an HTTP client may send a
        request again when the service closed the connection under it (a GET may be repeated), and
        which of the answers it then took is open, so each of them is permitted. Without a log the
        plan gives one fault per day in turn."""
        outcomes = []

        def walk(state, days, index):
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
                    walk(put_days(state, {day: draws}), days, index + 1)

        walk(list(records), self.days_asked(records), 0)
        return outcomes

    def update_prefixes(self, records):
        """What a killed update may leave: the state before plus whole days of its answers."""
        states = [list(records)]
        state = list(records)
        for day in self.days_asked(records):
            if self.served.get(day):
                state = put_days(state, {day: self.served[day]})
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
            if re.search(rb"[\x00-\x08\x0b-\x1f\x7f]", stream.replace(b"\r\n", b"\n")):
                raise Failure("control", f"{what} printed control characters: {stream[:200]!r}")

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
        before = self.models[name]
        self.start_service(plan)
        path = self.db_path(name, op["link"])
        code, out, err = self.run([self.cli, "update", "--db", path, "--service", self.address], timeout=UPDATE_TIMEOUT)
        log = self.service_log()
        self.plain_output("update", out, err)
        asked = [l for l in log if "uslotto.asp" in l]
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
            days = sorted({date_of(d) for d, _ in model if date_of(d) <= TODAY})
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
            self.check(name, [put_days(model, {day: [draw_numbers(mains, bonus, multiplier)]})], f"entering {day}")

    def op_delete(self, op):
        name, model = op["db"], self.models[op["db"]]
        days = sorted({date_of(d) for d, _ in model})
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
            return bytes(r.randrange(256) for _ in range(300)) + b"\n,,,\n2024-13-45,1,2\n", {}
        days = sorted(d for d in self.served if d <= TODAY)
        start = int(op["pick"] * len(days))
        chosen = days[max(0, min(start, len(days) - 1)) :][: 1 + int(op["length"] * 12)]
        lines = ["date,n1,n2,n3,n4,n5,bonus,multiplier"]
        sets = {}
        for day in chosen:
            for n in self.served[day]:
                lines.append(f"{day},{n[0]},{n[1]},{n[2]},{n[3]},{n[4]},{n[6]},{n[7]}")
                sets.setdefault(day, []).append(n)
        if variant == "duplicate" and len(lines) > 1:
            lines.append(lines[1])  # the same draw twice on one date: the second is refused
        if variant == "future":
            far = next_draw_day(TODAY) + datetime.timedelta(days=3 + int(op["length"] * 300))
            lines.append(f"{far},1,2,3,4,5,6,7")  # refused: after the next draw day
        return ("\n".join(lines) + "\n").encode(), sets

    def op_import(self, op):
        name, model = op["db"], self.models[op["db"]]
        text, sets = self.csv_for(op)
        csv = self.path("import.csv")
        with open(csv, "wb") as f:
            f.write(text)
        self.commands.append(f"# $W/import.csv: {len(text)} bytes, {op['variant']}")
        code, out, err = self.run([self.cli, "import", "--db", self.db_path(name, op["link"]), "--csv", csv])
        self.plain_output("import", out, err)
        after = put_days(model, sets) if sets else model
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
            want = [f"{date_of(d)},{n[0]},{n[1]},{n[2]},{n[3]},{n[4]},{n[6]},{n[7]}" for d, n in model]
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
            return [self.cli, "import", "--db", self.db_path(name, False), "--csv", csv], lambda m: [put_days(m, sets)]
        days = sorted({date_of(d) for d, _ in model}) or [TODAY]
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
            self.check(a_name, a_next(self.models[a_name]) if ca == 0 else [self.models[a_name]], f"{op['a']} beside {op['b']} in the other database")
            self.check(b_name, b_next(self.models[b_name]) if cb == 0 else [self.models[b_name]], f"{op['b']} beside {op['a']} in the other database")
            return
        start = self.models[a_name]
        states = []
        for first, second, c1, c2 in ((a_next, b_next, ca, cb), (b_next, a_next, cb, ca)):
            for s1 in (first(start) if c1 == 0 else [start]):
                states += second(s1) if c2 == 0 else [s1]
        self.check(a_name, states, f"{op['a']} beside {op['b']}")

    def op_kill(self, op):
        name = op["db"]
        model = self.models[name]
        if op["what"] == "update":
            self.start_service([])
            argv = [self.cli, "update", "--db", self.db_path(name, op["link"]), "--service", self.address]
            states = self.update_prefixes(model)
        else:
            text, sets = self.csv_for({"variant": "slice", "pick": op["pick"], "length": 1.0})
            csv = self.path("kill.csv")
            with open(csv, "wb") as f:
                f.write(text)
            argv = [self.cli, "import", "--db", self.db_path(name, op["link"]), "--csv", csv]
            states = [model, put_days(model, sets)]
        proc = self.start(argv)
        time.sleep(op["delay"])
        proc.send_signal(signal.SIGKILL)
        self.commands.append(f"sleep {op['delay']:.3f}; kill -9 %%")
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

    # -- played tickets

    def archive_args(self):
        return ["--archive", self.path("tickets.sqlite"), "--settings", self.path("no-settings.ini")]

    def draw_of(self, day):
        """The numbers of the one whole draw of `day` in the first database, or None."""
        at = day_number(day)
        found = [n for d, n in self.models["main"]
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
            model[at] = (model[at][0] + 0.5, model[at][1])
        else:
            day = TODAY + datetime.timedelta(days=20 + int(op["pick"] * 200))
            model = put_days(model, {day: [draw_numbers([1, 2, 3, 4, 5], 6, 7)]})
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
            (date, numbers), = read_db_bytes(record)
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
        self.commands = []
        kind = op["kind"]
        self.stats["ops"][kind] = self.stats["ops"].get(kind, 0) + 1
        getattr(self, "op_" + kind)(*((op, rng) if kind == "enter" else (op,)))
        self.check_all()
        self.stats["steps"] += 1


# ---- the operations of a seed ------------------------------------------------------------------

KINDS = [("update", 22), ("enter", 12), ("delete", 8), ("import", 10), ("export", 8), ("beside", 8), ("kill", 8),
         ("plant", 3), ("rewind", 10), ("damaged", 2), ("unwritable", 2), ("tickets", 12)]


def draw_ops(seed, steps, slow, without):
    rng = random.Random(seed * 7919 + 17)
    kinds = [(k, w) for k, w in KINDS if k not in without]
    quick = [f for f in QUICK_FAULTS if f not in without]
    slow_faults = [f for f in SLOW_FAULTS if f not in without]
    ops = []
    for _ in range(steps):
        kind = rng.choices([k for k, _ in kinds], [w for _, w in kinds])[0]
        op = {"kind": kind, "db": "main" if rng.random() < 0.75 else "second",
              "link": rng.random() < 0.3 and "link" not in without,
              "pick": rng.random(), "length": rng.random()}
        if kind == "update":
            plan = ["ok"] * rng.randint(0, 4)
            if rng.random() < 0.8 and quick:
                plan.append(slow_faults and rng.random() < slow and rng.choice(slow_faults) or rng.choice(quick))
            if rng.random() < 0.2 and quick:
                plan += ["ok"] * rng.randint(0, 2) + [rng.choice(quick)]
            op["plan"] = plan
        elif kind == "enter":
            variants = [v for v in ("stored", "gap", "future", "twice", "range") if "enter-" + v not in without]
            op["variant"] = rng.choice(variants or ["stored"])
            op["numbers"] = rng.randrange(1 << 30)
        elif kind == "delete":
            op["stored"] = rng.random() < 0.7
        elif kind == "import":
            variants = [v for v in ("slice", "duplicate", "garbage", "future") if "import-" + v not in without]
            op["variant"] = rng.choice(variants or ["slice"])
        elif kind == "export":
            variants = [v for v in ("normal", "onto-db", "symlink", "missing", "pipe") if "export-" + v not in without]
            op["variant"] = rng.choice(variants or ["normal"])
        elif kind == "beside":
            op["a"], op["b"] = rng.choice(["update", "import", "delete"]), rng.choice(["update", "import", "delete"])
            op["other_db"] = op["db"] if rng.random() < 0.7 else ("second" if op["db"] == "main" else "main")
        elif kind == "kill":
            op["what"] = rng.choice(["update", "import"])
            op["delay"] = rng.random() * 0.4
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
    extra = {k: v for k, v in op.items() if k in ("db", "variant", "plan", "what", "a", "b", "other_db") }
    if op.get("link") and op["db"] == "main":
        extra["link"] = True
    return f"{op['kind']} {extra}"


def attempt(args, seed, ops, log):
    """Runs `ops` from a fresh setup; returns (None, run) or ((step, failure), run)."""
    rng = random.Random(seed)
    run = Run(args.service, args.cli, seed, args.slow, args.without, log)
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
            else:
                raise ValueError(option)
    except (ValueError, IndexError) as error:
        print(f"model-check: bad arguments ({error})\n{__doc__}", file=sys.stderr)
        sys.exit(2)

    print(f"model-check: seeds {','.join(map(str, seeds))}, {steps} steps each, today {TODAY}", flush=True)
    totals = {"steps": 0, "ops": {}, "faults": {}}
    failed = False
    started = time.monotonic()
    for seed in seeds:
        ops = draw_ops(seed, steps, args.slow, args.without)
        result, run = attempt(args, seed, ops, print)
        totals["steps"] += run.stats["steps"]
        for key in ("ops", "faults"):
            for k, v in run.stats[key].items():
                totals[key][k] = totals[key].get(k, 0) + v
        if not result:
            continue
        failed = True
        index, failure = result
        print(f"\nmodel-check: FAILED: seed {seed}, step {index + 1} ({describe(ops[index])}): {failure.text}")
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
    faults_text = ", ".join(f"{k} {v}" for k, v in sorted(totals["faults"].items())) or "none"
    print(f"\nmodel-check: {totals['steps']} step(s) passed in {elapsed:.0f} s; operations: {ops_text}; "
          f"faults injected: {faults_text}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(130)
