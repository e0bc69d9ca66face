#!/usr/bin/env python3
"""Draws the installer page's images and writes them, with the resource list
that embeds them into the program, to src/templates/images/.

usage: generate_images.py [--contact-sheet FILE.png]

Run by hand with Debian's python3 and python3-pil (scripts/setup.sh installs
it) after changing the drawings or the model table; commit what it writes.
The output is deterministic, so an unchanged drawing gives unchanged files.

Everything is drawn here from shapes; no artwork comes from elsewhere. Text is
set in DejaVu Sans from fonts-dejavu-core (Bitstream Vera licence, DejaVu
changes in the public domain), which permits rendering it into images.
"""
import argparse
import os
import re
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import flags  # noqa: E402
import model_pictures  # noqa: E402
import page_art  # noqa: E402
from canvas import ASPHALT_0, PAPER, font, jpeg_bytes, png_bytes  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MODELS_TSV = os.path.join(ROOT, "src", "gamedata", "data", "models.tsv")
OUTPUT = os.path.join(ROOT, "src", "templates", "images")

# Languages the language dialog can show a flag for.
FLAG_CODES = ["ar", "az", "de", "en", "es", "et", "fi", "fr", "hy", "it", "ja", "ka",
              "kk", "lt", "lv", "pl", "pt", "ru", "sv", "tr", "uk", "vi", "zh"]

# Colours per picture: flat art needs few, the scenery more.
MODEL_COLOURS = 96
PANEL_COLOURS = 128


def read_models():
    with open(MODELS_TSV, encoding="utf-8") as source:
        lines = [line.rstrip("\n") for line in source if line.strip() and not line.startswith("#")]
    header = lines[0].split("\t")
    return [dict(zip(header, line.split("\t"))) for line in lines[1:]]


def write(relative, data, written):
    path = os.path.join(OUTPUT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as target:
        target.write(data)
    written.append((os.path.basename(relative), relative, len(data)))


def contact_sheet(path, page, flag_images, pictures):
    """One PNG with the scenery, the controls, every flag and 40 pictures."""
    sheet = Image.new("RGBA", (1000 + 16 + 8 * 168, 1180), (70, 70, 78, 255))
    sheet.alpha_composite(page["background.jpg"].convert("RGBA"), (0, 0))
    sheet.alpha_composite(page["bg-scrn.png"], (752, 0))
    sheet.alpha_composite(page["logo.png"], (760, 12))
    sheet.alpha_composite(page["logo-ru.png"], (760, 90))
    sheet.alpha_composite(page["bg-sys.png"], (600, 8))
    x, y = 16, 620
    for name in sorted(page):
        if name in ("background.jpg", "bg-scrn.png", "bg-page.png"):
            continue
        image = page[name]
        if image.height > 200:
            continue
        tile = Image.new("RGBA", (image.width + 8, image.height + 8), (214, 214, 220, 255))
        tile.alpha_composite(image, (4, 4))
        if x + tile.width > 1000:
            x, y = 16, y + 120
        sheet.alpha_composite(tile, (x, y))
        ImageDraw.Draw(sheet).text((x, y + tile.height + 2), name[3:-4] if name.startswith("bg-") else name[:-4],
                                   font=font(9, bold=False), fill=PAPER)
        x += max(tile.width, 70) + 10
    x, y = 16, 900
    for code, image in flag_images:
        sheet.alpha_composite(image, (x, y))
        ImageDraw.Draw(sheet).text((x + 16, y + 34), code, font=font(10), fill=PAPER)
        x += 60
        if x > 700:
            x, y = 16, y + 56
    for i, picture in enumerate(pictures[:48]):
        sheet.alpha_composite(picture, (1016 + (i % 8) * 168, 8 + (i // 8) * 108))
    for i, picture in enumerate(pictures[48:88]):
        sheet.alpha_composite(picture, (1016 + (i % 8) * 168, 8 + (6 + i // 8) * 108))
    sheet.convert("RGB").save(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--contact-sheet", help="also write an overview of the images to this PNG")
    args = parser.parse_args()

    written = []
    page = page_art.page_images()
    page["background.jpg"] = page_art.background()
    for name, image in page.items():
        data = jpeg_bytes(image, 84) if name.endswith(".jpg") else png_bytes(image, PANEL_COLOURS)
        write(name, data, written)

    flag_images = []
    for code in FLAG_CODES:
        image = flags.draw_flag(code)
        flag_images.append((code, image))
        write(f"lang-{code}.png", png_bytes(image, 64), written)

    models = read_models()
    model_pictures.MODEL_KEYS[:] = [row["key"] for row in models]
    shapes = model_pictures._shape_index()
    pictures = []
    for row in models:
        picture = model_pictures.model_picture(row, shapes)
        pictures.append(picture)
        write("models/" + row["image"], png_bytes(picture, MODEL_COLOURS), written)

    names = [name.upper() for name, _, _ in written]
    if len(set(names)) != len(names):
        sys.exit("two images share a resource name")
    # Windows finds a named resource by binary search in a directory the linker
    # sorted by upper-case name; Wine searches it comparing lower case. Names
    # holding one of the characters that sort between "Z" and "a" then go
    # unfound there, so none may hold one.
    for name in names:
        if not re.fullmatch(r"[A-Z0-9.-]+", name):
            sys.exit(f"resource name {name!r}: use only letters, digits, '.' and '-'")
    with open(os.path.join(OUTPUT, "images.list"), "w", encoding="ascii", newline="\n") as target:
        target.write("# The page's images and the model pictures, written by tools/images/generate_images.py.\n")
        for name, relative, _ in written:
            target.write(f"{name} {relative}\n")

    if args.contact_sheet:
        # Show a spread of kinds: every sixth model after the weapons' first rows.
        spread = pictures[:16] + pictures[50::3]
        contact_sheet(args.contact_sheet, page, flag_images, spread)

    total = sum(size for _, _, size in written)
    model_total = sum(size for name, relative, size in written if relative.startswith("models/"))
    print(f"{len(written)} images, {total // 1024} KiB (model pictures {model_total // 1024} KiB)")


if __name__ == "__main__":
    main()
