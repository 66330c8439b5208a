#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the Win32 resources of Vorlix, in a .res file or a built vorlix.exe.

Reads the .res written by the resource compiler, or the resource section of
the linked executable, and verifies the icon group, the icon images it points
to, the version block and the manifest; of an executable also that it is a
64-bit Windows GUI program. Prints one line per problem and exits 1 if there
was any, 0 otherwise.

The version expected is the program's one version, VORLIX_VERSION, such as
"1.2.3-Beta.4": given with --version (as the build configured it), or else
read from the project's CMakeLists.txt. The numbers are its three numbers and
a 0; the strings are the four numbers and the pre-release mark.

Usage: res_check.py [--version VERSION] FILE.res|FILE.exe
"""

import os
import re
import struct
import sys

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24

LANG_ZH_CN = 0x0804  # LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED = 2052
ICON_GROUP_ID = 101
ICON_SIZES = [16, 24, 32, 48, 64, 72, 80, 96, 128, 256]
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

# Filled in by expect_version().
VERSION_NUMBERS = (0, 0, 0, 0)
VERSION_STRINGS = {
    "FileDescription": "Vorlix",
    "ProductName": "Vorlix",
    "OriginalFilename": "vorlix.exe",
}


def sources_version():
    """VORLIX_VERSION as the top-level CMakeLists.txt sets it."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "CMakeLists.txt")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    numbers = re.search(r"^project\(vorlix VERSION ([0-9.]+)", text, re.M)
    mark = re.search(r'^set\(VORLIX_VERSION_SUFFIX "([^"]*)"\)', text, re.M)
    if not numbers or not mark:
        sys.exit("res_check: no version in " + path)
    return numbers.group(1) + mark.group(1)


def expect_version(version):
    """Version "1.2.3-Beta.4": numbers 1.2.3.0, strings "1.2.3.0-Beta.4"."""
    global VERSION_NUMBERS
    found = re.fullmatch(r"(\d+)\.(\d+)\.(\d+)(.*)", version)
    if not found:
        sys.exit("res_check: %r is no version" % version)
    VERSION_NUMBERS = tuple(int(n) for n in found.groups()[:3]) + (0,)
    text = "%s.%s.%s.0%s" % found.groups()
    VERSION_STRINGS["FileVersion"] = text
    VERSION_STRINGS["ProductVersion"] = text

problems = []


def problem(text):
    problems.append(text)


def align4(n):
    return (n + 3) & ~3


def read_name(data, pos):
    """A resource type or name: 0xFFFF + ordinal, or a NUL-ended UTF-16 string."""
    (first,) = struct.unpack_from("<H", data, pos)
    if first == 0xFFFF:
        (ordinal,) = struct.unpack_from("<H", data, pos + 2)
        return ordinal, pos + 4
    end = pos
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[pos:end].decode("utf-16-le"), end + 2


def read_res(path):
    """Returns a list of (type, name, language, payload)."""
    with open(path, "rb") as f:
        data = f.read()
    entries = []
    pos = 0
    while pos + 32 <= len(data):
        data_size, header_size = struct.unpack_from("<II", data, pos)
        rtype, p = read_name(data, pos + 8)
        name, p = read_name(data, p)
        p = align4(p)
        _data_version, _flags, language = struct.unpack_from("<IHH", data, p)
        payload = data[pos + header_size:pos + header_size + data_size]
        if len(payload) != data_size:
            problem("truncated resource entry at offset %d" % pos)
            break
        # The first entry of every .res is an empty marker of type 0.
        if not (rtype == 0 and data_size == 0):
            entries.append((rtype, name, language, payload))
        pos = align4(pos + header_size + data_size)
    return entries


def check_icons(entries):
    groups = [e for e in entries if e[0] == RT_GROUP_ICON]
    group = [e for e in groups if e[1] == ICON_GROUP_ID]
    if not group:
        problem("no icon group %d (groups found: %s)"
                % (ICON_GROUP_ID, [g[1] for g in groups]))
        return
    _, _, language, payload = group[0]
    if language != LANG_ZH_CN:
        problem("icon group %d has language %d, expected %d"
                % (ICON_GROUP_ID, language, LANG_ZH_CN))
    reserved, kind, count = struct.unpack_from("<HHH", payload, 0)
    if reserved != 0 or kind != 1:
        problem("icon group header is not an icon directory")
    if count != len(ICON_SIZES):
        problem("icon group holds %d images, expected %d" % (count, len(ICON_SIZES)))

    icons = {(e[1], e[2]): e[3] for e in entries if e[0] == RT_ICON}
    sizes = []
    for i in range(count):
        w, h, _colors, _res, planes, bits, size, icon_id = struct.unpack_from(
            "<BBBBHHIH", payload, 6 + 14 * i)
        w, h = w or 256, h or 256
        sizes.append(w)
        if w != h:
            problem("icon image %d is %dx%d, not square" % (icon_id, w, h))
        if bits != 32:
            problem("%d px icon image has %d bits per pixel, expected 32" % (w, bits))
        image = icons.get((icon_id, language))
        if image is None:
            problem("%d px icon image (RT_ICON %d, language %d) is missing"
                    % (w, icon_id, language))
            continue
        if len(image) != size:
            problem("%d px icon image: directory says %d bytes, resource has %d"
                    % (w, size, len(image)))
        if w == 256:
            if not image.startswith(PNG_SIGNATURE):
                problem("256 px icon image is not stored as PNG")
            else:
                pw, ph = struct.unpack_from(">II", image, 16)
                if (pw, ph) != (256, 256):
                    problem("256 px icon PNG is %dx%d" % (pw, ph))
        else:
            if image.startswith(PNG_SIGNATURE):
                problem("%d px icon image is PNG, expected a bitmap" % w)
                continue
            header, bw, bh, _planes, bcount = struct.unpack_from("<IiiHH", image, 0)
            # An icon bitmap is twice as high as the icon: colour rows, then mask rows.
            if header != 40 or bw != w or bh != 2 * w or bcount != 32:
                problem("%d px icon bitmap: header %d, %dx%d, %d bpp; expected 40, "
                        "%dx%d, 32 bpp" % (w, header, bw, bh, bcount, w, 2 * w))
    if sizes != ICON_SIZES:
        problem("icon sizes are %s, expected %s" % (sizes, ICON_SIZES))


def read_version_node(data, pos):
    """One node of the version tree: (key, value bytes, value type, children, end)."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, pos)
    end = pos + length
    p = pos + 6
    key_end = p
    while struct.unpack_from("<H", data, key_end)[0] != 0:
        key_end += 2
    key = data[p:key_end].decode("utf-16-le")
    p = align4(key_end + 2)
    # Text values count UTF-16 units, binary values count bytes.
    value_bytes = value_length * 2 if value_type == 1 else value_length
    value = data[p:p + value_bytes]
    p = align4(p + value_bytes)
    children = []
    while p < end:
        child = read_version_node(data, p)
        children.append(child)
        p = align4(child[4])
    return key, value, value_type, children, end


def check_version(entries):
    versions = [e for e in entries if e[0] == RT_VERSION]
    if len(versions) != 1 or versions[0][1] != 1:
        problem("expected one version resource with number 1, found %s"
                % [(v[1], v[2]) for v in versions])
        if not versions:
            return
    payload = versions[0][3]
    key, fixed, _, children, _ = read_version_node(payload, 0)
    if key != "VS_VERSION_INFO":
        problem("version resource root is %r" % key)
    if len(fixed) != 52:
        problem("fixed version block is %d bytes, expected 52" % len(fixed))
        return
    (signature, _struc, file_ms, file_ls, prod_ms, prod_ls, _mask, _flags,
     file_os, file_type, _subtype, _date_ms, _date_ls) = struct.unpack("<13I", fixed)
    if signature != 0xFEEF04BD:
        problem("fixed version block has a bad signature")
    a, b, c, d = VERSION_NUMBERS
    wanted = (a << 16 | b, c << 16 | d)
    numbers = "%d.%d.%d.%d" % VERSION_NUMBERS
    if (file_ms, file_ls) != wanted:
        problem("file version is %d.%d.%d.%d, not %s"
                % (file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF, numbers))
    if (prod_ms, prod_ls) != wanted:
        problem("product version is %d.%d.%d.%d, not %s"
                % (prod_ms >> 16, prod_ms & 0xFFFF, prod_ls >> 16, prod_ls & 0xFFFF, numbers))
    if file_os not in (0x00040004, 0x00040000):  # VOS_NT_WINDOWS32, VOS_NT
        problem("file OS is 0x%x, expected Windows NT" % file_os)
    if file_type != 1:  # VFT_APP
        problem("file type is %d, expected an application" % file_type)

    strings = {}
    translation = None
    for child in children:
        if child[0] == "StringFileInfo":
            for table in child[3]:
                if table[0].lower() != "000004b0":
                    problem("string table %r, expected 000004b0" % table[0])
                for entry in table[3]:
                    strings[entry[0]] = entry[1].decode("utf-16-le").rstrip("\0")
        elif child[0] == "VarFileInfo":
            for var in child[3]:
                if var[0] == "Translation":
                    translation = struct.unpack("<%dH" % (len(var[1]) // 2), var[1])
    for name, text in VERSION_STRINGS.items():
        if strings.get(name) != text:
            problem("version string %s is %r, expected %r" % (name, strings.get(name), text))
    if translation != (0x0000, 1200):
        problem("version translation is %s, expected (0, 1200)" % (translation,))
    # Belt and braces: the texts must be in the block as UTF-16LE.
    for text in set(VERSION_STRINGS.values()):
        if text.encode("utf-16-le") not in payload:
            problem("%r is not in the version block as UTF-16LE" % text)


def check_manifest(entries):
    manifests = [e for e in entries if e[0] == RT_MANIFEST]
    if [m[1] for m in manifests] != [1]:
        problem("expected one manifest with number 1, found %s" % [m[1] for m in manifests])
        if not manifests:
            return
    text = manifests[0][3].decode("utf-8", "replace")
    for needle in ('level="asInvoker"', 'uiAccess="false"',
                   'name="Microsoft.Windows.Common-Controls"', 'version="6.0.0.0"',
                   'processorArchitecture="*"', 'publicKeyToken="6595b64144ccf1df"',
                   'language="*"'):
        if needle not in text:
            problem("manifest lacks %s" % needle)


IMAGE_SUBSYSTEM_WINDOWS_GUI = 2
IMAGE_FILE_MACHINE_AMD64 = 0x8664


def read_pe(path):
    """The resources of a PE file as (type, name, language, payload), like read_res."""
    with open(path, "rb") as f:
        data = f.read()
    (pe_offset,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe_offset:pe_offset + 4] != b"PE\0\0":
        problem("no PE signature")
        return []
    machine, section_count = struct.unpack_from("<HH", data, pe_offset + 4)
    (optional_size,) = struct.unpack_from("<H", data, pe_offset + 20)
    optional = pe_offset + 24
    (magic,) = struct.unpack_from("<H", data, optional)
    if machine != IMAGE_FILE_MACHINE_AMD64 or magic != 0x20B:
        problem("not a 64-bit x86-64 image (machine %#x, magic %#x)" % (machine, magic))
    (subsystem,) = struct.unpack_from("<H", data, optional + 68)
    if subsystem != IMAGE_SUBSYSTEM_WINDOWS_GUI:
        problem("subsystem is %d, not the Windows GUI (2): a console would open" % subsystem)
    # PE32+: 112 bytes of fields, then the data directories; resources are #2.
    resource_rva, resource_size = struct.unpack_from("<II", data, optional + 112 + 2 * 8)
    sections = []
    pos = optional + optional_size
    for _ in range(section_count):
        virtual_size, virtual_address, raw_size, raw_pointer = struct.unpack_from("<IIII", data, pos + 8)
        sections.append((virtual_address, max(virtual_size, raw_size), raw_pointer))
        pos += 40

    def offset(rva):
        for address, size, raw in sections:
            if address <= rva < address + size:
                return rva - address + raw
        raise ValueError("address %#x lies in no section" % rva)

    if not resource_rva:
        problem("no resource section")
        return []
    base = offset(resource_rva)

    def name_at(entry_name):
        if entry_name & 0x80000000:
            pos = base + (entry_name & 0x7FFFFFFF)
            (length,) = struct.unpack_from("<H", data, pos)
            return data[pos + 2:pos + 2 + 2 * length].decode("utf-16-le")
        return entry_name

    def directory(pos):
        named, numbered = struct.unpack_from("<HH", data, pos + 12)
        for i in range(named + numbered):
            entry_name, target = struct.unpack_from("<II", data, pos + 16 + 8 * i)
            yield name_at(entry_name), target

    entries = []
    for type_id, type_target in directory(base):
        for name, name_target in directory(base + (type_target & 0x7FFFFFFF)):
            for language, leaf in directory(base + (name_target & 0x7FFFFFFF)):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                start = offset(rva)
                entries.append((type_id, name, language, data[start:start + size]))
    return entries


def main():
    args = sys.argv[1:]
    version = None
    if len(args) == 3 and args[0] == "--version":
        version = args[1]
        args = args[2:]
    if len(args) != 1:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    expect_version(version or sources_version())
    with open(args[0], "rb") as f:
        executable = f.read(2) == b"MZ"
    entries = read_pe(args[0]) if executable else read_res(args[0])
    check_icons(entries)
    check_version(entries)
    check_manifest(entries)
    for text in problems:
        print("res_check: " + text)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
