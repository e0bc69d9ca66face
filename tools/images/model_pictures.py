"""The picture of one replaceable model: its kind as a silhouette over a dark
card tinted in the kind's colour, and its display name beneath."""
from PIL import Image, ImageDraw

import silhouettes as s
from canvas import (ASPHALT_0, ASPHALT_1, ASPHALT_2, PAPER, Canvas, draw_label_centered, font, mix,
                    radial_glow, rgba, rounded_mask, text_width, vertical_gradient)

SIZE = (160, 100)
NAME_BAND = 26

# Kind -> the colour that tints its card; all from the same sunset range.
KIND_COLOURS = {
    "car": (255, 128, 52), "van": (255, 178, 70), "truck": (240, 88, 70), "bike": (236, 80, 140),
    "bicycle": (140, 212, 112), "boat": (70, 190, 220), "plane": (118, 160, 255), "helicopter": (90, 214, 196),
    "train": (178, 122, 250), "trailer": (206, 176, 138), "rc": (236, 214, 76), "weapon": (230, 66, 72),
}

TAG_KINDS = {
    "vans": "van", "trucks": "truck", "buses": "truck", "bikes": "bike", "bicycles": "bicycle",
    "boats": "boat", "planes": "plane", "helicopters": "helicopter", "trains": "train",
    "trailers": "trailer", "rcmodels": "rc", "passenger": "car", "suvs": "car", "other": "car",
}

# Which drawing each model gets within its kind, by key; anything not named
# takes the kind's first shape.
SHAPES = {
    "car": {
        "sports": "banshee bullet cheetah comet infernus turismo super gt zr-350 jester flash uranus elegy "
                  "euros alpha phoenix hotknife windsor feltzer stallion hotring racer hotring racer a "
                  "hotring racer b stratum sultan club blista compact",
        "limo": "stretch",
        "suv": "huntley landstalker mesa patriot rancher rnchlure fbi rancher police ranger sandking "
               "yosemite",
        "pickup": "bobcat sadler sadlshit walton picador",
        "monster": "monster monster a monster b",
        "tank": "rhino",
        "tractor": "tractor combine harvester dozer mower sweeper",
        "cart": "kart caddy baggage handler tug forklift",
        "buggy": "bandito bf injection",
    },
    "truck": {
        "semi": "linerunner roadtrain",
        "tanker": "petrol",
        "mixer": "cement",
        "dumper": "dumper",
        "flat": "flatbed dft-30 towtruck packer",
        "bus": "bus coach",
        "ambulance": "ambulance",
        "fire": "firetruck firetruck la",
        "armour": "securicar enforcer swat",
        "monster": "dune",
    },
    "bike": {"sport": "fcr-900 nrg-500 pcj-600 bf-400 police bike", "scooter": "faggio pizzaboy", "quad": "quad"},
    "boat": {"sail": "marquis", "dinghy": "dinghy", "hover": "vortex",
             "cruiser": "tropic reefer launch coastguard predator"},
    "plane": {"jet": "at-400 andromada shamal hydra nevada", "biplane": "stuntplane crop duster", "float": "skimmer"},
    "helicopter": {"tandem": "cargobob"},
    "train": {"tram": "tram", "boxcar": "freibox", "flatcar": "freiflat"},
    "trailer": {"tank": "petro trailer", "flat": "farm trailer utility trailer", "stairs": "tugstair"},
    "rc": {"plane": "rc baron", "heli": "rc raider rc goblin", "cam": "rc cam"},
    "weapon": {
        "pistol": "9mm silenced 9mm desert eagle",
        "smg": "micro smg mp5 tec9",
        "shotgun": "shotgun sawnoff shotgun combat shotgun",
        "sniper": "sniper rifle rifle",
        "rifle": "ak47 m4",
        "launcher": "rocket launcher stinger flame thrower minigun missile",
        "stick": "baseball bat cane golf club night stick pool cue shovel dildo 1 dildo 2 vibrator 1 vibrator 2",
        "blade": "katana knife",
        "chainsaw": "chainsaw",
        "grenade": "grenade tear gas",
        "bottle": "molotov cocktail spraycan fire extinguisher flare",
        "goggles": "nv goggles thermal goggles",
        "device": "camera cell phone remote detonator",
        "pack": "jetpack parachute remote explosives box big box small",
        "vest": "armour",
        "knuckles": "brass knuckles",
        "flowers": "flowers",
    },
}

POLICE = {"police ls", "police lv", "police sf", "police ranger", "fbi rancher"}
TAXI = {"taxi", "cabbie"}


