#!/usr/bin/env python3
"""Writes standard_table.json, the standard pool table scene, from the dimensions below.

The scene file is the shipped data; this script only documents where its numbers come from and
rewrites it when a dimension changes (python3 make_standard_table.py > standard_table.json).
Nothing runs it at build or run time. Units: metres, kilograms, seconds; see ../README.md.
"""
import json
import math
import re
import sys

# Playing surface between the cushion noses (a 9-foot table).
LENGTH, WIDTH = 2.54, 1.27
HX, HZ = LENGTH / 2, WIDTH / 2
BALL_RADIUS = 0.028575  # 2 1/4 in ball
BALL_MASS = 0.17
# Pocket mouths measured between the cushion noses: across the diagonal for a corner pocket,
# along the rail for a side pocket.
CORNER_MOUTH, SIDE_MOUTH = 0.116, 0.130
# Jaws: the angle between the cushion face and the jaw face, and the jaw's length.
CORNER_JAW_DEG, CORNER_JAW_LEN = 142.0, 0.05
SIDE_JAW_DEG, SIDE_JAW_LEN = 104.0, 0.04
# Gap left between neighbouring balls of the rack, so that no two start overlapping.
RACK_GAP = 0.0001

CLOTH = {"dynamicFrictionCoefficient": 0.2, "rollingFrictionCoefficient": 0.01}
BALL = {
    "restitutionCoefficient": 0.95,
    "coefficientOfRestitutionPriority": 0,
    "dynamicFrictionCoefficient": 0.06,
    "dynamicFrictionPriority": 0,
    "useVelocityFriction": True,
    "frictionCoefficients": [0.00995, 0.108, 1.088],
    "rotationAroundYAxisDragDeceleration": 10,
    "applyThrow": True,
}
CUSHION = {
    "restitutionCoefficient": 0.75,
    "coefficientOfRestitutionPriority": 1,
    "dynamicFrictionCoefficient": 0.2,
    "dynamicFrictionPriority": 1,
    "useHeightOffsetInCollision": True,
    "heightOffsetRadiusFactor": 0.27,
}


def r6(v):
    v = round(v, 6)
    return 0.0 if v == 0 else v


def vec(x, z, y=0.0):
    return [r6(x), r6(y), r6(z)]


def jaw_end(end, back, outward, angle_deg, length):
    """The far end of a jaw that leaves the nose end `end` at `angle_deg` from the cushion face
    (whose direction back along the cushion is `back`), on the side of `outward`."""
    a = math.radians(angle_deg)
    for s in (1.0, -1.0):
        c, sn = math.cos(a), math.sin(a) * s
        d = (back[0] * c - back[1] * sn, back[0] * sn + back[1] * c)
        if d[0] * outward[0] + d[1] * outward[1] > 0:
            return (end[0] + d[0] * length, end[1] + d[1] * length)
    raise AssertionError("no outward jaw")


def line_object(name, p1, p2, origin, uses_normal=False, normal=None):
    line = {"point1": vec(p1[0] - origin[0], p1[1] - origin[1]), "point2": vec(p2[0] - origin[0], p2[1] - origin[1])}
    if uses_normal:
        line["usesNormal"] = True
        line["normal"] = vec(normal[0], normal[1])
    return {"name": name, "tag": "Cushion", "components": [{"type": "VQPLineCollider", "fields": {"line": line}}]}


DC = CORNER_MOUTH / math.sqrt(2)  # nose end to the corner, along each rail
DS = SIDE_MOUTH / 2  # nose end to the side pocket's centre


def rail_cushion(name, a, b, outward, jaw_a, jaw_b, composite):
    """A cushion whose nose runs from a to b, with a jaw at each end. jaw_* = (angle, length)."""
    mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    ax, az = b[0] - a[0], b[1] - a[1]
    ln = math.hypot(ax, az)
    along = (ax / ln, az / ln)
    ja = jaw_end(a, along, outward, *jaw_a)
    jb = jaw_end(b, (-along[0], -along[1]), outward, *jaw_b)
    inward = (-outward[0], -outward[1])
    if composite:
        # A chain: the segments are children at the cushion's own place; the chain is two-sided.
        children = [
            line_object("JawA", ja, a, mid),
            line_object("Nose", a, b, mid),
            line_object("JawB", b, jb, mid),
        ]
        comps = [{"type": "VQPCompositeLineCollider"}]
    else:
        # A one-sided nose (a ball moving back onto the table crosses it freely) with its two jaws
        # as line colliders of their own.
        nose = line_object("Nose", a, b, mid, True, inward)
        comps = nose["components"]
        children = [line_object("JawA", ja, a, mid), line_object("JawB", b, jb, mid)]
    return {
        "name": name,
        "tag": "Cushion",
        "transform": {"position": vec(mid[0], mid[1])},
        "components": comps,
        "children": children,
    }


