#!/usr/bin/env python3
"""Writes the range tables of the Unicode properties a pasted address is read
by, from the Unicode Character Database's own files:

  White_Space                  PropList.txt
  Default_Ignorable_Code_Point DerivedCoreProperties.txt
  gc = Ps, Pe, Pi, Pf, Po      UnicodeData.txt
  Bidi_Paired_Bracket          BidiBrackets.txt

    unicode_tables.py UCD-FOLDER OUTPUT

The output is a C++ fragment (ranges sorted by code point, merged where
they touch) that core/unicode_properties.cpp includes. Standard library only.
"""
import pathlib
import re
import sys

CATEGORIES = {"Ps": "Open", "Pe": "Close", "Pi": "InitialQuote", "Pf": "FinalQuote", "Po": "Other"}


def data_lines(path):
    """The fields of each line that is not a comment."""
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            yield [field.strip() for field in line.split(";")]


def code_range(text):
    first, _, last = text.partition("..")
    return int(first, 16), int(last or first, 16)


def property_ranges(path, name):
    return [code_range(fields[0]) for fields in data_lines(path) if fields[1] == name]


def merged(ranges):
    out = []
    for first, last, *value in sorted(ranges):
        if out and out[-1][1] + 1 >= first and out[-1][2:] == tuple(value):
            out[-1] = (out[-1][0], max(out[-1][1], last), *value)
        else:
            out.append((first, last, *value))
    return out


def punctuation_ranges(path):
    """The punctuation of every script by its general category; a range of
    UnicodeData.txt (<..., First> and <..., Last>) is one entry."""
    ranges, first = [], None
    for fields in data_lines(path):
        code, name, category = int(fields[0], 16), fields[1], fields[2]
        if name.endswith(", First>"):
            first = code
            continue
        start = first if name.endswith(", Last>") else code
        first = None
        if category in CATEGORIES:
            ranges.append((start, code, CATEGORIES[category]))
    return merged(ranges)


def version_of(path):
    match = re.search(r"-(\d+\.\d+\.\d+)\.txt", path.read_text(encoding="utf-8").splitlines()[0])
    if not match:
        sys.exit(f"{path}: no version in its first line")
    return match.group(1)


def hex_code(code):
    return f"0x{code:04X}"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    ucd, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    files = {name: ucd / name for name in
             ("PropList.txt", "DerivedCoreProperties.txt", "UnicodeData.txt", "BidiBrackets.txt")}
    for path in files.values():
        if not path.is_file():
            sys.exit(f"{path}: missing (Debian's unicode-data package has it)")
    versions = {version_of(files[name]) for name in ("PropList.txt", "DerivedCoreProperties.txt",
                                                     "BidiBrackets.txt")}
    if len(versions) != 1:
        sys.exit(f"{ucd}: files of several Unicode versions: {sorted(versions)}")
    version = versions.pop()

    white = merged(property_ranges(files["PropList.txt"], "White_Space"))
    ignorable = merged(property_ranges(files["DerivedCoreProperties.txt"], "Default_Ignorable_Code_Point"))
    punctuation = punctuation_ranges(files["UnicodeData.txt"])
    brackets = sorted((int(f[0], 16), int(f[1], 16), f[2]) for f in data_lines(files["BidiBrackets.txt"]))

    lines = [
        f"// Made by cmake/unicode_tables.py from the Unicode Character Database {version}:",
        "// PropList.txt, DerivedCoreProperties.txt, UnicodeData.txt, BidiBrackets.txt. Do not edit.",
        f'constexpr const char kUnicodeVersion[] = "{version}";',
        "constexpr CodeRange kWhiteSpace[] = {",
        *(f"    {{{hex_code(a)}, {hex_code(b)}}}," for a, b in white),
        "};",
        "constexpr CodeRange kDefaultIgnorable[] = {",
        *(f"    {{{hex_code(a)}, {hex_code(b)}}}," for a, b in ignorable),
        "};",
        "constexpr PunctuationRange kPunctuation[] = {",
        *(f"    {{{hex_code(a)}, {hex_code(b)}, Punctuation::{c}}}," for a, b, c in punctuation),
        "};",
        "constexpr BracketEntry kBrackets[] = {",
        *(f"    {{{hex_code(a)}, {hex_code(b)}, {'true' if t == 'o' else 'false'}}}," for a, b, t in brackets),
        "};",
    ]
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_text("\n".join(lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
