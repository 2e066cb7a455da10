#!/usr/bin/env python3
"""Prints, as JSON, the view state the standalone app keeps in its settings file:
the "filterState" value (the framework's base-64 form of the plug-in state blob,
itself a ValueTree stream) decoded to {"type", "properties", "children"}.
Usage: settings-state.py SETTINGS_FILE"""
import json
import struct
import sys
import xml.etree.ElementTree as ElementTree

ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def from_base64(text):
    """The framework's MemoryBlock::fromBase64Encoding: "<size>.<chars>", 6 bits a
    character, least significant bits first."""
    size, chars = text.split(".", 1)
    data = bytearray(int(size))
    bit = 0
    for c in chars:
        value = ALPHABET.index(c)
        for b in range(6):
            if bit // 8 < len(data) and value >> b & 1:
                data[bit // 8] |= 1 << (bit % 8)
            bit += 1
    return bytes(data)


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def byte(self):
        self.pos += 1
        return self.data[self.pos - 1]

    def compressed_int(self):
        size = self.byte()
        value = int.from_bytes(self.data[self.pos:self.pos + (size & 0x7F)], "little")
        self.pos += size & 0x7F
        return -value if size & 0x80 else value

    def string(self):
        end = self.data.index(0, self.pos)
        text = self.data[self.pos:end].decode("utf-8")
        self.pos = end + 1
        return text

    def var(self):
        size = self.compressed_int()
        start = self.pos
        marker = self.byte()
        value = {1: lambda: struct.unpack("<i", self.data[start + 1:start + 5])[0],
                 2: lambda: True, 3: lambda: False,
                 4: lambda: struct.unpack("<d", self.data[start + 1:start + 9])[0],
                 5: lambda: self.data[start + 1:start + size - 1].decode("utf-8"),
                 6: lambda: struct.unpack("<q", self.data[start + 1:start + 9])[0]}.get(marker, lambda: None)()
        self.pos = start + size
        return value

    def tree(self):
        node = {"type": self.string(), "properties": {}, "children": []}
        for _ in range(self.compressed_int()):
            name = self.string()
            node["properties"][name] = self.var()
        node["children"] = [self.tree() for _ in range(self.compressed_int())]
        return node


root = ElementTree.parse(sys.argv[1]).getroot()
value = next(v.get("val") for v in root.iter("VALUE") if v.get("name") == "filterState")
print(json.dumps(Reader(from_base64(value)).tree()))
