"""The release checks' one way of saying what they found: a line a check,
"ok: WHAT" on standard output or "FAILED: WHAT: …" on standard error, and
an exit status that says whether any failed."""
import sys

failures = 0


def report(what, found, expected):
    global failures
    if found == expected:
        print(f"ok: {what}")
    else:
        failures += 1
        print(f"FAILED: {what}: found {found!r}, expected {expected!r}", file=sys.stderr)


def finish():
    sys.exit(1 if failures else 0)
