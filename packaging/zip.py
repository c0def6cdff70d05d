#!/usr/bin/env python3
"""Writes the Windows download: a zip of the files of a folder, at its root,
in the order of their names, each of the time given and of its own mode,
with no extra fields (no owner, no time zone): the same bytes whoever
writes it, wherever. Run by packaging/pack.cmake.

  zip.py ZIP FOLDER EPOCH
"""
import os
import sys
import time
import zipfile


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    archive, folder, epoch = argv[0], argv[1], int(argv[2])
    # A zip's times have no time zone: those of the epoch in UTC, as every
    # other download has them.
    when = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(archive, "w") as z:
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if not os.path.isfile(path) or os.path.islink(path):
                print(f"zip.py: {path} is not a plain file: the zip holds files alone", file=sys.stderr)
                return 1
            entry = zipfile.ZipInfo(name, when)
            entry.create_system = 3  # Unix, whose modes external_attr holds
            entry.external_attr = (os.stat(path).st_mode & 0o177777) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                z.writestr(entry, f.read(), compresslevel=9)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
