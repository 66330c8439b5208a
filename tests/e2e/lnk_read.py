#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints what a Windows shortcut (.lnk) starts: "target: <path>" and
"folder: <working directory>", read from the file's LinkInfo and string data.
Exits 1 when the file is no shell link.

Usage: lnk_read.py FILE.lnk
"""

import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON, IS_UNICODE = 0x10, 0x20, 0x40, 0x80
LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


def c_string(data, pos, wide):
    if wide:
        end = pos
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[pos:end].decode("utf-16-le")
    end = data.index(b"\0", pos)
    return data[pos:end].decode("mbcs" if sys.platform == "win32" else "latin-1")


def main():
    data = open(sys.argv[1], "rb").read()
    if len(data) < 0x4C or struct.unpack_from("<I", data)[0] != 0x4C or data[4:20] != LINK_CLSID:
        print("not a shell link")
        return 1
    (flags,) = struct.unpack_from("<I", data, 0x14)
    pos = 0x4C
    if flags & HAS_ID_LIST:
        (size,) = struct.unpack_from("<H", data, pos)
        pos += 2 + size
    target = None
    if flags & HAS_LINK_INFO:
        (info_size, header_size, info_flags) = struct.unpack_from("<III", data, pos)
        base_offset, = struct.unpack_from("<I", data, pos + 16)
        if header_size >= 0x24:
            (unicode_offset,) = struct.unpack_from("<I", data, pos + 28)
            if info_flags & 1 and unicode_offset:
                target = c_string(data, pos + unicode_offset, True)
        if target is None and info_flags & 1:
            target = c_string(data, pos + base_offset, False)
        pos += info_size
    wide = bool(flags & IS_UNICODE)
    strings = {}
    for flag, key in ((HAS_NAME, "name"), (HAS_RELATIVE_PATH, "relative"), (HAS_WORKING_DIR, "folder"),
                      (HAS_ARGUMENTS, "arguments"), (HAS_ICON, "icon")):
        if flags & flag:
            (count,) = struct.unpack_from("<H", data, pos)
            width = 2 if wide else 1
            raw = data[pos + 2:pos + 2 + count * width]
            strings[key] = raw.decode("utf-16-le") if wide else raw.decode("latin-1")
            pos += 2 + count * width
    print("target: %s" % (target if target is not None else strings.get("relative", "")))
    print("folder: %s" % strings.get("folder", ""))
    if "arguments" in strings:
        print("arguments: %s" % strings["arguments"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