def _shape_index():
    index = {}
    for kind, shapes in SHAPES.items():
        for shape, keys in shapes.items():
            # Keys hold blanks, so match the longest names first.
            for key in _split_keys(keys):
                index[(kind, key)] = shape
    return index


def _split_keys(text):
    known = set(MODEL_KEYS)
    words = text.split()
    keys, i = [], 0
    while i < len(words):
        for length in (3, 2, 1):
            candidate = " ".join(words[i:i + length])
            if candidate in known:
                keys.append(candidate)
                i += length
                break
        else:
            raise ValueError(f"unknown model key near {' '.join(words[i:i + 3])!r}")
    return keys


MODEL_KEYS = []  # filled by the generator from the model table before the first picture


def picture_kind(row):
    if row["category"] == "weapons":
        return "weapon"
    return TAG_KINDS[row["tag"]]


def draw_silhouette(c, kind, shape, key, accent):
    if kind in ("car", "van"):
        special = {"tank": s.draw_tank, "tractor": s.draw_tractor, "cart": s.draw_cart, "buggy": s.draw_buggy}
        if shape in special:
            special[shape](c, accent)
        else:
            extra = "police" if key in POLICE else "taxi" if key in TAXI else None
            s.draw_car(c, accent, "van" if kind == "van" else shape or "sedan", extra)
    elif kind == "truck":
        if shape == "bus":
            s.draw_bus(c, accent)
        elif shape == "monster":
            s.draw_car(c, accent, "monster")
        elif shape in ("semi", "tanker", "mixer", "dumper", "flat"):
            s.draw_semi(c, accent, {"semi": None}.get(shape, shape))
        else:
            s.draw_box_truck(c, accent, shape)
    elif kind == "bike":
        s.draw_motorbike(c, accent, shape or "cruiser")
    elif kind == "bicycle":
        s.draw_bicycle(c, accent)
    elif kind == "boat":
        s.draw_boat(c, accent, shape or "speed")
    elif kind == "plane":
        s.draw_plane(c, accent, shape or "prop")
    elif kind == "helicopter":
        s.draw_helicopter(c, accent, shape or "single")
    elif kind == "train":
        s.draw_train(c, accent, shape or "loco")
    elif kind == "trailer":
        s.draw_trailer(c, accent, shape or "box")
    elif kind == "rc":
        s.draw_rc(c, accent, shape or "car")
    else:
        s.draw_weapon(c, accent, shape or "device")


def fit_name(name, width):
    """The largest face that fits name on one line, else two lines."""
    for size, condensed in ((13, False), (12, False), (12, True), (11, True)):
        face = font(size, condensed=condensed)
        if text_width(name, face) <= width:
            return [name], face
    face = font(11, condensed=True)
    words = name.split()
    best = None
    for cut in range(1, len(words)):
        lines = [" ".join(words[:cut]), " ".join(words[cut:])]
        widest = max(text_width(line, face) for line in lines)
        if best is None or widest < best[0]:
            best = (widest, lines)
    return best[1], font(10, condensed=True)


def model_picture(row, shape_index):
    kind = picture_kind(row)
    accent = KIND_COLOURS[kind]
    shape = shape_index.get((kind, row["key"]))
    width, height = SIZE

    card = vertical_gradient(SIZE, [(0, mix(ASPHALT_2, accent, 0.10)), (0.7, ASPHALT_1), (1, ASPHALT_0)])
    card.alpha_composite(radial_glow(SIZE, (80, 40), 46, accent, 70))

    art = Canvas((160, 74))
    draw_silhouette(art, kind, shape, row["key"], accent)
    card.alpha_composite(art.result(), (0, 0))

    band_top = height - NAME_BAND
    band = Image.new("RGBA", (width, NAME_BAND), rgba(ASPHALT_0, 225))
    card.alpha_composite(band, (0, band_top))
    ImageDraw.Draw(card).rectangle((0, band_top, width, band_top + 1), fill=rgba(accent))
    lines, face = fit_name(row["english_name"], width - 12)
    if len(lines) == 1:
        draw_label_centered(card, (0, band_top + 2, width, height), lines[0], face, PAPER, shadow=(0, 0, 0))
    else:
        half = (NAME_BAND - 2) / 2
        for i, line in enumerate(lines):
            top = band_top + 2 + i * half
            draw_label_centered(card, (0, top, width, top + half), line, face, PAPER, shadow=(0, 0, 0))

    card.putalpha(rounded_mask(SIZE, 6))
    return card
