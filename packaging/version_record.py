#!/usr/bin/env python3
"""Prints the version record of a Windows executable, one NAME=VALUE a line:
FILEVERSION and PRODUCTVERSION of the fixed part, then every string of the
string blocks (FileVersion=..., ProductVersion=...), then ICONS=N, the
number of its icon groups. With --manifest, prints what its manifest asks
of Windows instead, one NAME VALUE... a line: activeCodePage,
longPathAware, requestedExecutionLevel and the supportedOS ids, sorted.
Reads the file only.

    version_record.py [--manifest] FILE.exe"""
import struct
import sys
import xml.etree.ElementTree as tree

RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24


class Image:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not an executable (no MZ header)")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        self.resources = struct.unpack_from("<I", data, directories + 2 * 8)[0]
        if self.resources == 0:
            raise ValueError("no resources")
        table = optional + optional_size
        self.sections = [struct.unpack_from("<8xIIII", data, table + 40 * i) for i in range(sections)]

    def offset(self, rva):
        for virtual_size, address, raw_size, raw_offset in self.sections:
            if address <= rva < address + max(virtual_size, raw_size):
                return raw_offset + rva - address
        raise ValueError(f"address {rva:#x} lies in no section")

    def entries(self, directory):
        """(id, offset, is_directory) of a resource directory's entries."""
        at = self.offset(self.resources) + directory
        named, numbered = struct.unpack_from("<12xHH", self.data, at)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", self.data, at + 16 + 8 * i)
            yield name, target & 0x7FFFFFFF, bool(target & 0x80000000)

    def names(self, wanted):
        """The entries (names or ids) of the resources of one type."""
        for type_id, target, _ in self.entries(0):
            if type_id == wanted:
                return list(self.entries(target))
        return []

    def resource(self, wanted, what):
        """The data of the first resource of a type, in its first language."""
        names = self.names(wanted)
        if not names:
            raise ValueError(f"no {what}")
        _, languages, _ = names[0]
        _, leaf, _ = next(self.entries(languages))
        rva, size = struct.unpack_from("<II", self.data, self.offset(self.resources) + leaf)
        start = self.offset(rva)
        return self.data[start:start + size]

    def version_resource(self):
        return self.resource(RT_VERSION, "version record")


def blocks(data, start, end):
    """(key, value bytes, value is text, children start, block end) of each block."""
    while start + 6 <= end:
        length, value_length, is_text = struct.unpack_from("<HHH", data, start)
        if length == 0:
            return
        key_end = start + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[start + 6:key_end].decode("utf-16-le")
        value_start = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if is_text else value_length
        children = (value_start + value_size + 3) & ~3
        yield key, data[value_start:value_start + value_size], is_text, children, start + length
        start = (start + length + 3) & ~3


def version_pair(high, low):
    return f"{high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}"


def describe(record):
    key, fixed, _, children, end = next(blocks(record, 0, len(record)))
    if key != "VS_VERSION_INFO" or struct.unpack_from("<I", fixed)[0] != 0xFEEF04BD:
        raise ValueError("malformed version record")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<8xIIII", fixed)
    lines = [f"FILEVERSION={version_pair(file_ms, file_ls)}", f"PRODUCTVERSION={version_pair(product_ms, product_ls)}"]
    for key, _, _, tables, info_end in blocks(record, children, end):
        if key != "StringFileInfo":
            continue
        for _, _, _, strings, table_end in blocks(record, tables, info_end):
            for name, value, _, _, _ in blocks(record, strings, table_end):
                lines.append(f"{name}={value.decode('utf-16-le').rstrip(chr(0))}")
    return lines


def manifest_settings(text):
    root = tree.fromstring(text)

    def values(name, attribute=None):
        found = [e for e in root.iter() if e.tag == name or e.tag.endswith("}" + name)]
        return sorted((e.get(attribute) if attribute else (e.text or "").strip()) or "" for e in found)

    return [" ".join(["activeCodePage", *values("activeCodePage")]),
            " ".join(["longPathAware", *values("longPathAware")]),
            " ".join(["requestedExecutionLevel", *values("requestedExecutionLevel", "level")]),
            " ".join(["supportedOS", *values("supportedOS", "Id")])]


def main(arguments):
    manifest = arguments[:1] == ["--manifest"]
    if manifest:
        arguments = arguments[1:]
    if len(arguments) != 1:
        sys.exit("usage: version_record.py [--manifest] FILE.exe")
    try:
        with open(arguments[0], "rb") as exe:
            image = Image(exe.read())
        if manifest:
            lines = manifest_settings(image.resource(RT_MANIFEST, "manifest").decode("utf-8"))
        else:
            lines = describe(image.version_resource()) + [f"ICONS={len(image.names(RT_GROUP_ICON))}"]
    except (OSError, ValueError, UnicodeDecodeError, tree.ParseError, struct.error, StopIteration) as failure:
        sys.exit(f"version_record.py: {arguments[0]}: {failure or 'truncated'}")
    print("\n".join(lines))


if __name__ == "__main__":
    main(sys.argv[1:])
