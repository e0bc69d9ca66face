"""Side-view silhouettes of the model kinds, drawn on a Canvas in a 160 x 74
art area (ground at y = 62). Each kind has a few shapes so that a sports car
and a pickup, or a pistol and a rifle, read differently at a glance."""
from canvas import BODY, GLASS, MUTED, TYRE, mix, rgba

RIM = (178, 180, 190)
DARK = (34, 36, 44)
GROUND = 62


def wheel(c, x, r, y=None):
    y = GROUND - r if y is None else y
    c.circle(x, y, r + 1.2, fill=rgba(DARK))
    c.circle(x, y, r, fill=rgba(TYRE))
    c.circle(x, y, r * 0.56, fill=rgba(RIM))
    c.circle(x, y, r * 0.22, fill=rgba(DARK))


def shadow(c, x0, x1):
    c.ellipse((x0 + x1) / 2, GROUND + 1, (x1 - x0) / 2, 2.6, fill=(0, 0, 0, 110))


# --- cars ---------------------------------------------------------------------------------------

def car_body(c, accent, front, rear, sill, belt, roof, roof_front, roof_rear, a_base, c_base,
             wheels, wheel_r, nose=6):
    shadow(c, rear - 2, front + 2)
    body = [(rear, sill), (rear - 1, belt + 3), (rear + 3, belt), (c_base, belt - 1), (roof_rear, roof),
            (roof_front, roof), (a_base, belt - 1), (front - 6, belt + 1), (front, belt + nose),
            (front, sill - 1), (front - 3, sill)]
    c.polygon(body, fill=rgba(BODY))
    # Windows: the glasshouse inset, split by a pillar.
    inset = 2.4
    glass = [(c_base + inset * 2.2, belt - 1.5), (roof_rear + inset * 0.8, roof + inset),
             (roof_front - inset * 0.8, roof + inset), (a_base - inset * 2.2, belt - 1.5)]
    c.polygon(glass, fill=rgba(GLASS))
    pillar = (roof_front + roof_rear) / 2 + (a_base - roof_front) * 0.2
    c.polygon([(pillar - 1.2, roof + inset), (pillar + 1.2, roof + inset), (pillar + 0.4, belt - 1.5),
               (pillar - 2.0, belt - 1.5)], fill=rgba(BODY))
    # A sunset stripe along the flank and a lamp at each end.
    c.polygon([(rear + 1, belt + 5), (front - 1, belt + 6.5), (front - 1, belt + 8), (rear + 1, belt + 6.5)],
              fill=rgba(accent))
    c.rect(front - 3, belt + 2.5, front, belt + 5, fill=rgba((255, 236, 180)), radius=1)
    c.rect(rear - 1, belt + 3, rear + 2, belt + 6, fill=rgba((230, 60, 60)), radius=1)
    for x in wheels:
        c.circle(x, GROUND - wheel_r, wheel_r + 3.2, fill=rgba(DARK))
    for x in wheels:
        wheel(c, x, wheel_r)


CAR_SHAPES = {
    "sedan": dict(front=142, rear=18, sill=54, belt=40, roof=26, roof_front=98, roof_rear=58,
                  a_base=114, c_base=42, wheels=(42, 118), wheel_r=9),
    "sports": dict(front=144, rear=16, sill=55, belt=43, roof=31, roof_front=94, roof_rear=64,
                   a_base=118, c_base=36, wheels=(40, 120), wheel_r=9, nose=4),
    "limo": dict(front=150, rear=10, sill=54, belt=40, roof=27, roof_front=108, roof_rear=38,
                 a_base=122, c_base=24, wheels=(30, 128), wheel_r=8),
    "suv": dict(front=142, rear=18, sill=51, belt=37, roof=20, roof_front=104, roof_rear=22,
                a_base=118, c_base=20, wheels=(42, 118), wheel_r=11),
    "pickup": dict(front=144, rear=16, sill=51, belt=37, roof=21, roof_front=104, roof_rear=80,
                   a_base=118, c_base=76, wheels=(40, 120), wheel_r=11),
    "monster": dict(front=144, rear=16, sill=36, belt=22, roof=6, roof_front=104, roof_rear=80,
                    a_base=118, c_base=76, wheels=(38, 122), wheel_r=18),
    "van": dict(front=144, rear=16, sill=53, belt=36, roof=14, roof_front=118, roof_rear=18,
                a_base=136, c_base=17, wheels=(40, 122), wheel_r=9, nose=10),
}


