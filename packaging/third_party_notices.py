#!/usr/bin/env python3
"""The notices of what the mingw-w64 toolchain links into Marbelo.exe and
marbelo-page.exe (its C run-time, winpthreads, GCC's libgcc and libstdc++),
taken word for word from the copyright files of the toolchain's Debian
packages.

    third_party_notices.py           writes packaging/third_party_notices.txt
    third_party_notices.py --check   says whether that file still holds
                                     exactly what those files say (exit 1 if not)
"""
import pathlib
import sys

MINGW = pathlib.Path("/usr/share/doc/mingw-w64-common/copyright")
GCC = pathlib.Path("/usr/share/doc/gcc-mingw-w64-base/copyright")
NOTICES = pathlib.Path(__file__).resolve().parent / "third_party_notices.txt"
BETWEEN = ". . ."

HEAD = """Notices of what is linked into Marbelo.exe and marbelo-page.exe
================================================================

Both programs are linked statically with the run-time of the mingw-w64
toolchain that builds them: the mingw-w64 C run-time, its POSIX threads
library (winpthreads) and GCC's run-time libraries (libgcc, libstdc++).
Their notices follow word for word, as the toolchain's Debian packages
give them, each file's excerpts between lines of "{between}".
""".format(between=BETWEEN)

# Each excerpt: the source, the line it starts with and the line it ends
# before (a stanza, from its first line up to the next stanza's).
EXCERPTS = [
    (MINGW, "Files: *\n", "Files: mingw-w64-crt/crt/*\n"),
    (MINGW, "Files: mingw-w64-crt/gdtoa/*\n", "Files: mingw-w64-crt/math/s_erf.c\n"),
    (MINGW, "Files: mingw-w64-libraries/winpthreads/*\n", "Files: mingw-w64-libraries/winpthreads/tests_pthread/*\n"),
    (MINGW, "License: BSD-3-clause\n Redistribution", "License: LGPL-2+\n"),
    (MINGW, "License: expat\n Permission", None),
    (MINGW, "License: public-domain\n This file", None),
    (GCC, "The following runtime libraries are licensed", "The libbacktrace library"),
    (GCC, "GCC RUNTIME LIBRARY EXCEPTION\n", "\nlibquadmath/"),
]


def excerpt(text, start, end):
    at = text.index(start)
    if end is None:  # a license paragraph: up to its blank line
        stop = text.find("\n\n", at) + 1 or len(text)
    else:
        stop = text.index(end, at)
    return text[at:stop].rstrip("\n") + "\n"


def notices():
    parts = [HEAD]
    for source in (MINGW, GCC):
        text = source.read_text()
        parts.append(f"\nFrom {source}:\n")
        for i, (where, start, end) in enumerate(e for e in EXCERPTS if e[0] == source):
            parts.append(("\n" if i == 0 else f"\n{BETWEEN}\n\n") + excerpt(text, start, end))
    return "".join(parts)


def main(arguments):
    if arguments == ["--check"]:
        try:
            expected = notices()
        except (OSError, ValueError) as failure:
            sys.exit(f"third_party_notices.py: the toolchain's copyright files cannot be read as expected: {failure}")
        if NOTICES.read_text() != expected:
            sys.exit(f"{NOTICES} is not what the toolchain's copyright files say now: run {sys.argv[0]} and look at the change")
        return
    if arguments:
        sys.exit("usage: third_party_notices.py [--check]")
    NOTICES.write_text(notices())


if __name__ == "__main__":
    main(sys.argv[1:])
