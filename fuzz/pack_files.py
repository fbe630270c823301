#!/usr/bin/env python3
"""Packs files into one fuzz input in the layout of fuzz_files.h.

  pack_files.py OUT FILE...            each file under its own name
  pack_files.py OUT NAME=FILE...       under NAME (":keys=tour.keys" gives the key script)
"""
import os
import struct
import sys


def main():
    out = bytearray()
    for arg in sys.argv[2:]:
        name, _, path = arg.rpartition("=") if "=" in arg else (os.path.basename(arg), "", arg)
        with open(path, "rb") as f:
            data = f.read()
        if len(data) > 0xFFFF:
            sys.exit(f"{path}: longer than 65535 bytes")
        encoded = name.encode()
        out += bytes([len(encoded)]) + encoded + struct.pack("<H", len(data)) + data
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
