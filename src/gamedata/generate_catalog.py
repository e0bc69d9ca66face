#!/usr/bin/env python3
"""Turns the model catalog's table files into C++ source.

usage: generate_catalog.py MODELS_TSV TAG_NAMES_TSV OUTPUT_CPP

The tables are checked here, so a broken row stops the build instead of
reaching a player: every key once, the kinds in their fixed numbers, a tag on
every vehicle and a name in all six languages for every tag in use.
"""
import collections
import sys

LANGUAGES = ["ru", "en", "pt", "fr", "de", "es"]
KIND_COUNTS = {"WEAPON": 50, "PASSANGER": 84, "TRUCK": 28, "JEEP": 17, "OTHER": 32, "BIKE": 10,
               "BMX": 3, "BOAT": 8, "HELI": 8, "PLANE": 14, "TRAIN": 6, "": 2}
MODEL_COLUMNS = ["key", "id", "model", "category", "kind", "tag", "default_line", "english_name", "image"]


def read_table(path, columns=None):
    with open(path, encoding="utf-8", newline="\n") as source:
        lines = [line.rstrip("\n") for line in source if not line.startswith("#") and line.strip()]
    header = lines[0].split("\t")
    if columns is not None and header != columns:
        sys.exit(f"{path}: columns {header}, expected {columns}")
    rows = []
    for number, line in enumerate(lines[1:], start=2):
        cells = line.split("\t")
        if len(cells) != len(header):
            sys.exit(f"{path}: row {number} has {len(cells)} cells, expected {len(header)}")
        rows.append(dict(zip(header, cells)))
    return rows


def narrow(text):
    """A C++ narrow literal of ASCII text."""
    out = []
    for ch in text:
        if ch == "\t":
            out.append("\\t")
        elif ch in "\"\\":
            out.append("\\" + ch)
        elif 0x20 <= ord(ch) < 0x7f:
            out.append(ch)
        else:
            sys.exit(f"not ASCII: {text!r}")
    return '"' + "".join(out) + '"'


def wide(text):
    """A C++ wide literal; everything outside printable ASCII is a universal character name."""
    out = []
    for ch in text:
        if ch in "\"\\":
            out.append("\\" + ch)
        elif 0x20 <= ord(ch) < 0x7f:
            out.append(ch)
        else:
            out.append(f"\\u{ord(ch):04x}" if ord(ch) < 0x10000 else f"\\U{ord(ch):08x}")
    return 'L"' + "".join(out) + '"'


def check(models, tags):
    keys = collections.Counter(row["key"] for row in models)
    duplicates = [key for key, count in keys.items() if count > 1]
    if duplicates:
        sys.exit(f"duplicate keys: {duplicates}")
    kinds = collections.Counter(row["kind"] for row in models)
    if kinds != collections.Counter(KIND_COUNTS):
        sys.exit(f"kind counts {dict(kinds)}, expected {KIND_COUNTS}")
    tag_names = {row["tag"]: row for row in tags}
    for row in models:
        line = row["default_line"].replace("\\t", "\t")
        row["default_line"] = line
        fields = [field.strip(" \t") for field in line.split(",")]
        if row["category"] == "cars":
            # The editors take columns by commas: exactly six, the second the model name.
            if len(fields) != 6 or fields[1] != row["model"]:
                sys.exit(f"{row['key']}: the line must hold six comma-separated columns: {line!r}")
            if not row["tag"]:
                sys.exit(f"{row['key']}: every vehicle needs a tag, or the page drops its group filter")
        elif row["category"] == "weapons":
            if row["tag"] or fields[1] != row["model"]:
                sys.exit(f"{row['key']}: weapon rows carry no tag and name their model in column 1")
        else:
            sys.exit(f"{row['key']}: unknown category {row['category']!r}")
        if row["tag"] and row["tag"] not in tag_names:
            sys.exit(f"{row['key']}: tag {row['tag']!r} has no group names")
    for row in tags:
        for language in LANGUAGES:
            if not row[language].strip():
                sys.exit(f"tag {row['tag']!r} has no name in {language!r}")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    models = read_table(sys.argv[1], MODEL_COLUMNS)
    tags = read_table(sys.argv[2], ["tag"] + ["ru", "en", "fr", "de", "es", "pt"])
    check(models, tags)
    out = ["// Generated from the model catalog's table files by generate_catalog.py; do not edit.",
           '#include "gamedata/catalog_table.h"', "", "namespace gamedata::catalog_table {", "",
           "const ModelRow kModels[] = {"]
    for row in models:
        out.append("    {" + ", ".join([wide(row["key"]), narrow(row["default_line"]), narrow(row["kind"]),
                                        wide(row["category"]), wide(row["image"]), wide(row["tag"]),
                                        wide(row["english_name"])]) + "},")
    out += ["};", f"const size_t kModelCount = {len(models)};", "", "const TagRow kTags[] = {"]
    for row in tags:
        names = ", ".join(wide(row[language]) for language in LANGUAGES)
        out.append(f"    {{{wide(row['tag'])}, {{{names}}}}},")
    out += ["};", f"const size_t kTagCount = {len(tags)};", "",
            "}  // namespace gamedata::catalog_table", ""]
    with open(sys.argv[3], "w", encoding="ascii", newline="\n") as target:
        target.write("\n".join(out))


if __name__ == "__main__":
    main()
