#!/usr/bin/env python3
"""Writes the small tag data files that seed the reader fuzzer into seeds/ next to this script."""

import pathlib
import struct


def entry(text):
    units = text.encode("utf-16-le")
    return struct.pack("<H", len(units) // 2) + units


def image(lists, version=3):
    """lists: [(name, channel, path, segment, time, [(name, type, dims, comment)])]"""
    pool, order = {}, []

    def intern(text):
        if not text:
            return 0xFFFFFFFF
        if text not in pool:
            pool[text] = len(order)
            order.append(text)
        return pool[text]

    list_bytes, tag_bytes = b"", b""
    for name, channel, path, segment, time, tags in lists:
        record = struct.pack("<IBBHII", intern(name), 0, channel, 0, intern(path), intern(segment))
        record += struct.pack("<II", time >> 32, time & 0xFFFFFFFF)
        for tag_name, data_type, dims, comment in tags:
            dims = (list(dims) + [0, 0, 0])[:3]
            tag_bytes += struct.pack("<IHHiiiI", intern(tag_name), data_type, 0, *dims, intern(comment))
        list_bytes += record + struct.pack("<I", len(tags))
    strings = b"".join(entry(t) for t in order) + b"\0\0\0\0"
    tag_offset = 20 + len(list_bytes) if tag_bytes else 0
    string_offset = 20 + len(list_bytes) + len(tag_bytes)
    header = struct.pack("<HHIIII", 0x4D54, version, len(lists), 20, tag_offset, string_offset)
    return header + list_bytes + tag_bytes + strings


SEEDS = {
    "example.dat": image([("Tags", 1, "a.csv", "", 0x01D2345678ABCDEF, [("Motor", 151, [10], "")])]),
    "two_lists.dat": image([
        ("Line", 1, "a.csv", "2-5", 0x01D2345678ABCDEF, [("Motor", 151, [10], ""), ("Run", 34, [], "Line")]),
        ("Pumps", 2, "a.csv", "", 0, [("P1", 152, [2, 3], "")]),
    ]),
    "lists_without_tags.dat": image([("A", 1, "/p/a.csv", "2-5", 0, []), ("B", 2, "/p/b.L5X", "", 7, [])]),
    "surrogates.dat": image([("\U0001F600", 1, "p", "s", 0, [("x\U0010FFFF", 512, [1, 2, 3], "Größe")])]),
    "version_4.dat": image([("Tags", 1, "a.csv", "", 0, [])], version=4),
}

if __name__ == "__main__":
    folder = pathlib.Path(__file__).resolve().parent / "seeds"
    folder.mkdir(exist_ok=True)
    for name, data in SEEDS.items():
        (folder / name).write_bytes(data)
