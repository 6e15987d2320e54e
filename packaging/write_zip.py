#!/usr/bin/env python3
"""Writes a zip whose bytes depend only on the files given and on
SOURCE_DATE_EPOCH: members in the order given, flat, each dated at that time
(UTC), with its Unix mode and no owner, host or extra time fields."""
import os
import sys
import time
import zipfile


def main(arguments):
    if len(arguments) < 2:
        sys.exit("usage: write_zip.py ZIP FILE...  (SOURCE_DATE_EPOCH sets the members' time)")
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is None:
        sys.exit("write_zip.py: SOURCE_DATE_EPOCH is not set")
    # A zip time has no zone and a two-second step, and starts in 1980.
    stamp = max(time.gmtime(int(epoch))[:6], (1980, 1, 1, 0, 0, 0))
    target, files = arguments[0], arguments[1:]
    with zipfile.ZipFile(target, "w") as archive:
        for path in files:
            member = zipfile.ZipInfo(os.path.basename(path), date_time=stamp)
            member.create_system = 3  # Unix, so that the mode below counts
            member.external_attr = (0o100755 if os.access(path, os.X_OK) else 0o100644) << 16
            member.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as source:
                archive.writestr(member, source.read(), compresslevel=9)


if __name__ == "__main__":
    main(sys.argv[1:])
