#!/usr/bin/env python3
"""Reads marbelo-page's man page as man(1) shows it and checks it is one:
man reads it without a warning; its sections are NAME, SYNOPSIS,
DESCRIPTION, OPTIONS, EXIT STATUS, EXAMPLES and SEE ALSO, in that order;
and every example that PROGRAM --help gives is in EXAMPLES verbatim, a line
of its own, byte for byte (no hyphen for a hyphen-minus, no curly quote,
no word broken), so that a copied example is the command; and that the
source leaves no hyphen-minus to roff's choice, "-" being a hyphen (U+2010)
where a system's man does not map it back as Debian's does.

    check_manual.py PAGE PROGRAM    (PAGE: the page's file, gzipped or not)

Prints one line a check; exit status 1 if any failed.
"""
import gzip
import os
import re
import subprocess
import sys

from check_report import finish, report

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES", "SEE ALSO"]


def main(arguments):
    if len(arguments) != 2:
        sys.exit("usage: check_manual.py PAGE PROGRAM")
    page, program = arguments
    shown = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True, timeout=60,
                           env={**os.environ, "MANWIDTH": "80", "LC_ALL": "C.UTF-8", "MAN_KEEP_FORMATTING": ""})
    report("man reads the page without warnings", (shown.returncode, shown.stderr), (0, ""))
    with open(page, "rb") as file:
        source = file.read()
    if source[:2] == b"\x1f\x8b":
        source = gzip.decompress(source)
    bare = [line for line in source.decode("utf-8").splitlines()
            if not line.startswith('.\\"') and re.search(r"(?<!\\)-", line)]
    report("every hyphen-minus of the source is written \\-", bare[:2], [])
    lines = shown.stdout.splitlines()
    headings = [line for line in lines if line and not line[0].isspace() and line.isupper()]
    report("the page's sections", headings, SECTIONS)

    examples = lines[lines.index("EXAMPLES") + 1:lines.index("SEE ALSO")] if "EXAMPLES" in lines else []
    shown_examples = {line.strip() for line in examples}
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True, timeout=60).stdout
    commands = []
    if "Examples:\n" in help_text:
        for line in help_text.split("Examples:\n", 1)[1].split("\n\n", 1)[0].splitlines():
            if line.startswith("    "):
                commands.append(line.strip())
    report("--help gives examples", len(commands) > 0, True)
    report("every example of --help is in EXAMPLES verbatim",
           [command for command in commands if command not in shown_examples], [])
    finish()


if __name__ == "__main__":
    main(sys.argv[1:])
