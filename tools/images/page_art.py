"""The page's own artwork: the background scene, the panel and control
backgrounds (bg-*) and the two logos. Sizes are listed in
src/templates/images/README.md, where the style sheets look them up."""
import math
import random

from PIL import Image, ImageDraw, ImageFilter

from canvas import (ASPHALT_0, ASPHALT_1, ASPHALT_2, ASPHALT_3, MUTED, NIGHT, PAPER, SUNSET_GOLD,
                    SUNSET_ORANGE, SUNSET_PINK, SUNSET_PURPLE, Canvas, draw_text_centered, font, mix,
                    radial_glow, rgba, vertical_gradient)

PAGE = (1000, 600)
HORIZON = 392


def background():
    """Dusk over a coastal city: sky, a banded sun, hills, skyline, palms and
    a road, darkened where the page's panels sit."""
    rng = random.Random(1992)
    w, h = PAGE
    sky = vertical_gradient(PAGE, [(0, rgba(NIGHT)), (0.28, rgba(SUNSET_PURPLE)), (0.5, rgba(SUNSET_PINK)),
                                   (HORIZON / h, rgba(SUNSET_GOLD)), (1, rgba(SUNSET_GOLD))])
    sky.alpha_composite(radial_glow(PAGE, (600, HORIZON - 40), 300, SUNSET_ORANGE, 120))
    for _ in range(90):  # the first stars
        x, y = rng.randrange(w), rng.randrange(0, 150)
        ImageDraw.Draw(sky).point((x, y), fill=rgba(PAPER, rng.randrange(60, 170)))

    # The sun, cut by bands that widen towards the horizon.
    sun = Canvas(PAGE)
    sun.circle(600, HORIZON - 70, 118, fill=rgba(mix(SUNSET_GOLD, (255, 240, 190), 0.4), 235))
    for i in range(7):
        y = HORIZON - 90 + i * i * 2.2 + i * 8
        sun.rect(460, y, 740, y + 2 + i * 1.1, fill=(0, 0, 0, 0))
    sky.alpha_composite(sun.result())

    scene = Canvas(PAGE)
    hills = [(0, HORIZON - 40)] + [(x, HORIZON - 40 - 38 * math.sin(x / 160) ** 2 - 20 * math.sin(x / 57) ** 2)
                                   for x in range(0, w + 20, 20)] + [(w, HORIZON + 10), (0, HORIZON + 10)]
    scene.polygon(hills, fill=rgba(mix(SUNSET_PURPLE, NIGHT, 0.35)))
    x = 380
    while x < w:  # skyline
        width = rng.randrange(18, 46)
        height = rng.randrange(24, 120) if 520 < x < 880 else rng.randrange(14, 60)
        scene.rect(x, HORIZON - height, x + width, HORIZON + 4, fill=rgba(mix(NIGHT, SUNSET_PURPLE, 0.25)))
        if rng.random() < 0.5:
            for wy in range(HORIZON - height + 6, HORIZON - 4, 8):
                for wx in range(x + 4, x + width - 4, 7):
                    if rng.random() < 0.25:
                        scene.rect(wx, wy, wx + 2.4, wy + 2.4, fill=rgba(SUNSET_GOLD, 160))
        x += width + rng.randrange(0, 6)
    scene.rect(0, HORIZON, w, h, fill=rgba(ASPHALT_1))
    # The road: vanishing lines towards the sun, then the dashes.
    vanish = (600, HORIZON)
    for edge in (-900, 2300):
        scene.line([vanish, (edge, h)], fill=rgba(ASPHALT_3), width=3)
    for i in range(1, 9):
        t0, t1 = (i / 9) ** 2, ((i + 0.45) / 9) ** 2
        y0, y1 = HORIZON + t0 * (h - HORIZON), HORIZON + t1 * (h - HORIZON)
        x0, x1 = vanish[0] + (820 - vanish[0]) * t0, vanish[0] + (820 - vanish[0]) * t1
        scene.polygon([(x0 - 1 - 6 * t0, y0), (x0 + 1 + 6 * t0, y0), (x1 + 1 + 6 * t1, y1), (x1 - 1 - 6 * t1, y1)],
                      fill=rgba(SUNSET_GOLD, 200))
    for px, height in ((470, 190), (548, 150), (930, 230)):
        palm(scene, px, HORIZON + 6, height)
    sky.alpha_composite(scene.result())

    # Shade under the panels: a left-to-right veil, then grain.
    veil = Image.new("RGBA", PAGE)
    for x in range(w):
        alpha = round(170 * max(0.0, 1 - x / 760) ** 1.3 + 40)
        ImageDraw.Draw(veil).line((x, 0, x, h), fill=rgba(ASPHALT_0, alpha))
    sky.alpha_composite(veil)
    noise = Image.effect_noise(PAGE, 18).filter(ImageFilter.GaussianBlur(0.6))
    return Image.blend(sky.convert("RGB"), Image.merge("RGB", [noise] * 3), 0.04)


