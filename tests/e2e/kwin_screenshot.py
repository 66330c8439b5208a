#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Saves KWin's whole workspace as a PNG through org.kde.KWin.ScreenShot2.

    kwin_screenshot.py <file.png>

KWin writes the raw image into a pipe and answers with its size, stride and
QImage format; KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 in KWin's environment
lets a client that is no desktop component ask. The session bus is
DBUS_SESSION_BUS_ADDRESS. Exit 0: saved; 1: KWin refused or the image was cut.
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

from gi.repository import Gio, GLib


def png_bytes(width, height, rows):
    """A plain RGB PNG of the rows (each width * 3 bytes)."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rows)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(raw, 6))
        + chunk(b"IEND", b"")
    )


def main():
    if len(sys.argv) != 2:
        print("usage: kwin_screenshot.py <file.png>", file=sys.stderr)
        return 2
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    read_end, write_end = os.pipe()
    fds = Gio.UnixFDList.new()
    fds.append(write_end)
    os.close(write_end)
    # Another process drains the pipe while this one waits for KWin's answer
    # (the image is larger than a pipe holds).
    with tempfile.TemporaryFile() as raw:
        drain = subprocess.Popen(["cat"], stdin=read_end, stdout=raw)
        os.close(read_end)
        try:
            reply, _ = bus.call_with_unix_fd_list_sync(
                "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWorkspace",
                GLib.Variant("(a{sv}h)", ({"native-resolution": GLib.Variant("b", True)}, 0)),
                GLib.VariantType.new("(a{sv})"), Gio.DBusCallFlags.NONE, 10000, fds, None)
        except GLib.Error as error:
            print(f"kwin_screenshot.py: {error.message}", file=sys.stderr)
            fds = None
            drain.kill()
            drain.wait()
            return 1
        fds = None  # our copy of the write end goes: cat sees the end once KWin is done
        try:
            drain.wait(timeout=20)
        except subprocess.TimeoutExpired:
            drain.kill()
            drain.wait()
            print("kwin_screenshot.py: KWin did not finish writing the image", file=sys.stderr)
            return 1
        raw.seek(0)
        data = raw.read()
    info = reply.unpack()[0]
    width, height, stride, fmt = info["width"], info["height"], info["stride"], info["format"]
    if len(data) < stride * height:
        print(f"kwin_screenshot.py: {len(data)} bytes for {width}x{height}, stride {stride}", file=sys.stderr)
        return 1
    # QImage::Format_RGB32 (4), _ARGB32 (5) and _ARGB32_Premultiplied (6) hold
    # B, G, R, A in memory on a little-endian machine.
    if fmt not in (4, 5, 6):
        print(f"kwin_screenshot.py: image format {fmt} not read here", file=sys.stderr)
        return 1
    rows = []
    for y in range(height):
        line = data[y * stride:y * stride + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3] = line[2::4]
        rgb[1::3] = line[1::4]
        rgb[2::3] = line[0::4]
        rows.append(bytes(rgb))
    with open(sys.argv[1], "wb") as out:
        out.write(png_bytes(width, height, rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
