"""Flags for the language dialog, drawn from their plain geometry (stripes,
crosses, discs, stars) at 48 x 32 with rounded corners and a fine edge."""
import math

from canvas import Canvas, rgba, rounded_mask

SIZE = (48, 32)
W, H = SIZE

RED = (214, 40, 48)
WHITE = (250, 250, 250)
BLUE = (0, 56, 168)
YELLOW = (255, 206, 0)
GREEN = (0, 122, 61)
BLACK = (20, 20, 20)


def stripes(c, colours, vertical=False, weights=None):
    weights = weights or [1] * len(colours)
    total = sum(weights)
    start = 0.0
    for colour, weight in zip(colours, weights):
        end = start + weight / total
        if vertical:
            c.rect(start * W, 0, end * W, H, fill=rgba(colour))
        else:
            c.rect(0, start * H, W, end * H, fill=rgba(colour))
        start = end


def star(c, cx, cy, r, colour, points=5, inner=0.382, turn=0.0):
    corners = []
    for i in range(points * 2):
        radius = r if i % 2 == 0 else r * inner
        angle = -math.pi / 2 + turn + i * math.pi / points
        corners.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    c.polygon(corners, fill=rgba(colour))


def crescent(c, cx, cy, r, shift, colour, background):
    c.circle(cx, cy, r, fill=rgba(colour))
    c.circle(cx + shift, cy, r * 0.8, fill=rgba(background))


def nordic_cross(c, field, cross, inner=None):
    c.rect(0, 0, W, H, fill=rgba(field))
    c.rect(14, 0, 22, H, fill=rgba(cross))
    c.rect(0, 12, W, 20, fill=rgba(cross))
    if inner:
        c.rect(16, 0, 20, H, fill=rgba(inner))
        c.rect(0, 14, W, 18, fill=rgba(inner))


def union(c):
    c.rect(0, 0, W, H, fill=rgba((1, 33, 105)))
    for a, b in (((0, 0), (W, H)), ((0, H), (W, 0))):
        c.line([a, b], fill=rgba(WHITE), width=6.4)
    for a, b in (((0, 0), (W, H)), ((0, H), (W, 0))):
        c.line([a, b], fill=rgba((200, 16, 46)), width=2.2)
    c.rect(19, 0, 29, H, fill=rgba(WHITE))
    c.rect(0, 11, W, 21, fill=rgba(WHITE))
    c.rect(21, 0, 27, H, fill=rgba((200, 16, 46)))
    c.rect(0, 13, W, 19, fill=rgba((200, 16, 46)))


def sun(c, cx, cy, r, colour, rays=24):
    for i in range(rays):
        angle = i * 2 * math.pi / rays
        half = math.pi / rays * 0.55
        tip = (cx + math.cos(angle) * r * 1.75, cy + math.sin(angle) * r * 1.75)
        base = [(cx + math.cos(angle + d) * r * 1.15, cy + math.sin(angle + d) * r * 1.15) for d in (-half, half)]
        c.polygon([base[0], tip, base[1]], fill=rgba(colour))
    c.circle(cx, cy, r, fill=rgba(colour))