def palm(c, x, ground, height):
    colour = rgba(mix(NIGHT, ASPHALT_0, 0.5))
    top = (x + height * 0.18, ground - height)
    c.line([(x, ground), (x + height * 0.06, ground - height * 0.5), top], fill=colour, width=height * 0.045)
    for angle in (-185, -155, -125, -90, -55, -25, 5):
        a = math.radians(angle)
        length = height * 0.45
        # A frond: a leaf that arches out and droops at its tip.
        tip = (top[0] + math.cos(a) * length, top[1] + math.sin(a) * length * 0.5 + length * 0.38)
        crest = (top[0] + math.cos(a) * length * 0.55, top[1] + math.sin(a) * length * 0.45 - length * 0.1)
        normal = (-(crest[1] - top[1]), crest[0] - top[0])
        size = math.hypot(*normal) or 1
        spread = height * 0.035
        offset = (normal[0] / size * spread, normal[1] / size * spread)
        c.polygon([top, (crest[0] + offset[0], crest[1] + offset[1]), tip,
                   (crest[0] - offset[0], crest[1] - offset[1])], fill=colour)


# --- panels and controls ------------------------------------------------------------------------

def panel(size, radius, fill, border, accent_bar=None, gloss=True):
    """A rounded panel for 9-slice stretching: flat middle, border and corners."""
    c = Canvas(size)
    w, h = size
    c.rect(0, 0, w, h, fill=border, radius=radius)
    c.rect(1, 1, w - 1, h - 1, fill=fill, radius=radius - 1)
    if gloss:
        c.rect(1, 1, w - 1, 2, fill=rgba(PAPER, 22))
    if accent_bar:
        c.rect(1, radius, 4, h - radius, fill=rgba(accent_bar), radius=1.5)
    return c.result()


def field(size, fill, border):
    """A text field: inset shadow along the top edge."""
    c = Canvas(size)
    w, h = size
    c.rect(0, 0, w, h, fill=border, radius=6)
    c.rect(1, 1, w - 1, h - 1, fill=fill, radius=5)
    c.rect(2, 1.5, w - 2, 3, fill=(0, 0, 0, 70), radius=1)
    return c.result()


def system_buttons(hover=None):
    """Minimize and close glyphs, 48 x 32 each; hover lights one of them."""
    w = 96 if hover is None else 48
    c = Canvas((w, 32))
    cells = [("minimize", 0), ("close", 48)] if hover is None else [(hover, 0)]
    for name, x in cells:
        if hover:
            colour = (212, 46, 58) if name == "close" else ASPHALT_3
            c.rect(x + 2, 2, x + 46, 30, fill=rgba(colour, 235), radius=6)
        ink = rgba(PAPER, 255 if hover else 200)
        if name == "minimize":
            c.line([(x + 18, 20), (x + 30, 20)], fill=ink, width=2)
        else:
            c.line([(x + 19, 10), (x + 29, 22)], fill=ink, width=2)
            c.line([(x + 29, 10), (x + 19, 22)], fill=ink, width=2)
    return c.result()


def close_modal():
    c = Canvas((28, 28))
    c.circle(14, 14, 13, fill=rgba(ASPHALT_2, 230), outline=rgba(PAPER, 60), width=1)
    c.line([(9.5, 9.5), (18.5, 18.5)], fill=rgba(PAPER), width=2)
    c.line([(18.5, 9.5), (9.5, 18.5)], fill=rgba(PAPER), width=2)
    return c.result()


def option_info():
    c = Canvas((20, 20))
    c.circle(10, 10, 9.5, fill=rgba(SUNSET_ORANGE))
    image = c.result()
    draw_text_centered(image, (0, 0, 20, 20), "?", font(13), PAPER)
    return image


def dismiss():
    """The veil behind a dialog: dark, with a faint diagonal weave."""
    tile = Image.new("RGBA", (8, 8), rgba(ASPHALT_0, 180))
    for i in range(8):
        tile.putpixel((i, i), rgba(ASPHALT_0, 200))
    return tile


def shadow():
    return vertical_gradient((16, 20), [(0, (0, 0, 0, 140)), (0.4, (0, 0, 0, 60)), (1, (0, 0, 0, 0))])


def page_shade():
    return vertical_gradient((8, 600), [(0, rgba(ASPHALT_0, 120)), (0.2, rgba(ASPHALT_0, 70)),
                                        (1, rgba(ASPHALT_0, 150))])