def draw_car(c, accent, shape, extra=None):
    params = CAR_SHAPES[shape]
    car_body(c, accent, **params)
    roof = params["roof"]
    middle = (params["roof_front"] + params["roof_rear"]) / 2
    if extra == "police":
        c.rect(middle - 9, roof - 3.5, middle, roof, fill=rgba((230, 50, 60)), radius=1)
        c.rect(middle, roof - 3.5, middle + 9, roof, fill=rgba((60, 110, 240)), radius=1)
    elif extra == "taxi":
        c.rect(middle - 7, roof - 5, middle + 7, roof, fill=rgba((255, 200, 60)), radius=1.5)
    elif extra == "surf":
        c.rect(params["roof_rear"] + 4, roof - 4, params["roof_front"] + 10, roof - 1, fill=rgba(accent), radius=2)


def draw_tank(c, accent):
    shadow(c, 14, 146)
    c.rect(16, 44, 144, 62, fill=rgba(DARK), radius=9)
    for x in range(28, 140, 16):
        c.circle(x, 53, 6, fill=rgba(RIM))
        c.circle(x, 53, 2.4, fill=rgba(DARK))
    c.polygon([(12, 44), (24, 34), (136, 34), (148, 44)], fill=rgba(BODY))
    c.polygon([(52, 34), (60, 22), (104, 22), (112, 34)], fill=rgba(BODY))
    c.rect(104, 25, 156, 29, fill=rgba(BODY), radius=1.5)
    c.rect(24, 38, 136, 40, fill=rgba(accent))


def draw_tractor(c, accent):
    shadow(c, 20, 140)
    c.polygon([(60, 46), (60, 32), (118, 32), (136, 38), (136, 50), (60, 50)], fill=rgba(BODY))
    c.rect(40, 10, 74, 14, fill=rgba(BODY), radius=2)
    c.rect(42, 12, 46, 46, fill=rgba(BODY))
    c.rect(68, 12, 72, 34, fill=rgba(BODY))
    c.polygon([(46, 16), (68, 16), (68, 32), (46, 40)], fill=rgba(GLASS))
    c.rect(108, 22, 112, 32, fill=rgba(DARK))
    c.rect(62, 38, 136, 41, fill=rgba(accent))
    wheel(c, 46, 20)
    wheel(c, 122, 11)


def draw_cart(c, accent):
    shadow(c, 30, 134)
    c.polygon([(34, 52), (40, 40), (120, 40), (132, 46), (132, 52)], fill=rgba(BODY))
    c.line([(58, 40), (64, 16), (112, 16), (118, 40)], fill=rgba(BODY), width=3)
    c.rect(60, 14, 116, 18, fill=rgba(accent), radius=2)
    c.rect(72, 32, 88, 40, fill=rgba(DARK), radius=2)
    c.rect(36, 44, 132, 46, fill=rgba(accent))
    wheel(c, 50, 10)
    wheel(c, 116, 10)


def draw_buggy(c, accent):
    shadow(c, 20, 144)
    c.polygon([(24, 46), (30, 36), (126, 38), (142, 44), (138, 52), (28, 52)], fill=rgba(BODY))
    c.line([(50, 37), (62, 14), (96, 14), (112, 37)], fill=rgba(BODY), width=3.2)
    c.line([(62, 14), (78, 37)], fill=rgba(BODY), width=2.4)
    c.rect(30, 42, 138, 44, fill=rgba(accent))
    wheel(c, 42, 13)
    wheel(c, 124, 12)


# --- trucks and buses ---------------------------------------------------------------------------