def draw_flag(code):
    c = Canvas(SIZE, rgba(WHITE))
    if code == "ar":
        green = (0, 108, 53)
        c.rect(0, 0, W, H, fill=rgba(green))
        # A script-like flourish over a sword, both in white.
        c.line([(12, 12), (16, 9), (20, 13), (24, 8), (28, 12), (32, 9), (36, 13)], fill=rgba(WHITE), width=1.6)
        c.line([(14, 16), (34, 16)], fill=rgba(WHITE), width=1.2)
        c.line([(12, 23), (36, 23)], fill=rgba(WHITE), width=1.6)
        c.line([(34, 21), (34, 25)], fill=rgba(WHITE), width=1.4)
        c.polygon([(12, 22), (8, 23), (12, 24)], fill=rgba(WHITE))
    elif code == "az":
        stripes(c, [(0, 181, 226), (239, 51, 64), (80, 158, 47)])
        crescent(c, 22, 16, 5.4, 1.4, WHITE, (239, 51, 64))
        star(c, 28.5, 16, 2.6, WHITE, points=8, inner=0.5)
    elif code == "de":
        stripes(c, [BLACK, (221, 0, 0), (255, 206, 0)])
    elif code == "en":
        union(c)
    elif code == "es":
        stripes(c, [(170, 21, 27), (241, 191, 0), (170, 21, 27)], weights=[1, 2, 1])
    elif code == "et":
        stripes(c, [(0, 114, 206), BLACK, WHITE])
    elif code == "fi":
        nordic_cross(c, WHITE, (0, 47, 108))
    elif code == "fr":
        stripes(c, [(0, 35, 149), WHITE, (237, 41, 57)], vertical=True)
    elif code == "hy":
        stripes(c, [(217, 0, 18), (0, 51, 160), (242, 168, 0)])
    elif code == "it":
        stripes(c, [(0, 146, 70), WHITE, (206, 43, 55)], vertical=True)
    elif code == "ja":
        c.circle(24, 16, 9.6, fill=rgba((188, 0, 45)))
    elif code == "ka":
        red = (255, 0, 0)
        c.rect(20, 0, 28, H, fill=rgba(red))
        c.rect(0, 12, W, 20, fill=rgba(red))
        for cx, cy in ((10, 6), (38, 6), (10, 26), (38, 26)):
            c.rect(cx - 1, cy - 4, cx + 1, cy + 4, fill=rgba(red))
            c.rect(cx - 4, cy - 1, cx + 4, cy + 1, fill=rgba(red))
    elif code == "kk":
        blue, gold = (0, 175, 202), (254, 197, 4)
        c.rect(0, 0, W, H, fill=rgba(blue))
        sun(c, 26, 13, 5, gold)
        c.arc(26, 26, 9, 200, 340, fill=rgba(gold), width=1.6)
        for y in range(2, H, 6):
            c.polygon([(4, y), (6, y + 2), (4, y + 4), (2, y + 2)], fill=rgba(gold))
    elif code == "lt":
        stripes(c, [(253, 185, 19), (0, 106, 68), (193, 39, 45)])
    elif code == "lv":
        stripes(c, [(158, 48, 57), WHITE, (158, 48, 57)], weights=[2, 1, 2])
    elif code == "pl":
        stripes(c, [WHITE, (220, 20, 60)])
    elif code == "pt":
        stripes(c, [(0, 102, 0), (255, 0, 0)], vertical=True, weights=[2, 3])
        c.circle(19.2, 16, 7.4, outline=rgba(YELLOW), width=1.8)
        c.rect(16, 11.5, 22.4, 18, fill=rgba(WHITE))
        c.polygon([(16, 18), (22.4, 18), (19.2, 21)], fill=rgba(WHITE))
        c.rect(17.2, 12.6, 21.2, 17.8, fill=rgba(BLUE))
    elif code == "ru":
        stripes(c, [WHITE, (0, 57, 166), (213, 43, 30)])
    elif code == "sv":
        nordic_cross(c, (0, 106, 167), (254, 204, 0))
    elif code == "tr":
        red = (227, 10, 23)
        c.rect(0, 0, W, H, fill=rgba(red))
        crescent(c, 18, 16, 8, 2.2, WHITE, red)
        star(c, 29, 16, 3.6, WHITE, turn=-math.pi / 2)
    elif code == "uk":
        stripes(c, [(0, 87, 183), (255, 215, 0)])
    elif code == "vi":
        c.rect(0, 0, W, H, fill=rgba((218, 37, 29)))
        star(c, 24, 16.6, 9, (255, 255, 0))
    elif code == "zh":
        c.rect(0, 0, W, H, fill=rgba((238, 28, 37)))
        yellow = (255, 255, 0)
        star(c, 8, 8, 4.8, yellow)
        for x, y in ((16, 3.2), (19.2, 6.4), (19.2, 11.2), (16, 14.4)):
            angle = math.atan2(8 - y, 8 - x) + math.pi / 2
            star(c, x, y, 1.6, yellow, turn=angle)
    else:
        raise ValueError("no flag drawn for " + code)
    # A fine dark edge keeps white flags visible on a light dialog.
    c.rect(0.25, 0.25, W - 0.25, H - 0.25, fill=None, radius=3, outline=(0, 0, 0, 70), width=0.5)
    flag = c.result()
    flag.putalpha(rounded_mask(SIZE, 3))
    return flag
