"""Drawing helpers shared by the image generator: the palette, the fonts, an
anti-aliased canvas in design units, and compact PNG/JPEG output.

Text is set in DejaVu Sans (Debian package fonts-dejavu-core). The DejaVu
fonts carry the Bitstream Vera fonts licence, with the DejaVu changes in the
public domain; they allow rendering text into images without restriction, and
only the rendered pixels end up in the committed files.
"""
import io
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"

# Dark asphalt and a San Andreas sunset.
ASPHALT_0 = (16, 17, 22)
ASPHALT_1 = (27, 29, 36)
ASPHALT_2 = (40, 43, 54)
ASPHALT_3 = (62, 66, 80)
SUNSET_GOLD = (255, 186, 82)
SUNSET_ORANGE = (255, 122, 48)
SUNSET_PINK = (236, 74, 122)
SUNSET_PURPLE = (106, 46, 118)
NIGHT = (26, 22, 48)
PAPER = (244, 238, 228)
MUTED = (150, 150, 164)
BODY = (232, 228, 220)
GLASS = (46, 58, 78)
TYRE = (20, 20, 24)

SUPERSAMPLE = 4


def font(size, bold=True, condensed=False):
    name = "DejaVuSans" + ("Condensed" if condensed else "") + ("-Bold" if bold else "") + ".ttf"
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def rgba(color, alpha=255):
    return tuple(color[:3]) + (alpha,)


def vertical_gradient(size, stops):
    """An RGBA image filled top to bottom through stops [(position 0..1, rgba)]."""
    width, height = size
    column = Image.new("RGBA", (1, height))
    for y in range(height):
        t = y / max(1, height - 1)
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if p0 <= t <= p1:
                column.putpixel((0, y), mix(c0, c1, (t - p0) / max(1e-9, p1 - p0)))
                break
    return column.resize((width, height))


def radial_glow(size, center, radius, color, alpha):
    """A soft round glow of color, strongest at center."""
    glow = Image.new("RGBA", size, rgba(color, 0))
    draw = ImageDraw.Draw(glow)
    cx, cy = center
    draw.ellipse((cx - radius, cy - radius, cx + radius, cy + radius), fill=rgba(color, alpha))
    return glow.filter(ImageFilter.GaussianBlur(radius / 2.2))


class Canvas:
    """An RGBA drawing surface addressed in design units (one unit is one
    output pixel), drawn SUPERSAMPLE times larger and reduced at the end so
    every edge comes out anti-aliased."""

    def __init__(self, size, background=(0, 0, 0, 0)):
        self.size = size
        self.scale = SUPERSAMPLE
        self.image = Image.new("RGBA", (size[0] * self.scale, size[1] * self.scale), background)
        self.draw = ImageDraw.Draw(self.image)

    def _p(self, points):
        return [(x * self.scale, y * self.scale) for x, y in points]

    def polygon(self, points, fill):
        self.draw.polygon(self._p(points), fill=fill)

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=1):
        s = self.scale
        self.draw.ellipse(((cx - rx) * s, (cy - ry) * s, (cx + rx) * s, (cy + ry) * s),
                          fill=fill, outline=outline, width=round(width * s))

    def circle(self, cx, cy, r, fill=None, outline=None, width=1):
        self.ellipse(cx, cy, r, r, fill, outline, width)

    def rect(self, x0, y0, x1, y1, fill, radius=0, outline=None, width=1):
        s = self.scale
        box = (x0 * s, y0 * s, x1 * s, y1 * s)
        if radius:
            self.draw.rounded_rectangle(box, radius=radius * s, fill=fill, outline=outline,
                                        width=round(width * s))
        else:
            self.draw.rectangle(box, fill=fill, outline=outline, width=round(width * s))

    def line(self, points, fill, width=1):
        self.draw.line(self._p(points), fill=fill, width=max(1, round(width * self.scale)), joint="curve")
        # Round caps: a dot of the line's width at each end.
        r = width / 2
        for x, y in (points[0], points[-1]):
            self.circle(x, y, r, fill=fill)

    def arc(self, cx, cy, r, start, end, fill, width=1):
        s = self.scale
        self.draw.arc(((cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s), start, end,
                      fill=fill, width=round(width * s))

    def result(self):
        return self.image.resize(self.size, Image.LANCZOS)


def text_width(text, face):
    left, _, right, _ = face.getbbox(text)
    return right - left


def draw_text_centered(image, box, text, face, fill, shadow=None):
    """Text centred in box (x0, y0, x1, y1), optionally with a 1px shadow."""
    draw = ImageDraw.Draw(image)
    x0, y0, x1, y1 = box
    left, top, right, bottom = draw.textbbox((0, 0), text, font=face)
    x = x0 + (x1 - x0 - (right - left)) / 2 - left
    y = y0 + (y1 - y0 - (bottom - top)) / 2 - top
    if shadow:
        draw.text((x, y + 1), text, font=face, fill=shadow)
    draw.text((x, y), text, font=face, fill=fill)


def draw_label_centered(image, box, text, face, fill, shadow=None):
    """Text centred in box by the font's line height rather than by its glyphs,
    so labels with and without descenders (Alpha, Admiral) share a baseline."""
    draw = ImageDraw.Draw(image)
    x0, y0, x1, y1 = box
    left, _, right, _ = draw.textbbox((0, 0), text, font=face)
    ascent, descent = face.getmetrics()
    x = x0 + (x1 - x0 - (right - left)) / 2 - left
    y = y0 + (y1 - y0 - (ascent + descent)) / 2
    if shadow:
        draw.text((x, y + 1), text, font=face, fill=shadow)
    draw.text((x, y), text, font=face, fill=fill)


def rounded_mask(size, radius):
    scale = SUPERSAMPLE
    mask = Image.new("L", (size[0] * scale, size[1] * scale), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, size[0] * scale - 1, size[1] * scale - 1),
                                           radius=radius * scale, fill=255)
    return mask.resize(size, Image.LANCZOS)


def png_bytes(image, colors=None):
    """The smallest of a few encodings: a palette image when colors is given
    (the pictures are flat vector art and lose nothing visible), else full
    colour; both with the encoder's strongest compression."""
    candidates = []
    if colors:
        palette = image.quantize(colors=colors, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
        candidates.append(palette)
        if image.mode == "RGBA" and image.getextrema()[3][0] == 255:
            candidates.append(image.convert("RGB").quantize(colors=colors, dither=Image.Dither.NONE))
    else:
        candidates.append(image)
    best = None
    for candidate in candidates:
        out = io.BytesIO()
        candidate.save(out, "PNG", optimize=True)
        data = out.getvalue()
        if best is None or len(data) < len(best):
            best = data
    return best


def jpeg_bytes(image, quality):
    out = io.BytesIO()
    image.convert("RGB").save(out, "JPEG", quality=quality, optimize=True, progressive=True, subsampling="4:2:0")
    return out.getvalue()
