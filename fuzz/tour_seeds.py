#!/usr/bin/env python3
"""Packs sections of the tour into seeds of the lesson target, each a small lesson of its own.

  tour_seeds.py LECTERN OUT_DIR

Each seed is one section (or two that need each other) compiled by `LECTERN build` with a menu
of one key, and played by the section's own key script without its screenshots. The whole tour
is too large for one input, and a fuzzer does best with small ones.
"""
import pathlib
import re
import subprocess
import sys
import tempfile

TOUR = pathlib.Path(__file__).resolve().parent.parent / "examples" / "tour"

# Seed name, sections compiled into it, the menu key and frame of the section played, the key
# script of that section.
SEEDS = [
    ("tour_text", ["7-text"], "7", "TEXT"),
    ("tour_fonts", ["8-fonts"], "8", "FONTS"),
    ("tour_counters", ["9-counters"], "9", "COUNTERS"),
    ("tour_pictures", ["10-pictures"], "0", "PICTURES"),
    # The greeting is drawn in the lesson's first own font.
    ("tour_answers", ["8-fonts", "11-answers"], "a", "ANSWERS"),
]

LESSON = """
include = [{includes}]

[settings]
program = "TOUR"
start = "WELCOME"
start_mode = 1
show_frame_name = true
global_keys = [ {{ key = "F10", goto = "MENU" }}, {{ key = "Ctrl+Q", goto = -1 }} ]

[[frame]]
name = "WELCOME"
keys = [ {{ key = "AnyKey", goto = "COVER" }} ]

[[frame]]
name = "COVER"
keys = [ {{ key = "AnyKey", goto = "MENU" }} ]

[[frame]]
name = "MENU"
clear = true
mode = 4
keys = [ {{ key = "{key}", goto = "{frame}" }}, {{ key = "Esc", goto = -1 }} ]
"""


def pack(out, files):
    data = bytearray()
    for name, content in files:
        encoded = name.encode()
        if len(content) > 0xFFFF:
            sys.exit(f"{name}: longer than 65535 bytes")
        data += bytes([len(encoded)]) + encoded + len(content).to_bytes(2, "little") + content
    out.write_bytes(bytes(data))


def main():
    lectern, out_dir = sys.argv[1], pathlib.Path(sys.argv[2])
    out_dir.mkdir(parents=True, exist_ok=True)
    for seed, sections, key, frame in SEEDS:
        with tempfile.TemporaryDirectory() as scratch:
            scratch = pathlib.Path(scratch)
            includes = ", ".join(f'"{TOUR / "sections" / (s + ".toml")}"' for s in sections)
            source = scratch / "seed.toml"
            source.write_text(LESSON.format(includes=includes, key=key, frame=frame))
            lesson = scratch / "lesson"
            subprocess.run([lectern, "build", str(source), "-o", str(lesson)], check=True)
            keys = (TOUR / "sections" / (sections[-1] + ".keys")).read_text()
            keys = re.sub(r"#.*", "", keys)
            keys = re.sub(r"shot:\S+", "", keys)
            # Esc at the menu ends the lesson.
            keys = " ".join(keys.split()) + " Esc"
            files = [(p.name, p.read_bytes()) for p in sorted(lesson.iterdir())]
            pack(out_dir / seed, files + [(":keys", keys.encode())])


if __name__ == "__main__":
    main()