def cab(c, accent, x0, x1, top):
    """A truck cab facing right from x0 to x1."""
    c.polygon([(x0, 54), (x0, top), (x1 - 12, top), (x1 - 2, top + 16), (x1, top + 18), (x1, 54)],
              fill=rgba(BODY))
    c.polygon([(x1 - 14, top + 3), (x1 - 5, top + 16), (x1 - 16, top + 16)], fill=rgba(GLASS))
    c.rect(x0 + 3, top + 3, x1 - 20, top + 14, fill=rgba(GLASS), radius=1.5)
    c.rect(x1 - 3, top + 24, x1, top + 27, fill=rgba((255, 236, 180)))


def draw_box_truck(c, accent, extra=None):
    shadow(c, 8, 152)
    c.rect(10, 52, 150, 56, fill=rgba(DARK))
    c.rect(10, 10, 108, 52, fill=rgba(BODY), radius=2)
    c.rect(10, 40, 108, 43, fill=rgba(accent))
    cab(c, accent, 110, 150, 22)
    if extra == "ambulance":
        c.rect(52, 18, 66, 36, fill=rgba((220, 50, 60)))
        c.rect(44, 24, 74, 30, fill=rgba((220, 50, 60)))
    elif extra == "fire":
        c.line([(14, 8), (100, 8)], fill=rgba(RIM), width=2)
        for x in range(18, 100, 8):
            c.line([(x, 5), (x, 11)], fill=rgba(RIM), width=1.4)
        c.rect(10, 40, 108, 43, fill=rgba((220, 50, 60)))
    elif extra == "armour":
        for x in (34, 62, 86):
            c.rect(x - 7, 16, x + 7, 24, fill=rgba(GLASS), radius=1)
    for x in (30, 52, 132):
        wheel(c, x, 9)


def draw_semi(c, accent, extra=None):
    shadow(c, 4, 154)
    if extra == "tanker":
        c.rect(6, 16, 104, 46, fill=rgba(BODY), radius=15)
        c.rect(6, 29, 104, 32, fill=rgba(accent))
    elif extra == "flat":
        c.rect(6, 42, 104, 48, fill=rgba(BODY))
        c.rect(20, 30, 60, 42, fill=rgba(RIM), radius=1)
        c.rect(64, 34, 96, 42, fill=rgba(RIM), radius=1)
    elif extra == "mixer":
        c.polygon([(12, 38), (22, 16), (76, 12), (96, 30), (96, 46), (14, 46)], fill=rgba(BODY))
        c.line([(34, 16), (58, 44)], fill=rgba(accent), width=3)
        c.line([(56, 13), (80, 42)], fill=rgba(accent), width=3)
    elif extra == "dumper":
        c.polygon([(6, 14), (104, 14), (96, 46), (16, 46)], fill=rgba(BODY))
        c.rect(12, 24, 98, 27, fill=rgba(accent))
    else:
        c.rect(6, 8, 100, 46, fill=rgba(BODY), radius=2)
        c.rect(6, 36, 100, 39, fill=rgba(accent))
    c.rect(6, 48, 150, 53, fill=rgba(DARK))
    cab(c, accent, 106, 152, 14)
    c.rect(106, 14, 110, 8, fill=rgba(RIM))
    for x in (22, 40, 118, 140):
        wheel(c, x, 9)


def draw_bus(c, accent):
    shadow(c, 6, 154)
    c.rect(6, 12, 152, 56, fill=rgba(BODY), radius=5)
    for x in range(12, 130, 17):
        c.rect(x, 18, x + 14, 32, fill=rgba(GLASS), radius=1.5)
    c.polygon([(134, 18), (146, 18), (150, 38), (134, 38)], fill=rgba(GLASS))
    c.rect(6, 38, 152, 42, fill=rgba(accent))
    c.rect(118, 36, 130, 54, fill=rgba(GLASS), radius=1)
    for x in (30, 128):
        c.circle(x, GROUND - 9, 12.5, fill=rgba(DARK))
        wheel(c, x, 9)


# --- two wheels ---------------------------------------------------------------------------------

