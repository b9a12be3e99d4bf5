#!/usr/bin/env python3
"""Checks a draw database against the history the service serves (update-kill.sh).

Usage: check-draws.py DB FULL [--prefix]

DB must be whole 32-byte records in ascending date order, each record byte for byte one of FULL
(the served history), no record twice and no date more often than FULL has it: what is left
after any mix of appended, imported and deleted days. With --prefix, DB must moreover be the
first records of FULL, which is all an update alone may leave behind.

Exits 0 when DB passes, 1 with one line on what is wrong otherwise.
"""

import collections
import os
import struct
import sys

RECORD = 32


def records(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) % RECORD:
        sys.exit(f"{len(data)} bytes is no whole number of {RECORD}-byte records")
    return [data[i : i + RECORD] for i in range(0, len(data), RECORD)]


def day(record):
    # The date is a little-endian double, days since 30 December 1899.
    return struct.unpack_from("<d", record)[0]


def main():
    args = sys.argv[1:]
    prefix = "--prefix" in args
    args = [a for a in args if a != "--prefix"]
    if len(args) != 2:
        sys.exit(__doc__)
    db_path, full_path = args
    db = records(db_path) if os.path.exists(db_path) else []
    full = records(full_path)

    served = set(full)
    per_day = collections.Counter(day(r) for r in full)
    seen = set()
    stored_per_day = collections.Counter()
    previous = None
    for index, record in enumerate(db):
        when = day(record)
        where = f"record {index} (day {when:g})"
        if record not in served:
            sys.exit(f"{where} is no draw the service served: {record.hex()}")
        if record in seen:
            sys.exit(f"{where} is stored twice")
        seen.add(record)
        stored_per_day[when] += 1
        if stored_per_day[when] > per_day[when]:
            sys.exit(f"{where}: more draws of that day than the history has")
        if previous is not None and when < previous:
            sys.exit(f"{where} comes after day {previous:g}: not in date order")
        previous = when
    if prefix and db != full[: len(db)]:
        first = next(i for i, r in enumerate(db) if r != full[i])
        sys.exit(f"record {first} breaks the prefix of the served history")


if __name__ == "__main__":
    main()
