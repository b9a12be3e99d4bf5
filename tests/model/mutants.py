#!/usr/bin/env python3
"""Judges the model test by the faults it catches: each mutant of the probe build's data path is
planted in turn (KK_MUTANT) and the model test runs its fixed seeds against it until a seed fails.
Every mutant must be caught; the table says by which seed and step.

Usage: mutants.py SERVICE CLI_PROBE [--jobs N] [--only NAME,...]
Exit status: 0 when every mutant was caught, 1 when one survived, 2 on bad arguments.
"""

import os
import re
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

# The mutants of src/base/Mutants.cpp, each with what it plants.
MUTANTS = [
    ("5xx-as-no-draw", "a 5xx answer read as no draw that day"),
    ("same-draw-twice", "the rule against one draw twice on a day dropped"),
    ("entry-keeps-old", "a hand entry keeps the day's old draws"),
    ("cut-close-accepted", "a close-delimited body cut inside a line taken"),
    ("lock-without-flock", "the database lock taken without flock"),
    ("first-draw-only", "only the first draw of a day stored"),
    ("reserved-byte", "a reserved byte of a new record overwritten"),
    ("no-fdatasync", "written files never synced"),
    ("append-not-cut-back", "a failed append not cut back"),
    ("304-as-list", "a 304 read as a list of draws"),
    ("undecodable-as-empty", "an undecodable body read as empty"),
    ("refused-line-drops-day", "a refused CSV line dropping its day's other draws"),
    ("chunked-cut-accepted", "a chunked body spared the check of a body cut inside a line"),
]
SEEDS = "101,102,201,202,301,302,401,402"  # those of make test
HERE = os.path.dirname(os.path.abspath(__file__))


def model_check(service, cli, seeds, steps, mutant):
    env = dict(os.environ)
    env.pop("KK_MUTANT", None)
    if mutant:
        env["KK_MUTANT"] = mutant
    return subprocess.run([sys.executable, "-S", os.path.join(HERE, "model-check.py"), service, cli, "--seeds", seeds,
                           "--steps", str(steps), "--trickle-ms", "200", "--no-shrink", "--first-failure"],
                          env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True, errors="replace")


def hunt(service, cli, name):
    """Runs the seeds with the mutant planted until one fails; then the failing seed again without
    it, as far as the failing step, which must pass: the mutant, not the program, made it fail."""
    started = time.monotonic()
    p = model_check(service, cli, SEEDS, 150, name)
    caught = re.search(r"FAILED: seed (\d+), step (\d+) \((\S+)[^)]*\): (.*)", p.stdout)
    out = p.stdout
    if p.returncode == 1 and caught:
        clean = model_check(service, cli, caught.group(1), int(caught.group(2)), None)
        if clean.returncode != 0:
            out += "\n(without the mutant the seed fails as well:)\n" + clean.stdout
            caught = None
    return name, p.returncode, caught, time.monotonic() - started, out


def main():
    argv = sys.argv[1:]
    if len(argv) < 2:
        sys.exit(__doc__)
    service, cli = os.path.abspath(argv[0]), os.path.abspath(argv[1])
    jobs, only = 2, None
    rest = argv[2:]
    while rest:
        option = rest.pop(0)
        if option == "--jobs" and rest:
            jobs = int(rest.pop(0))
        elif option == "--only" and rest:
            only = set(rest.pop(0).split(","))
        else:
            print(f"mutants: bad argument {option}\n{__doc__}", file=sys.stderr)
            sys.exit(2)
    chosen = [m for m in MUTANTS if not only or m[0] in only]
    started = time.monotonic()
    survived = []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for name, code, caught, seconds, out in pool.map(lambda m: hunt(service, cli, m[0]), chosen):
            what = dict(MUTANTS)[name]
            if code == 1 and caught:
                seed, step, kind, text = caught.groups()
                print(f"mutants: {name:22} caught by seed {seed}, step {step} ({kind}) in {seconds:4.0f} s: "
                      f"{text[:150]}", flush=True)
            else:
                survived.append(name)
                print(f"mutants: {name:22} SURVIVED ({what}); the model test ended with {code}:\n"
                      + "\n".join("    " + line for line in out.splitlines()[-15:]), flush=True)
    print(f"mutants: {len(chosen) - len(survived)} of {len(chosen)} caught in {time.monotonic() - started:.0f} s")
    sys.exit(1 if survived else 0)


if __name__ == "__main__":
    main()