def draw_motorbike(c, accent, shape):
    shadow(c, 28, 136)
    back, front, r = 46, 118, 14
    y = GROUND - r
    wheel(c, back, r)
    wheel(c, front, r)
    c.line([(front, y), (104, 22)], fill=rgba(RIM), width=3)  # fork
    c.line([(98, 18), (108, 20)], fill=rgba(DARK), width=3)  # handlebar
    if shape == "sport":
        c.polygon([(52, 34), (76, 24), (100, 22), (118, 34), (104, 46), (72, 50), (56, 44)], fill=rgba(BODY))
        c.polygon([(100, 22), (110, 16), (118, 30)], fill=rgba(GLASS))
        c.polygon([(36, 30), (60, 30), (66, 36), (44, 38)], fill=rgba(accent))
        c.line([(back, y), (74, 44)], fill=rgba(DARK), width=4)
    elif shape == "scooter":
        c.polygon([(32, 40), (40, 28), (78, 28), (82, 40), (90, 52), (62, 52)], fill=rgba(BODY))
        c.polygon([(96, 16), (106, 18), (112, 46), (92, 52)], fill=rgba(BODY))
        c.rect(40, 24, 74, 29, fill=rgba(accent), radius=2)
    elif shape == "quad":
        c.polygon([(34, 36), (54, 30), (100, 30), (130, 38), (126, 44), (38, 44)], fill=rgba(BODY))
        c.rect(50, 24, 84, 30, fill=rgba(accent), radius=2)
    else:
        c.line([(back, y), (70, 40), (100, 40), (104, 24)], fill=rgba(DARK), width=4)
        c.polygon([(70, 26), (100, 22), (104, 32), (80, 38)], fill=rgba(BODY))
        c.polygon([(40, 28), (70, 28), (74, 32), (44, 34)], fill=rgba(accent))
        c.rect(72, 40, 92, 50, fill=rgba(RIM), radius=2)


def draw_bicycle(c, accent):
    shadow(c, 24, 138)
    back, front, r = 44, 118, 17
    y = GROUND - r
    for x in (back, front):
        c.circle(x, y, r, outline=rgba(TYRE), width=3.4)
        c.circle(x, y, r - 3, outline=rgba(RIM), width=0.9)
        c.circle(x, y, 2.2, fill=rgba(RIM))
    crank = (78, y)
    seat = (70, 20)
    head = (108, 22)
    c.line([(back, y), crank, head, (front, y)], fill=rgba(accent), width=3)
    c.line([(back, y), seat, crank], fill=rgba(accent), width=3)
    c.line([seat, (104, 26)], fill=rgba(accent), width=3)
    c.line([(62, 16), (76, 16)], fill=rgba(BODY), width=3.4)
    c.line([(106, 16), (114, 14)], fill=rgba(BODY), width=3)
    c.circle(crank[0], crank[1], 4, fill=rgba(BODY))


# --- water and air ------------------------------------------------------------------------------