def cushions():
    corner = (CORNER_JAW_DEG, CORNER_JAW_LEN)
    side = (SIDE_JAW_DEG, SIDE_JAW_LEN)
    return {
        "name": "Cushions",
        "children": [
            # Head (x < 0) and foot (x > 0) cushions: one-sided noses with separate jaws.
            rail_cushion("HeadCushion", (-HX, HZ - DC), (-HX, -HZ + DC), (-1, 0), corner, corner, False),
            rail_cushion("FootCushion", (HX, -HZ + DC), (HX, HZ - DC), (1, 0), corner, corner, False),
            # The four long cushions: chains of jaw, nose, jaw.
            rail_cushion("TopLeftCushion", (-HX + DC, HZ), (-DS, HZ), (0, 1), corner, side, True),
            rail_cushion("TopRightCushion", (DS, HZ), (HX - DC, HZ), (0, 1), side, corner, True),
            rail_cushion("BottomLeftCushion", (-HX + DC, -HZ), (-DS, -HZ), (0, -1), corner, side, True),
            rail_cushion("BottomRightCushion", (DS, -HZ), (HX - DC, -HZ), (0, -1), side, corner, True),
        ],
    }


def pocket(name, centre, radius, a, b):
    return {
        "name": name,
        "tag": "Pocket",
        "transform": {"position": vec(centre[0], centre[1])},
        "components": [
            {"type": "TablePocket", "fields": {"radius": r6(radius), "mouthA": [r6(a[0]), r6(a[1])], "mouthB": [r6(b[0]), r6(b[1])]}}
        ],
    }


def pockets():
    corner_r, side_r = 0.062, 0.066
    out = 0.022  # the corner holes sit behind the corner, the side holes behind the rail
    side_out = 0.034
    children = []
    for name, sx, sz in (("TopLeftPocket", -1, 1), ("TopRightPocket", 1, 1), ("BottomLeftPocket", -1, -1), ("BottomRightPocket", 1, -1)):
        children.append(
            pocket(name, (sx * (HX + out), sz * (HZ + out)), corner_r, (sx * (HX - DC), sz * HZ), (sx * HX, sz * (HZ - DC)))
        )
    for name, sz in (("TopSidePocket", 1), ("BottomSidePocket", -1)):
        children.append(pocket(name, (0.0, sz * (HZ + side_out)), side_r, (-DS, sz * HZ), (DS, sz * HZ)))
    return {"name": "Pockets", "children": children}


def ball(name, x, z):
    return {
        "name": name,
        "tag": "Ball",
        "transform": {"position": vec(x, z)},
        "components": [
            {"type": "VQPBody", "fields": {"body": {"type": "DynamicBody", "tag": name, "physicsDefinitions": BALL}}},
            {"type": "VQPSphereCollider", "fields": {"sphere": {"radius": BALL_RADIUS, "mass": BALL_MASS}}},
        ],
    }


def balls():
    # The usual eight-ball rack, apex on the foot spot, rows towards the foot cushion; each row
    # listed from -z to +z.
    rows = [[1], [9, 2], [10, 8, 3], [11, 7, 14, 4], [5, 13, 15, 6, 12]]
    d = 2 * BALL_RADIUS + RACK_GAP
    dx = d * math.sqrt(3) / 2
    foot_spot = HX / 2
    children = [ball("CueBall", -HX / 2, -0.15)]
    placed = {}
    for i, row in enumerate(rows):
        for j, n in enumerate(row):
            placed[n] = (foot_spot + i * dx, (j - i / 2) * d)
    for n in range(1, 16):
        children.append(ball("Ball%d" % n, *placed[n]))
    return {"name": "Balls", "children": children}


def scene():
    return {
        "name": "StandardTable",
        "objects": [
            {
                "name": "Table",
                "tag": "Table",
                "components": [
                    {
                        "type": "VQPWorld",
                        "fields": {
                            "startSymOnAwake": True,
                            "updateMode": "FixedStepUpdate",
                            "kxUpdateNumberPerSec": 120,
                            "defaultBodyDefinitions": CUSHION,
                            "physicWorld": {
                                "maxCollisionSubsteps": 32,
                                "minDistanceForContact": 0.001,
                                "resolverVersion": 0,
                                "worldConstants": {"gravity": [0, -9.81, 0], "floorPhysicsDefinitions": CLOTH},
                            },
                        },
                    },
                    {"type": "TableLayout", "fields": {"surfaceMin": [r6(-HX), r6(-HZ)], "surfaceMax": [r6(HX), r6(HZ)]}},
                ],
                "children": [cushions(), balls(), pockets()],
            }
        ],
    }


def dumps(value):
    """Indented JSON with arrays of numbers kept on one line."""
    text = json.dumps(value, indent=1)
    return re.sub(r"\[\s*([-0-9.e,\s]+?)\s*\]", lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text)


if __name__ == "__main__":
    sys.stdout.write(dumps(scene()) + "\n")