def screenshot_column():
    column = vertical_gradient((248, 600), [(0, rgba(ASPHALT_0, 235)), (0.35, rgba(ASPHALT_1, 215)),
                                            (1, rgba(ASPHALT_0, 240))])
    column.alpha_composite(radial_glow((248, 600), (124, 50), 90, SUNSET_ORANGE, 40))
    draw = ImageDraw.Draw(column)
    draw.line((0, 0, 0, 600), fill=rgba(SUNSET_ORANGE, 160))
    draw.line((1, 0, 1, 600), fill=rgba(PAPER, 18))
    return column


def image_frame():
    """The frame around a model picture (160 x 100) or a screenshot."""
    c = Canvas((168, 108))
    c.rect(0, 0, 168, 108, fill=rgba(ASPHALT_0, 200), radius=9, outline=rgba(ASPHALT_3), width=1)
    c.rect(3, 3, 165, 105, fill=rgba(ASPHALT_1), radius=7)
    return c.result()


def active_filter():
    c = Canvas((24, 32))
    c.rect(0, 0, 24, 32, fill=rgba(SUNSET_PINK), radius=8)
    image = c.result()
    image.alpha_composite(vertical_gradient((24, 32), [(0, rgba(SUNSET_ORANGE, 200)), (1, rgba(SUNSET_PINK, 0))]))
    mask = Canvas((24, 32))
    mask.rect(0, 0, 24, 32, fill=(255, 255, 255, 255), radius=8)
    image.putalpha(mask.result().getchannel("A"))
    return image


def language_button():
    c = Canvas((40, 32))
    c.rect(0, 0, 40, 32, fill=rgba(ASPHALT_2, 220), radius=8, outline=rgba(PAPER, 50), width=1)
    return c.result()


# --- logos --------------------------------------------------------------------------------------

def gear(c, cx, cy, r, colour, teeth=10):
    points = []
    for i in range(teeth * 4):
        angle = i * 2 * math.pi / (teeth * 4)
        radius = r if (i % 4) in (0, 1) else r * 0.8
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    c.polygon(points, fill=colour)


def logo(tagline):
    size = (232, 64)
    c = Canvas(size)
    gear(c, 30, 32, 26, rgba(SUNSET_ORANGE))
    c.circle(30, 32, 16.5, fill=rgba(SUNSET_PINK))
    c.circle(30, 32, 10.5, fill=rgba(ASPHALT_0))
    # A spanner across the gear.
    c.line([(20, 44), (39, 21)], fill=rgba(PAPER), width=4.4)
    c.circle(41, 19, 5.8, fill=rgba(PAPER))
    c.circle(43.2, 16.8, 2.6, fill=rgba(SUNSET_PINK))
    image = c.result()
    draw = ImageDraw.Draw(image)
    title = font(22)
    draw.text((64, 8), "GEAR", font=title, fill=rgba(PAPER))
    left = 64 + draw.textlength("GEAR", font=title)
    draw.text((left, 8), "SMITHY", font=title, fill=rgba(SUNSET_GOLD))
    draw.text((65, 38), tagline, font=font(9, bold=False, condensed=True), fill=rgba(MUTED))
    return image


def page_images():
    """Image file name -> (PIL image, how to store it)."""
    dark_panel = rgba(ASPHALT_1, 215)
    edge = rgba(ASPHALT_3, 230)
    images = {
        "bg-page.png": page_shade(),
        "bg-scrn.png": screenshot_column(),
        "bg-shadow.png": shadow(),
        "bg-sys.png": system_buttons(),
        "bg-minimize-hover.png": system_buttons("minimize"),
        "bg-close-hover.png": system_buttons("close"),
        "bg-close-modal.png": close_modal(),
        "bg-dismiss.png": dismiss(),
        "bg-control.png": field((24, 40), rgba(ASPHALT_0, 235), rgba(ASPHALT_3)),
        "bg-control-modal.png": field((24, 40), rgba(ASPHALT_2), rgba(mix(ASPHALT_3, PAPER, 0.2))),
        "bg-form.png": panel((48, 48), 10, dark_panel, edge),
        "bg-description.png": panel((48, 48), 10, dark_panel, edge, accent_bar=SUNSET_PINK),
        "bg-label.png": panel((48, 48), 10, rgba(ASPHALT_0, 190), edge, accent_bar=SUNSET_GOLD, gloss=False),
        "bg-replace.png": panel((48, 48), 10, dark_panel, edge, accent_bar=SUNSET_ORANGE),
        "bg-replace-group-active.png": active_filter(),
        "bg-img.png": image_frame(),
        "bg-language.png": language_button(),
        "bg-option-info.png": option_info(),
        "logo.png": logo("MOD INSTALLER · SAN ANDREAS"),
        "logo-ru.png": logo("УСТАНОВЩИК МОДОВ · SAN ANDREAS"),
    }
    return images