def water(c, accent):
    for i, y in enumerate((58, 64)):
        points = [(x, y + (1.6 if (x // 8) % 2 else -1.6)) for x in range(4, 158, 8)]
        c.line(points, fill=rgba(mix(accent, (255, 255, 255), 0.2), 150 - i * 50), width=1.6)


def draw_boat(c, accent, shape):
    water(c, accent)
    if shape == "sail":
        c.polygon([(22, 44), (140, 44), (126, 56), (34, 56)], fill=rgba(BODY))
        c.line([(80, 44), (80, 4)], fill=rgba(RIM), width=2)
        c.polygon([(82, 6), (82, 40), (120, 40)], fill=rgba(BODY))
        c.polygon([(78, 10), (78, 40), (46, 40)], fill=rgba(mix(BODY, accent, 0.35)))
        c.rect(24, 46, 138, 48, fill=rgba(accent))
    elif shape == "dinghy":
        c.rect(36, 40, 128, 54, fill=rgba(BODY), radius=7)
        c.rect(36, 45, 128, 48, fill=rgba(accent))
        c.rect(30, 34, 40, 48, fill=rgba(DARK), radius=2)
    elif shape == "hover":
        c.rect(26, 44, 136, 56, fill=rgba(DARK), radius=6)
        c.polygon([(30, 44), (44, 30), (118, 28), (134, 44)], fill=rgba(BODY))
        c.polygon([(96, 31), (112, 31), (122, 41), (98, 41)], fill=rgba(GLASS))
        c.circle(40, 24, 10, outline=rgba(BODY), width=3)
        c.rect(30, 40, 134, 42, fill=rgba(accent))
    else:
        cabin = shape == "cruiser"
        c.polygon([(14, 36), (150, 36), (138, 50), (120, 56), (22, 56)], fill=rgba(BODY))
        c.rect(16, 41, 146, 44, fill=rgba(accent))
        if cabin:
            c.polygon([(40, 36), (44, 20), (100, 18), (116, 36)], fill=rgba(BODY))
            c.rect(50, 23, 96, 30, fill=rgba(GLASS), radius=2)
            c.line([(70, 18), (72, 8)], fill=rgba(RIM), width=1.6)
        else:
            c.polygon([(78, 36), (90, 24), (100, 24), (96, 36)], fill=rgba(GLASS))
            c.rect(44, 30, 74, 36, fill=rgba(DARK), radius=2)


def draw_plane(c, accent, shape):
    jet = shape == "jet"
    c.ellipse(80, 68, 56, 2.2, fill=(0, 0, 0, 70))
    body = [(10, 30), (30, 26), (130, 26), (148, 31), (154, 36), (146, 41), (30, 42), (18, 38)]
    if not jet:
        body = [(18, 32), (34, 27), (112, 25), (132, 29), (140, 34), (134, 40), (34, 40), (22, 37)]
    c.polygon(body, fill=rgba(BODY))
    # Tail fin and tailplane.
    c.polygon([(12, 31), (6, 8), (18, 8), (34, 27)], fill=rgba(BODY))
    c.polygon([(8, 10), (18, 10), (22, 16), (10, 16)], fill=rgba(accent))
    c.polygon([(14, 34), (36, 34), (30, 38), (10, 38)], fill=rgba(DARK))
    # Wing seen from the side: a swept band below the fuselage centre.
    c.polygon([(64, 36), (104, 36), (84, 54), (72, 54)], fill=rgba(mix(BODY, DARK, 0.25)))
    if jet:
        c.rect(40, 31, 128, 33, fill=rgba(accent))
        for x in range(44, 128, 7):
            c.circle(x, 29.5, 1.1, fill=rgba(GLASS))
        c.polygon([(140, 29), (148, 32), (140, 33)], fill=rgba(GLASS))
        c.rect(78, 44, 98, 50, fill=rgba(DARK), radius=3)
    else:
        c.rect(36, 33, 130, 35, fill=rgba(accent))
        c.polygon([(96, 25), (104, 16), (118, 16), (122, 26)], fill=rgba(GLASS))
        c.rect(138, 16, 142, 52, fill=rgba(DARK), radius=2)
        c.circle(140, 34, 3, fill=rgba(RIM))
        if shape == "biplane":
            c.rect(60, 12, 124, 16, fill=rgba(BODY), radius=2)
            c.line([(72, 16), (74, 36)], fill=rgba(RIM), width=1.4)
            c.line([(110, 16), (108, 36)], fill=rgba(RIM), width=1.4)
        if shape == "float":
            c.rect(60, 54, 132, 59, fill=rgba(BODY), radius=3)
            c.line([(80, 42), (84, 54)], fill=rgba(RIM), width=1.4)
            c.line([(110, 40), (112, 54)], fill=rgba(RIM), width=1.4)
        else:
            c.line([(100, 40), (104, 52)], fill=rgba(RIM), width=1.6)
            wheel(c, 104, 5, y=55)
            wheel(c, 30, 3, y=46)


def draw_helicopter(c, accent, shape="single"):
    c.ellipse(86, 68, 44, 2.2, fill=(0, 0, 0, 70))
    c.polygon([(92, 20), (120, 22), (140, 34), (136, 46), (104, 50), (80, 48), (70, 30)], fill=rgba(BODY))
    c.polygon([(8, 28), (74, 30), (76, 38), (8, 33)], fill=rgba(BODY))
    c.polygon([(4, 16), (12, 16), (16, 32), (8, 32)], fill=rgba(BODY))
    c.circle(12, 28, 7, outline=rgba(RIM), width=1.2)
    c.polygon([(118, 24), (136, 34), (134, 40), (114, 38)], fill=rgba(GLASS))
    c.rect(80, 38, 130, 41, fill=rgba(accent))
    c.rect(96, 14, 102, 22, fill=rgba(DARK))
    c.line([(26, 13), (156, 13)], fill=rgba(DARK), width=2.2)
    if shape == "tandem":
        c.rect(14, 10, 20, 28, fill=rgba(DARK))
        c.line([(4, 8), (64, 8)], fill=rgba(DARK), width=2.2)
    c.line([(84, 56), (138, 56)], fill=rgba(DARK), width=2.4)
    c.line([(92, 48), (94, 56)], fill=rgba(DARK), width=2)
    c.line([(126, 46), (124, 56)], fill=rgba(DARK), width=2)


# --- rails and trailers -------------------------------------------------------------------------

def rails(c):
    c.rect(0, 62, 160, 64, fill=rgba(RIM))
    for x in range(4, 160, 10):
        c.rect(x, 64, x + 5, 66, fill=rgba(mix(DARK, RIM, 0.3)))


def draw_train(c, accent, shape):
    rails(c)
    if shape == "tram":
        c.rect(10, 18, 150, 54, fill=rgba(BODY), radius=6)
        for x in range(18, 140, 20):
            c.rect(x, 24, x + 14, 36, fill=rgba(GLASS), radius=1.5)
        c.rect(10, 40, 150, 43, fill=rgba(accent))
        c.line([(60, 18), (80, 6), (100, 18)], fill=rgba(RIM), width=1.6)
        c.line([(70, 6), (90, 6)], fill=rgba(RIM), width=1.6)
        bogies = (30, 46, 114, 130)
    elif shape == "boxcar":
        c.rect(10, 14, 150, 54, fill=rgba(BODY), radius=2)
        c.rect(62, 18, 98, 50, fill=rgba(mix(BODY, DARK, 0.18)))
        c.rect(10, 44, 150, 46, fill=rgba(accent))
        bogies = (24, 40, 120, 136)
    elif shape == "flatcar":
        c.rect(8, 44, 152, 52, fill=rgba(BODY), radius=1)
        c.rect(20, 26, 70, 44, fill=rgba(RIM), radius=1)
        c.rect(80, 32, 140, 44, fill=rgba(mix(RIM, accent, 0.5)), radius=1)
        bogies = (24, 40, 120, 136)
    else:
        c.polygon([(8, 54), (8, 18), (112, 18), (140, 22), (152, 36), (152, 54)], fill=rgba(BODY))
        c.polygon([(118, 22), (138, 24), (146, 34), (118, 34)], fill=rgba(GLASS))
        c.rect(8, 40, 152, 44, fill=rgba(accent))
        for x in range(18, 104, 18):
            c.rect(x, 24, x + 10, 32, fill=rgba(DARK), radius=1)
        bogies = (26, 42, 114, 134)
    for x in bogies:
        wheel(c, x, 6)


def draw_trailer(c, accent, shape):
    shadow(c, 10, 150)
    c.line([(130, 50), (154, 52)], fill=rgba(RIM), width=2.4)
    if shape == "tank":
        c.rect(10, 18, 134, 48, fill=rgba(BODY), radius=15)
        c.rect(10, 31, 134, 34, fill=rgba(accent))
    elif shape == "flat":
        c.rect(14, 42, 134, 48, fill=rgba(BODY))
        for x in range(18, 132, 12):
            c.rect(x, 34, x + 2, 42, fill=rgba(BODY))
        c.rect(14, 34, 134, 36, fill=rgba(accent))
    elif shape == "stairs":
        c.rect(20, 46, 130, 52, fill=rgba(BODY))
        steps = [(34 + i * 9, 46 - i * 5) for i in range(8)]
        c.polygon([(30, 46)] + steps + [(106, 6), (112, 6), (112, 46)], fill=rgba(BODY))
        c.line([(40, 40), (112, 4)], fill=rgba(accent), width=2)
    else:
        c.rect(10, 10, 134, 48, fill=rgba(BODY), radius=2)
        c.rect(10, 38, 134, 41, fill=rgba(accent))
        c.rect(14, 14, 16, 36, fill=rgba(mix(BODY, DARK, 0.15)))
    c.rect(122, 48, 126, 58, fill=rgba(DARK))
    for x in (28, 48):
        wheel(c, x, 9)


# --- remote-control models ----------------------------------------------------------------------

def draw_rc(c, accent, shape):
    """A small vehicle beside the transmitter that drives it."""
    from canvas import Canvas  # a nested canvas keeps the toy drawing at its own scale

    toy = Canvas((160, 74))
    if shape == "plane":
        draw_plane(toy, accent, "prop")
    elif shape == "heli":
        draw_helicopter(toy, accent)
    else:
        draw_car(toy, accent, "monster")
    small = toy.image.resize((toy.image.width * 6 // 10, toy.image.height * 6 // 10))
    c.image.alpha_composite(small, (2 * c.scale, round(24 * c.scale)))
    # Transmitter with two sticks and an antenna, and its signal.
    c.line([(134, 30), (150, 4)], fill=rgba(RIM), width=1.8)
    c.rect(116, 28, 154, 58, fill=rgba(BODY), radius=5)
    c.rect(120, 32, 150, 38, fill=rgba(accent), radius=1.5)
    for x in (126, 144):
        c.circle(x, 48, 5, fill=rgba(DARK))
        c.line([(x, 48), (x + 1, 43)], fill=rgba(RIM), width=2)
    for r in (8, 14):
        c.arc(108, 30, r, 200, 250, fill=rgba(accent), width=1.8)


# --- weapons and equipment ----------------------------------------------------------------------

def crosshair(c, accent):
    colour = rgba(accent, 120)
    c.circle(80, 36, 30, outline=colour, width=1.4)
    c.circle(80, 36, 18, outline=rgba(accent, 60), width=1)
    for a, b in (((80, 2), (80, 12)), ((80, 60), (80, 70)), ((46, 36), (56, 36)), ((104, 36), (114, 36))):
        c.line([a, b], fill=colour, width=1.4)


def draw_weapon(c, accent, shape):
    crosshair(c, accent)
    metal = rgba((206, 208, 216))
    grip = rgba((90, 72, 60))
    if shape == "pistol":
        c.rect(40, 18, 124, 32, fill=metal, radius=2)
        c.polygon([(46, 31), (72, 31), (66, 62), (42, 62), (39, 58)], fill=grip)
        c.arc(80, 32, 8, 0, 180, fill=metal, width=2.2)
        c.rect(46, 22, 116, 24.5, fill=rgba(accent))
        c.rect(116, 14, 120, 18, fill=metal)
    elif shape == "smg":
        c.polygon([(34, 26), (122, 26), (122, 36), (90, 36), (86, 40), (40, 38)], fill=metal)
        c.rect(122, 29, 136, 32, fill=metal)
        c.polygon([(78, 36), (90, 36), (92, 60), (80, 60)], fill=rgba(DARK))
        c.polygon([(50, 36), (62, 36), (58, 56), (46, 56)], fill=grip)
        c.rect(38, 28, 118, 29.5, fill=rgba(accent))
    elif shape in ("rifle", "shotgun", "sniper"):
        c.polygon([(10, 32), (20, 28), (44, 30), (60, 26), (118, 26), (118, 34), (62, 36), (56, 44), (48, 44),
                   (46, 36), (18, 42), (10, 42)], fill=grip if shape != "rifle" else metal)
        c.rect(116, 28, 154, 31.5, fill=metal)
        c.polygon([(70, 34), (82, 34), (86, 52), (76, 52)], fill=rgba(DARK) if shape == "rifle" else grip)
        if shape == "sniper":
            c.rect(70, 18, 104, 24, fill=rgba(DARK), radius=2)
            c.line([(78, 24), (78, 26)], fill=rgba(DARK), width=2)
            c.line([(96, 24), (96, 26)], fill=rgba(DARK), width=2)
        c.rect(60, 28, 114, 29.5, fill=rgba(accent))
    elif shape == "launcher":
        c.rect(14, 24, 146, 36, fill=metal, radius=3)
        c.rect(136, 22, 150, 38, fill=rgba(DARK), radius=2)
        c.rect(10, 22, 20, 38, fill=rgba(DARK), radius=2)
        c.polygon([(64, 36), (76, 36), (72, 54), (62, 54)], fill=grip)
        c.rect(82, 36, 90, 48, fill=rgba(DARK))
        c.rect(70, 16, 90, 24, fill=rgba(DARK), radius=1)
        c.rect(24, 28, 132, 30, fill=rgba(accent))
    elif shape == "stick":
        c.line([(28, 58), (132, 12)], fill=rgba((168, 124, 84)), width=6)
        c.line([(28, 58), (48, 49)], fill=rgba(DARK), width=6.4)
        c.line([(112, 21), (116, 19)], fill=rgba(accent), width=6.4)
    elif shape == "blade":
        c.polygon([(36, 52), (124, 14), (132, 12), (128, 18), (40, 56)], fill=metal)
        c.line([(26, 60), (40, 54)], fill=rgba(DARK), width=5)
        c.line([(34, 48), (44, 60)], fill=rgba(accent), width=3)
    elif shape == "grenade":
        c.ellipse(80, 42, 17, 20, fill=rgba((96, 112, 80)))
        for y in (34, 44):
            c.line([(64, y), (96, y)], fill=rgba(DARK), width=1.2)
        c.rect(72, 14, 88, 24, fill=metal, radius=2)
        c.circle(96, 18, 5, outline=metal, width=1.8)
        c.line([(88, 18), (100, 30)], fill=metal, width=2.4)
    elif shape == "bottle":
        c.polygon([(70, 28), (74, 20), (74, 8), (86, 8), (86, 20), (90, 28), (92, 62), (68, 62)], fill=metal)
        c.rect(68, 36, 92, 50, fill=rgba(accent), radius=1)
        c.rect(72, 4, 88, 9, fill=rgba(DARK), radius=1)
    elif shape == "goggles":
        for x in (62, 98):
            c.circle(x, 38, 14, fill=rgba(DARK))
            c.circle(x, 38, 10, fill=rgba(mix(accent, GLASS, 0.4)))
        c.rect(74, 34, 86, 40, fill=rgba(DARK))
        c.line([(36, 34), (48, 38)], fill=rgba(DARK), width=3)
        c.line([(112, 38), (124, 34)], fill=rgba(DARK), width=3)
    elif shape == "device":
        c.rect(48, 18, 112, 56, fill=metal, radius=6)
        c.circle(80, 38, 12, fill=rgba(DARK))
        c.circle(80, 38, 7, fill=rgba(GLASS))
        c.rect(94, 12, 106, 18, fill=rgba(DARK), radius=1)
        c.rect(54, 22, 64, 26, fill=rgba(accent), radius=1)
    elif shape == "pack":
        c.rect(56, 14, 104, 60, fill=rgba(mix(BODY, DARK, 0.2)), radius=8)
        c.rect(62, 22, 98, 30, fill=rgba(accent), radius=2)
        c.line([(66, 14), (72, 6), (88, 6), (94, 14)], fill=rgba(DARK), width=2.4)
        c.rect(64, 40, 96, 52, fill=rgba(DARK), radius=3)
    elif shape == "vest":
        c.polygon([(56, 14), (70, 14), (74, 22), (86, 22), (90, 14), (104, 14), (108, 30), (106, 62), (54, 62),
                   (52, 30)], fill=rgba((96, 104, 118)))
        c.rect(60, 40, 100, 44, fill=rgba(accent))
    elif shape == "knuckles":
        c.rect(40, 40, 120, 54, fill=metal, radius=6)
        for x in (50, 70, 90, 110):
            c.circle(x, 30, 10, outline=metal, width=5)
        c.rect(44, 46, 116, 48, fill=rgba(accent))
    elif shape == "flowers":
        for x, y in ((70, 18), (86, 14), (96, 26), (64, 30), (80, 28)):
            c.line([(x, y), (80, 60)], fill=rgba((96, 150, 90)), width=1.6)
            c.circle(x, y, 6, fill=rgba(accent))
            c.circle(x, y, 2.4, fill=rgba((255, 226, 140)))
    else:  # chainsaw
        c.rect(34, 26, 80, 50, fill=rgba(accent), radius=5)
        c.rect(78, 32, 146, 44, fill=metal, radius=6)
        c.line([(40, 22), (60, 22)], fill=rgba(DARK), width=3)
