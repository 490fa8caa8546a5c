#!/usr/bin/env python3
# Writes the built-in character content: assets/characters/character_controller.xml
# (the shared animation controller with its clips) and
# assets/characters/characters_system.xml (the characters scene: the seven
# playable models on the figure's skeleton, the parachute and friend tag, the
# characters manager and the audio manager). Run it after changing a model:
#     python3 tools/character_models.py
# The output is deterministic; the game reads only the XML.
import base64
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "characters")


def fmt(v):
    if isinstance(v, (list, tuple)):
        return " ".join(fmt(x) for x in v)
    if isinstance(v, float):
        s = ("%.4f" % v).rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s
    return str(v)


def png(width, height, pixels):
    """A tiny RGBA PNG from rows of (r, g, b, a) bytes, as base64."""
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    return base64.b64encode(data).decode()


def rgba(c, a=255):
    return tuple(int(round(x * 255)) for x in c) + (a,)


# --- the skeleton every model shares (the built-in figure's) -------------------------------

# Bone list order of every skinned piece: the index a <part bone=".."/> names.
BONES = ["pelvis", "chest", "head", "rarm", "larm", "rleg", "lleg"]


def skeleton(p, extra_spine1=False, head_children=""):
    """The figure's bones with their ragdoll bodies and hit boxes; ids prefixed by p."""
    spine1 = ""
    if extra_spine1:
        # The aim adjustments of this model land on a bone of their own that
        # carries nothing: their fixed part was made for another rig.
        spine1 = '\n          <object name="bb_male_Spine1" position="0 0.02 0"/>'
    return f'''
    <object id="{p}pelvis" name="pelvis" layer="Hitboxes" position="0 0.95 0">
      <Rigidbody mass="12" isKinematic="true"/>
      <BoxCollider size="0.32 0.2 0.2"/>
      <object name="Spine" layer="Hitboxes" position="0 0.1 0">
        <object id="{p}chest" name="spine_01" layer="Hitboxes" position="0 0.1 0">
          <Rigidbody mass="20" isKinematic="true"/>
          <CapsuleCollider center="0 0.15 0" radius="0.18" height="0.56"/>
          <CharacterJoint connectedBody="#{p}pelvis" axis="1 0 0" lowTwistLimit="-20" highTwistLimit="30"
                          swing1Limit="20" swing2Limit="20"/>{spine1}
          <object name="Neck" layer="Hitboxes" position="0 0.38 0">
            <object id="{p}head" name="Head" layer="Hitboxes" position="0 0.14 0">
              <Rigidbody mass="5" isKinematic="true"/>
              <SphereCollider radius="0.13"/>
              <CharacterJoint connectedBody="#{p}chest" axis="1 0 0" lowTwistLimit="-40" highTwistLimit="40"
                              swing1Limit="30" swing2Limit="30"/>
              <object name="jaw" position="0 -0.07 0.07"/>{head_children}
            </object>
          </object>
          <object id="{p}rarm" name="RightArm" layer="Hitboxes" position="0.25 0.32 0">
            <Rigidbody mass="4" isKinematic="true"/>
            <CapsuleCollider center="0 -0.3 0" radius="0.06" height="0.6"/>
            <CharacterJoint connectedBody="#{p}chest" axis="0 0 1" lowTwistLimit="-70" highTwistLimit="10"
                            swing1Limit="60" swing2Limit="30"/>
            <object name="bb_male_RightHand" position="0 -0.6 0" scale="0.01 0.01 0.01"/>
          </object>
          <object id="{p}larm" name="LeftArm" layer="Hitboxes" position="-0.25 0.32 0">
            <Rigidbody mass="4" isKinematic="true"/>
            <CapsuleCollider center="0 -0.3 0" radius="0.06" height="0.6"/>
            <CharacterJoint connectedBody="#{p}chest" axis="0 0 -1" lowTwistLimit="-70" highTwistLimit="10"
                            swing1Limit="60" swing2Limit="30"/>
            <object name="LeftHand" position="0 -0.64 0"/>
          </object>
        </object>
      </object>
      <object id="{p}rleg" name="RightLeg" layer="Hitboxes" position="0.1 -0.06 0">
        <Rigidbody mass="8" isKinematic="true"/>
        <CapsuleCollider center="0 -0.44 0" radius="0.08" height="0.88"/>
        <CharacterJoint connectedBody="#{p}pelvis" axis="1 0 0" lowTwistLimit="-90" highTwistLimit="20"
                        swing1Limit="30" swing2Limit="20"/>
      </object>
      <object id="{p}lleg" name="LeftLeg" layer="Hitboxes" position="-0.1 -0.06 0">
        <Rigidbody mass="8" isKinematic="true"/>
        <CapsuleCollider center="0 -0.44 0" radius="0.08" height="0.88"/>
        <CharacterJoint connectedBody="#{p}pelvis" axis="1 0 0" lowTwistLimit="-90" highTwistLimit="20"
                        swing1Limit="30" swing2Limit="20"/>
      </object>
    </object>
    <object name="Miotla" active="false" position="0 0.55 -0.15" rotation="-60 0 0">
      <object name="BroomMesh" scale="0.05 1.3 0.05">
        <SkinnedMeshRenderer mesh="Cube" materials="FigureBroom"/>
      </object>
    </object>'''


def bone_refs(p):
    return " ".join(f"#{p}{b}" for b in BONES)


# --- meshes from primitives ------------------------------------------------------------------


def part(shape, bone, center, size, sub=0, rotation=None):
    """A primitive of a given size (metres) at a point in its bone's space."""
    sx, sy, sz = size
    if shape in ("Cylinder", "Capsule"):
        sy = sy / 2.0  # those primitives are 2 m tall
    rot = f' rotation="{fmt(rotation)}"' if rotation else ""
    sub_attr = f' submesh="{sub}"' if sub else ""
    return (f'  <part shape="{shape}" bone="{BONES.index(bone)}" position="{fmt(center)}"'
            f' scale="{fmt((sx, sy, sz))}"{rot}{sub_attr}/>')


def mesh(name, parts):
    return f'<mesh name="{name}">\n' + "\n".join("  " + x for x in parts) + "\n</mesh>"


# Where the figure's pieces sit, in their bones' space.
TORSO = ((0, 0.15, 0), (0.36, 0.56, 0.24))
NECK = ((0, 0.37, 0), (0.1, 0.1, 0.1))
ARM = lambda lo, hi: ((0, -(lo + hi) / 2.0, 0), hi - lo)  # noqa: E731
HAND = ((0, -0.64, 0), (0.09, 0.09, 0.09))
LEG = lambda lo, hi: ((0, -(lo + hi) / 2.0, 0), hi - lo)  # noqa: E731
FOOT = ((0, -0.86, 0.05), (0.12, 0.06, 0.22))
PELVIS = ((0, -0.02, 0), (0.3, 0.18, 0.2))


def limb(shape, bone, span, width, hand=False):
    c, length = (ARM if bone in ("rarm", "larm") else LEG)(*span)
    return part(shape, bone, c, (width, length, width))


def both(fn):
    return fn("r") + fn("l")


def clothed_meshes(key, high):
    """Body, head and garment meshes of a clothed model; high or low detail."""
    rnd = "Capsule" if high else "Cube"
    cyl = "Cylinder" if high else "Cube"
    ball = "Sphere" if high else "Cube"
    sfx = "High" if high else "Low"
    m = {}
    hands = [part(rnd, "rarm", *HAND), part(rnd, "larm", *HAND)]
    neck = [part(cyl, "chest", *NECK)]
    feet = [part(rnd, "rleg", *FOOT), part(rnd, "lleg", *FOOT)]
    m["TorsoBare"] = ([part(rnd, "chest", *TORSO)] + neck + hands +
                      [limb(cyl, b + "arm", (0, 0.56), 0.1) for b in "rl"])
    m["TorsoShort"] = neck + hands + [limb(cyl, b + "arm", (0.28, 0.57), 0.095) for b in "rl"]
    m["TorsoLong"] = neck + hands
    m["LegsBare"] = feet + [limb(cyl, b + "leg", (0.0, 0.88), 0.14) for b in "rl"]
    m["LegsShort"] = feet + [limb(cyl, b + "leg", (0.42, 0.88), 0.135) for b in "rl"]
    m["LegsLong"] = feet
    m["Underwear"] = [part("Cube", "pelvis", (0, -0.03, 0), (0.32, 0.16, 0.22))]
    shirt = part(rnd, "chest", (0, 0.15, 0), (0.39, 0.6, 0.27))
    m["ShirtShort"] = [shirt] + [limb(cyl, b + "arm", (0, 0.26), 0.125) for b in "rl"]
    m["ShirtLong"] = [shirt] + [limb(cyl, b + "arm", (0, 0.55), 0.12) for b in "rl"]
    hips = part("Cube", "pelvis", (0, -0.02, 0), (0.33, 0.2, 0.23))
    m["Shorts"] = [hips] + [limb(cyl, b + "leg", (0, 0.42), 0.16) for b in "rl"]
    m["Trousers"] = [hips] + [limb(cyl, b + "leg", (0, 0.84), 0.155) for b in "rl"]
    m["SwimPants"] = [part("Cube", "pelvis", (0, -0.03, 0), (0.335, 0.17, 0.235))]
    shoe = lambda b: part(rnd, b, (0, -0.86, 0.05), (0.14, 0.08, 0.25))  # noqa: E731
    m["Sneakers"] = [shoe("rleg"), shoe("lleg")]
    m["Boots"] = [shoe("rleg"), shoe("lleg")] + [limb(cyl, b + "leg", (0.66, 0.86), 0.165) for b in "rl"]
    m["Head"] = [part(ball, "head", (0, 0, 0), (0.26, 0.26, 0.26)),
                 part("Cube", "head", (0, -0.01, 0.13), (0.04, 0.05, 0.04))]
    return {f"{key}_{n}{sfx}": parts for n, parts in m.items()}


# --- materials and textures ----------------------------------------------------------------------

PALETTE = [("texRed", (0.85, 0.12, 0.1)), ("texBlue", (0.12, 0.3, 0.85)), ("texZombie", (0.35, 0.55, 0.3)),
           ("texYellow", (0.95, 0.85, 0.15)), ("texBlack", (0.1, 0.1, 0.1)), ("texOrange", (0.95, 0.5, 0.1)),
           ("texGreen", (0.2, 0.7, 0.25)), ("texViolet", (0.55, 0.25, 0.75)), ("texBrown", (0.45, 0.3, 0.15)),
           ("texGray", (0.5, 0.5, 0.5)), ("texDefault", (1.0, 1.0, 1.0))]


def striped(a, b):
    return png(4, 4, [[rgba(a if y % 2 == 0 else b)] * 4 for y in range(4)])


def speckled(base, spot):
    return png(4, 4, [[rgba(spot if (x + 2 * y) % 5 == 0 else base) for x in range(4)] for y in range(4)])


def textures():
    out = []
    for name, c in PALETTE:
        out.append(f'<texture name="Skin_{name}" width="4" height="4" fill="{fmt(c)} 1" filter="Point"/>')
    out.append(f'<texture name="SkinNormal" width="4" height="4" fill="1 1 1 1" filter="Point"/>')
    out.append(f'<texture name="SkinZombie" png="{speckled((0.55, 0.8, 0.5), (0.4, 0.55, 0.3))}" filter="Point"/>')
    out.append(f'<texture name="EyeTex" png="{png(4, 4, [[rgba((0.1, 0.1, 0.1)) if 1 <= x <= 2 and 1 <= y <= 2 else rgba((1, 1, 1)) for x in range(4)] for y in range(4)])}" filter="Point"/>')
    out.append(f'<texture name="Stripes" png="{striped((0.95, 0.95, 0.95), (0.15, 0.2, 0.55))}" filter="Point"/>')
    out.append(f'<texture name="Denim" png="{speckled((0.2, 0.3, 0.55), (0.3, 0.4, 0.65))}" filter="Point"/>')
    return out


def materials():
    return [
        '<material name="ClothBase" shader="Standard" color="1 1 1 1"/>',
        '<material name="SkinBase" shader="Standard" color="1 1 1 1"/>',
        '<material name="Underwear" shader="Standard" color="0.9 0.9 0.95 1"/>',
        '<material name="Eye" shader="Standard" color="1 1 1 1"/>',
        '<material name="FigureBroom" shader="Standard" color="0.45 0.3 0.15 1"/>',
        '<material name="FigureTag" shader="Unlit/Color" color="0.2 0.9 0.3 1"/>',
        '<material name="Canopy" shader="Standard" color="0.9 0.35 0.15 1"/>',
        '<material name="Strings" shader="Standard" color="0.85 0.85 0.8 1"/>',
        '<material name="ChangableClearColor_Hat" shader="Standard" color="1 1 1 1"/>',
        '<material name="ChangableClearColorGlass" shader="Standard" color="0.6 0.8 1 0.45" renderQueue="3000"/>',
        '<material name="GlassesFrame" shader="Standard" color="0.1 0.1 0.1 1"/>',
    ]


# --- clothed models -------------------------------------------------------------------------------

CLOTHED = [
    dict(type="BopBop", key="bopbop", hair=(0.25, 0.15, 0.08), style="short", extra_spine1=True),
    dict(type="Gorunda", key="gorunda", hair=(0.08, 0.08, 0.08), style="mohawk"),
    dict(type="Fimbolo", key="fimbolo", hair=(0.85, 0.7, 0.3), style="bowl"),
    dict(type="Velisa", key="velisa", hair=(0.55, 0.2, 0.1), style="long"),
]

# Garments: (piece, cloth type, covering, variations (name, description, texture, colours, price)).
GARMENTS = [
    ("ShirtShort", "Shirt", "Short", [("T-shirt", "A plain tee in any colour", "-", True, 100),
                                       ("Striped tee", "Blue stripes on white", "Stripes", False, 150)]),
    ("ShirtLong", "Shirt", "Long", [("Sweater", "Warm and long-sleeved", "-", True, 150),
                                     ("Hoodie", "For cold evenings", "-", True, 200)]),
    ("Shorts", "Legs", "Short", [("Shorts", "Knee-length shorts", "-", True, 100),
                                  ("Cargo shorts", "With big pockets", "-", True, 150)]),
    ("Trousers", "Legs", "Long", [("Jeans", "Washed denim", "Denim", False, 150),
                                   ("Trousers", "Plain long trousers", "-", True, 150)]),
    ("Sneakers", "Shoes", "Short", [("Sneakers", "Light running shoes", "-", True, 100),
                                     ("Sandals", "For the beach", "-", True, 50)]),
    ("Boots", "Shoes", "Long", [("Boots", "High leather boots", "-", True, 200)]),
    ("SwimPants", "Pants", "Short", [("Swim pants", "For the sea", "-", True, 50)]),
]


def hair(style, p):
    parts = {
        "short": [((0, 0.07, -0.01), (0.27, 0.12, 0.27))],
        "mohawk": [((0, 0.14, -0.01), (0.05, 0.08, 0.26))],
        "bowl": [((0, 0.06, -0.01), (0.285, 0.16, 0.285))],
        "long": [((0, 0.07, -0.02), (0.28, 0.13, 0.28)), ((0, -0.06, -0.1), (0.26, 0.26, 0.08))],
    }[style]
    out = ""
    for i, (c, s) in enumerate(parts):
        out += f'''
              <object name="Hair{i}" position="{fmt(c)}" scale="{fmt(s)}">
                <MeshFilter mesh="Cube"/>
                <MeshRenderer materials="Hair_{p}"/>
              </object>'''
    return out


def head_extras(key):
    eyes = "".join(f'''
              <object name="Eye_{side}" position="{x} 0.03 0.115" scale="0.05 0.05 0.03">
                <MeshFilter mesh="Sphere"/>
                <MeshRenderer materials="Eye"/>
              </object>''' for side, x in (("R", "0.055"), ("L", "-0.055")))
    addons = f'''
              <object id="{key}_cap" name="Cap" active="false" position="0 0.1 0.01">
                <object name="CapTop" scale="0.29 0.1 0.29"><MeshFilter mesh="Sphere"/><MeshRenderer materials="ChangableClearColor_Hat"/></object>
                <object name="CapVisor" position="0 -0.01 0.16" scale="0.2 0.02 0.12"><MeshFilter mesh="Cube"/><MeshRenderer materials="ChangableClearColor_Hat"/></object>
              </object>
              <object id="{key}_tophat" name="TopHat" active="false" position="0 0.16 0">
                <object name="Crown" position="0 0.08 0" scale="0.2 0.1 0.2"><MeshFilter mesh="Cylinder"/><MeshRenderer materials="ChangableClearColor_Hat"/></object>
                <object name="Brim" scale="0.34 0.01 0.34"><MeshFilter mesh="Cylinder"/><MeshRenderer materials="ChangableClearColor_Hat"/></object>
              </object>
              <object id="{key}_round" name="RoundGlasses" active="false" position="0 0.03 0.135">
                <object name="LensR" position="0.055 0 0" rotation="90 0 0" scale="0.06 0.005 0.06"><MeshFilter mesh="Cylinder"/><MeshRenderer materials="ChangableClearColorGlass"/></object>
                <object name="LensL" position="-0.055 0 0" rotation="90 0 0" scale="0.06 0.005 0.06"><MeshFilter mesh="Cylinder"/><MeshRenderer materials="ChangableClearColorGlass"/></object>
              </object>
              <object id="{key}_shades" name="Shades" active="false" position="0 0.03 0.135">
                <object name="Bar" scale="0.22 0.05 0.01"><MeshFilter mesh="Cube"/><MeshRenderer materials="ChangableClearColorGlass"/></object>
              </object>'''
    return eyes + addons


def clothed_template(m):
    key = m["key"]
    refs = bone_refs(key + "_")
    objs = []

    def skinned(name, mesh_name, material, active=False, obj_id=None):
        a = "" if active else ' active="false"'
        i = f' id="{obj_id}"' if obj_id else ""
        objs.append(f'''    <object{i} name="{name}"{a}>
      <SkinnedMeshRenderer mesh="{mesh_name}" bones="{refs}" rootBone="#{key}" localBounds="0 0.9 0 0.6 1 0.5" materials="{material}"/>
    </object>''')

    # Body and head meshes: both detail levels for each covering.
    body = []
    for piece, kind in (("TorsoBare", "torso None"), ("TorsoShort", "torso Short"), ("TorsoLong", "torso Long"),
                        ("LegsBare", "legs None"), ("LegsShort", "legs Short"), ("LegsLong", "legs Long"),
                        ("Head", "head -")):
        for lvl in ("High", "Low"):
            skinned(f"{piece}_{lvl}", f"{key}_{piece}{lvl}", "SkinBase", obj_id=f"{key}_{piece}{lvl}")
        body.append((kind, f"#{key}_{piece}High #{key}_{piece}Low"))
    objs.append(f'''    <object name="underwear_tighty">
      <SkinnedMeshRenderer mesh="{key}_UnderwearHigh" bones="{refs}" rootBone="#{key}" localBounds="0 0.9 0 0.6 1 0.5" materials="Underwear"/>
    </object>''')
    submeshes, variations = [], []
    for piece, ctype, sleeve, vars_ in GARMENTS:
        for lvl in ("High", "Low"):
            skinned(f"{piece}_{lvl}", f"{key}_{piece}{lvl}", "ClothBase", obj_id=f"{key}_{piece}{lvl}")
        submeshes.append(f"{piece} {ctype} {sleeve} #{key}_{piece}High #{key}_{piece}Low")
        for (name, desc, tex, colours, price) in vars_:
            variations.append(f"{piece};{name};{desc};{tex};{'true' if colours else 'false'};{price}")
    torso = " | ".join(f"{k.split()[1]} {r}" for k, r in body if k.startswith("torso"))
    legs = " | ".join(f"{k.split()[1]} {r}" for k, r in body if k.startswith("legs"))
    head = " | ".join(r for k, r in body if k.startswith("head"))
    skins = " ".join(f'{n}="Skin_{n}"' for n, _ in PALETTE)
    cats = (f"Hats: None -, Cap #{key}_cap, Top hat #{key}_tophat | "
            f"Glasses: None -, Round glasses #{key}_round, Shades #{key}_shades")
    head_children = hair(m["style"], key) + head_extras(key)
    return f'''  <template id="{key}" name="{m["type"]}" layer="Character">
    <Animator avatar="FigureAvatar"/>
    <CharacterTypeInfo type="{m["type"]}"/>
    <CharacterDisplayName displayName="{m["type"]}"/>
    <CapsuleCollider isTrigger="true" center="0 0.85 0" height="1.65" radius="0.3"/>
    <CharacterClothes eyesTex="EyeTex"
        submeshes="{" | ".join(submeshes)}"
        variations="{" | ".join(variations)}"
        torsomeshes="{torso}" legsmeshes="{legs}" headmeshes="{head}"/>
    <CharacterFullBodySkins {skins}/>
    <CharacterAddons cats="{cats}"/>
{skeleton(key + "_", m.get("extra_spine1", False), head_children)}
{chr(10).join(objs)}
  </template>'''


# --- blocky models ---------------------------------------------------------------------------------

BLOCKY = [
    dict(type="BlockyBopo", key="bopo", shirt=(0.9, 0.5, 0.2), pants=(0.25, 0.3, 0.5), extra=(0.2, 0.2, 0.25)),
    dict(type="BlockyFimbolo", key="fimb", shirt=(0.3, 0.7, 0.4), pants=(0.4, 0.3, 0.2), extra=(0.8, 0.1, 0.1)),
    dict(type="BlockyKaima", key="kaima", shirt=(0.75, 0.3, 0.6), pants=(0.15, 0.15, 0.2), extra=(0.95, 0.85, 0.2)),
]


def blocky_mesh(key, variant):
    """Sub-meshes: 0 skin (head, hands), 1 shirt, 2 trousers and shoes, 3 the variant's extra."""
    P = []
    P.append(part("Cube", "head", (0, 0.02, 0), (0.3, 0.3, 0.3), 0))
    P += [part("Cube", b, *HAND, 0) for b in ("rarm", "larm")]
    P.append(part("Cube", "chest", (0, 0.15, 0), (0.4, 0.54, 0.24), 1))
    P += [part("Cube", b, (0, -0.28, 0), (0.12, 0.56, 0.12), 1) for b in ("rarm", "larm")]
    P.append(part("Cube", "pelvis", (0, -0.02, 0), (0.34, 0.2, 0.24), 2))
    P += [part("Cube", b, (0, -0.44, 0), (0.16, 0.88, 0.16), 2) for b in ("rleg", "lleg")]
    P += [part("Cube", b, *FOOT, 2) for b in ("rleg", "lleg")]
    if variant == "A":
        P.append(part("Cube", "head", (0, 0.19, 0), (0.32, 0.06, 0.32), 3))      # flat cap
    elif variant == "B":
        P.append(part("Cube", "chest", (0, 0.18, -0.18), (0.3, 0.36, 0.14), 3))  # backpack
    else:
        P.append(part("Cube", "head", (0, 0.25, 0), (0.18, 0.18, 0.18), 3))      # top knot
        P.append(part("Cube", "chest", (0, 0.44, 0), (0.42, 0.06, 0.26), 3))     # scarf
    return f"{key}_Block{variant}", P


def blocky_template(m):
    key = m["key"]
    refs = bone_refs(key + "_")
    subs = []
    for v in "ABC":
        subs.append(f'''    <object id="{key}_{v}" name="{m["type"]}_{v}" active="false">
      <SkinnedMeshRenderer mesh="{key}_Block{v}" bones="{refs}" rootBone="#{key}" localBounds="0 0.9 0 0.6 1 0.5"
          materials="{key}_Skin|{key}_Shirt|{key}_Pants|{key}_Extra{v}"/>
    </object>''')
    zombies = "|".join(f"{key}_{n}Tex_Zombie_Skin" for n in ("Skin", "Shirt", "Pants"))
    return f'''  <template id="{key}" name="{m["type"]}" layer="Character">
    <Animator avatar="FigureAvatar"/>
    <CharacterTypeInfo type="{m["type"]}"/>
    <CharacterDisplayName displayName="{m["type"]}"/>
    <CapsuleCollider isTrigger="true" center="0 0.85 0" height="1.65" radius="0.3"/>
    <BlockyCharacter skins="{" ".join(f"#{key}_{v}" for v in "ABC")}" zombieTextures="{zombies}"/>
{skeleton(key + "_")}
{chr(10).join(subs)}
  </template>'''


def blocky_assets(m):
    key = m["key"]
    out = []
    for n, c in (("Skin", (1, 1, 1)), ("Shirt", m["shirt"]), ("Pants", m["pants"])):
        out.append(f'<texture name="{key}_{n}Tex" width="4" height="4" fill="{fmt(c)} 1" filter="Point"/>')
        z = tuple(0.5 * x + 0.5 * y for x, y in zip(c, (0.45, 0.7, 0.4)))
        out.append(f'<texture name="{key}_{n}Tex_Zombie_Skin" png="{speckled(z, (0.3, 0.45, 0.25))}" filter="Point"/>')
        out.append(f'<material name="{key}_{n}" shader="Standard" color="1 1 1 1" texture="{key}_{n}Tex"/>')
    for v in "ABC":
        out.append(f'<material name="{key}_Extra{v}" shader="Standard" color="{fmt(m["extra"])} 1"/>')
    return out


# --- shared templates --------------------------------------------------------------------------------


def shared_templates():
    strings = "".join(f'''
    <object name="String{i}" position="{x} -1.5 {z}" rotation="{rx} 0 {rz}" scale="0.01 1.55 0.01">
      <MeshFilter mesh="Cylinder"/>
      <MeshRenderer materials="Strings"/>
    </object>''' for i, (x, z, rx, rz) in enumerate(((0.9, 0.6, -20, -30), (-0.9, 0.6, -20, 30),
                                                        (0.9, -0.6, 20, -30), (-0.9, -0.6, 20, 30))))
    return f'''  <template id="chute" name="Parachute">
    <object name="Canopy" scale="3 0.8 2.4">
      <MeshFilter mesh="Sphere"/>
      <MeshRenderer materials="Canopy"/>
    </object>{strings}
  </template>

  <template id="tag" name="FriendlyTag">
    <FriendlyTag/>
    <object name="TagMesh" scale="0.3 0.3 0.3">
      <MeshFilter mesh="Sphere"/>
      <MeshRenderer materials="FigureTag"/>
    </object>
  </template>

  <template id="audioSrc" name="CharacterAudioSource">
    <AudioSource playOnAwake="false" spatialBlend="1" maxDistance="80" rolloffMode="Linear"/>
  </template>'''


def characters_system():
    meshes, assets = [], []
    for m in CLOTHED:
        for high in (True, False):
            for name, parts in clothed_meshes(m["key"], high).items():
                meshes.append(mesh(name, parts))
        assets.append(f'<material name="Hair_{m["key"]}" shader="Standard" color="{fmt(m["hair"])} 1"/>')
    for m in BLOCKY:
        for v in "ABC":
            meshes.append(mesh(*blocky_mesh(m["key"], v)))
        assets += blocky_assets(m)
    # Slot 4 is where a type without a template of its own falls back to: the default model.
    order = ["gorunda", "fimbolo", "velisa", "bopo", "bopbop", "fimb", "kaima"]
    body = [f'''<?xml version="1.0" encoding="utf-8"?>
<!-- Written by tools/character_models.py; edit that and run it again.
     The characters scene: the seven playable models on the built-in figure's
     skeleton (bones, kinematic ragdoll bodies with hit boxes and joints, the
     hidden broom "Miotla", the run-over trigger), the parachute and friend-tag
     templates, the characters manager and the audio manager.
     BopBop, Gorunda, Fimbolo and Velisa wear layered clothes: shirt, legs and
     shoe pieces in short and long coverings with high and low detail objects,
     skin meshes for every covering, a head, "underwear_tighty", the eyes
     "Eye_R" and "Eye_L", full-body skin textures, and the add-on categories
     hats and glasses under the head bone. The blocky models show one of three
     sub-models, with "Skin" materials and "_Zombie_Skin" textures.
     Every skinned piece is built from primitives on the bones
     {", ".join(BONES)} (the order of its bone list). -->
<scene version="1">
  <avatar name="FigureAvatar">
    <bone human="Hips" object="pelvis"/>
    <bone human="Spine" object="Spine"/>
    <bone human="Chest" object="spine_01"/>
    <bone human="Neck" object="Neck"/>
    <bone human="Head" object="Head"/>
    <bone human="Jaw" object="jaw"/>
    <bone human="RightUpperArm" object="RightArm"/>
    <bone human="RightHand" object="bb_male_RightHand"/>
    <bone human="LeftUpperArm" object="LeftArm"/>
    <bone human="LeftHand" object="LeftHand"/>
    <bone human="RightUpperLeg" object="RightLeg"/>
    <bone human="LeftUpperLeg" object="LeftLeg"/>
  </avatar>''']
    body += ["  " + x for x in textures() + materials() + assets]
    body += ["  " + line for x in meshes for line in x.split("\n")]
    body.append("")
    body += [clothed_template(m) for m in CLOTHED]
    body += [blocky_template(m) for m in BLOCKY]
    body.append(shared_templates())
    body.append(f'''
  <object name="CharactersManager">
    <CharactersManager characters="{" ".join("#" + k for k in order)}" animCtrl="CharacterController"
        baseClothMat="ClothBase" skinTextures="SkinNormal|SkinZombie" pfb_chute="#chute" pfb_tag="#tag"/>
  </object>
  <object name="AudioManager">
    <AudioManager chrAudioSrcTemplate="#audioSrc"/>
  </object>
</scene>''')
    return "\n".join(body) + "\n"


# --- the animation controller ---------------------------------------------------------------------

BODY_BOOLS = ["bUnarmedIdle", "bUnarmedCrouchIdle", "bUnarmedRunForward", "bInAir", "bCrouchWalkForward",
              "bPistolStrafeRight", "bPistolStrafeLeft", "bCrouchStrafeLeft", "bCrouchStrafeRight", "bSprintForward",
              "bSittingIdle", "bBurning", "bSwimming", "bDance1", "bDance2", "bDance3", "bClimbLadder", "bDance"]
TORSO_BOOLS = ["bTorsoPistolAim", "bTorsoRifleAim", "bTorsoRifleIdle", "bTorsoPistolIdle", "bTorsoUnarmed",
               "bTorsoRifleReload", "bTorsoRifleRaiseFromShoulderToLower", "bTorsoRiflePutBackToShoulderFromLower",
               "bTorsoPistolReload", "bTorsoThrow", "bTorsoMeleePunch", "bTorsoMeleePunchMirrored",
               "bTorsoUnarmedRunForward", "bTorsoScaryWalk", "bFishingThrow", "bTorchLeft", "bTorsoProneShoot"]


def curve(bone, times, rotations=None, positions=None):
    attrs = f'bone="{bone}" times="{fmt(times)}"'
    if rotations:
        attrs += f' rotations="{"  ".join(fmt(r) for r in rotations)}"'
    if positions:
        attrs += f' positions="{"  ".join(fmt(p) for p in positions)}"'
    return f"<curve {attrs}/>"


def swing(bone, length, amount, axis=0, phase=0, base=0):
    """A limb swinging about one axis over a loop: base, +amount, base, -amount, base."""
    t = [0, length / 4, length / 2, 3 * length / 4, length]
    seq = [0, amount, 0, -amount, 0]
    if phase:
        seq = [0, -amount, 0, amount, 0]
    rot = []
    for s in seq:
        r = [0, 0, 0]
        r[axis] = base + s
        rot.append(r)
    return curve(bone, t, rot)


def hold(bone, length, rot):
    return curve(bone, [0, length], [rot, rot])


def crouch(length):
    return [curve("pelvis", [0, length], positions=[(0, -0.3, 0)] * 2), hold("RightLeg", length, (-55, 0, 0)),
            hold("LeftLeg", length, (-55, 0, 0)), hold("Spine", length, (25, 0, 0))]


def run(length, legs, arms, bob=0.04):
    return [swing("RightLeg", length, legs), swing("LeftLeg", length, legs, phase=1),
            swing("RightArm", length, arms, phase=1), swing("LeftArm", length, arms),
            curve("pelvis", [0, length / 4, length / 2, 3 * length / 4, length],
                  positions=[(0, 0, 0), (0, bob, 0), (0, 0, 0), (0, bob, 0), (0, 0, 0)]),
            hold("Spine", length, (8, 0, 0))]


def strafe(length, sign):
    return [swing("RightLeg", length, 20, axis=2), swing("LeftLeg", length, 20, axis=2, phase=1),
            hold("Spine", length, (0, 10 * sign, 0))]


def dance(length, style):
    t = [0, length / 4, length / 2, 3 * length / 4, length]
    if style == 0:  # arms overhead, swaying
        return [curve("RightArm", t, [(0, 0, 150), (0, 0, 165), (0, 0, 150), (0, 0, 135), (0, 0, 150)]),
                curve("LeftArm", t, [(0, 0, -150), (0, 0, -135), (0, 0, -150), (0, 0, -165), (0, 0, -150)]),
                curve("pelvis", t, positions=[(0, 0, 0), (0.06, -0.03, 0), (0, 0, 0), (-0.06, -0.03, 0), (0, 0, 0)]),
                curve("Spine", t, [(0, 0, 0), (0, 0, 8), (0, 0, 0), (0, 0, -8), (0, 0, 0)])]
    if style == 1:  # the twist
        return [curve("Spine", t, [(0, 0, 0), (0, 30, 0), (0, 0, 0), (0, -30, 0), (0, 0, 0)]),
                curve("RightArm", t, [(-60, 0, 40)] * 5), curve("LeftArm", t, [(-60, 0, -40)] * 5),
                curve("pelvis", t, positions=[(0, 0, 0), (0, -0.08, 0), (0, 0, 0), (0, -0.08, 0), (0, 0, 0)])]
    if style == 2:  # waving one arm
        return [curve("RightArm", t, [(0, 0, 140), (0, 0, 170), (0, 0, 140), (0, 0, 170), (0, 0, 140)]),
                swing("LeftArm", length, 15, axis=2, base=-10), swing("Head", length, 10, axis=2)]
    # the party dance of the garage figure: arms pumping, knees bouncing, head nodding
    return [curve("RightArm", t, [(-20, 0, 120), (-10, 0, 160), (-20, 0, 120), (-30, 0, 90), (-20, 0, 120)]),
            curve("LeftArm", t, [(-30, 0, -90), (-20, 0, -120), (-10, 0, -160), (-20, 0, -120), (-30, 0, -90)]),
            curve("pelvis", t, positions=[(0, 0, 0), (0.05, -0.07, 0), (0, 0, 0), (-0.05, -0.07, 0), (0, 0, 0)]),
            curve("RightLeg", t, [(0, 0, 0), (-15, 0, 0), (0, 0, 0), (-5, 0, 0), (0, 0, 0)]),
            curve("LeftLeg", t, [(0, 0, 0), (-5, 0, 0), (0, 0, 0), (-15, 0, 0), (0, 0, 0)]),
            curve("Spine", t, [(0, 0, 0), (5, 0, 10), (0, 0, 0), (5, 0, -10), (0, 0, 0)]),
            curve("Head", t, [(0, 0, 0), (15, 0, 0), (0, 0, 0), (15, 0, 0), (0, 0, 0)])]


def arms(length, right, left, times=None):
    t = times or [0, length]
    out = []
    if right:
        out.append(curve("RightArm", t, right))
    if left:
        out.append(curve("LeftArm", t, left))
    return out


AIM_R, AIM_L = (-85, 0, -10), (-80, 0, 25)
PISTOL_R = (-88, 0, 5)

# (state, bool, length, loop, curves)
BODY_STATES = [
    ("Idle_Unarmed", "bUnarmedIdle", 2.0, True, [swing("Spine", 2.0, 2), swing("RightArm", 2.0, 3, axis=2, base=4),
                                                  swing("LeftArm", 2.0, 3, axis=2, base=-4)]),
    ("Crouch_Idle", "bUnarmedCrouchIdle", 1.5, True, crouch(1.5)),
    ("Run_Forward", "bUnarmedRunForward", 0.7, True, run(0.7, 35, 30)),
    ("InAir", "bInAir", 1.0, True, [hold("RightLeg", 1, (-25, 0, 0)), hold("LeftLeg", 1, (-10, 0, 0)),
                                    hold("RightArm", 1, (0, 0, 40)), hold("LeftArm", 1, (0, 0, -40))]),
    ("Crouch_Walk_Forward", "bCrouchWalkForward", 1.0, True,
     [c for c in crouch(1.0) if "Leg" not in c] + [swing("RightLeg", 1.0, 20, base=-55),
                                                     swing("LeftLeg", 1.0, 20, phase=1, base=-55)]),
    ("Strafe_Right", "bPistolStrafeRight", 0.8, True, strafe(0.8, 1)),
    ("Strafe_Left", "bPistolStrafeLeft", 0.8, True, strafe(0.8, -1)),
    ("CrouchStrafeLeft", "bCrouchStrafeLeft", 1.0, True, crouch(1.0) + [hold("Spine", 1.0, (25, -10, 0))]),
    ("CrouchStrafeRight", "bCrouchStrafeRight", 1.0, True, crouch(1.0) + [hold("Spine", 1.0, (25, 10, 0))]),
    ("Sprint", "bSprintForward", 0.5, True, run(0.5, 50, 45, 0.06)),
    ("Sitting", "bSittingIdle", 1.0, True, [curve("pelvis", [0, 1], positions=[(0, -0.45, 0)] * 2),
                                            hold("RightLeg", 1, (-90, 0, 0)), hold("LeftLeg", 1, (-90, 0, 0))]),
    ("Burning", "bBurning", 0.4, True, [swing("RightArm", 0.4, 60, axis=2, base=90),
                                        swing("LeftArm", 0.4, 60, axis=2, phase=1, base=-90)]),
    ("Swimming", "bSwimming", 1.2, True, [hold("pelvis", 1.2, (70, 0, 0)), swing("RightArm", 1.2, 60, base=-90),
                                          swing("LeftArm", 1.2, 60, phase=1, base=-90),
                                          swing("RightLeg", 1.2, 15), swing("LeftLeg", 1.2, 15, phase=1)]),
    ("Dance1", "bDance1", 1.6, True, dance(1.6, 0)),
    ("Dance2", "bDance2", 1.2, True, dance(1.2, 1)),
    ("Dance3", "bDance3", 1.0, True, dance(1.0, 2)),
    ("ClimbLadder", "bClimbLadder", 1.0, True, [swing("RightArm", 1.0, 20, base=-150),
                                                swing("LeftArm", 1.0, 20, phase=1, base=-150),
                                                swing("RightLeg", 1.0, 30, base=-30),
                                                swing("LeftLeg", 1.0, 30, phase=1, base=-30)]),
    ("Dance", "bDance", 1.0, True, dance(1.0, 3)),
]

# Clip lengths of the weapon states come after the weapon code's timers at speed 1:
# raise 0.8 s, put away 1.5 s, clip filled at 1 s, grenade released at 0.5 s,
# melee damage at 0.25 s, fishing line thrown at 0.2 s.
TORSO_STATES = [
    ("Unarmed", "bTorsoUnarmed", 1.0, True, []),
    ("RifleIdle", "bTorsoRifleIdle", 1.0, True, arms(1, [(-40, 0, -10)] * 2, [(-45, 0, 20)] * 2)),
    ("RifleAim", "bTorsoRifleAim", 1.0, True, arms(1, [AIM_R] * 2, [AIM_L] * 2)),
    ("RifleReload", "bTorsoRifleReload", 1.1, False,
     arms(1.1, [AIM_R, (-60, 0, -10), (-60, 0, -10), AIM_R], [AIM_L, (-30, 0, 10), (-70, 0, 25), AIM_L],
          [0, 0.3, 0.8, 1.1])),
    ("RifleRaiseFromShoulderToLower", "bTorsoRifleRaiseFromShoulderToLower", 0.9, False,
     arms(0.9, [(-150, 0, 10), AIM_R], [(0, 0, -5), AIM_L])),
    ("RiflePutBackToShoulderFromLower", "bTorsoRiflePutBackToShoulderFromLower", 1.6, False,
     arms(1.6, [AIM_R, (-150, 0, 10), (-150, 0, 10)], [AIM_L, (0, 0, -5), (0, 0, -5)], [0, 1.0, 1.6])),
    ("PistolIdle", "bTorsoPistolIdle", 1.0, True, arms(1, [(-30, 0, 0)] * 2, None)),
    ("PistolAim", "bTorsoPistolAim", 1.0, True, arms(1, [PISTOL_R] * 2, [(-70, 0, 30)] * 2)),
    ("PistolReload", "bTorsoPistolReload", 1.1, False,
     arms(1.1, [PISTOL_R, (-50, 0, 0), (-50, 0, 0), PISTOL_R], [(-70, 0, 30), (-50, 0, 20), (-60, 0, 20), (-70, 0, 30)],
          [0, 0.3, 0.8, 1.1])),
    ("Throw", "bTorsoThrow", 1.0, False,
     arms(1.0, [(0, 0, 10), (-160, 0, 20), (-160, 0, 20), (-60, 0, 0), (0, 0, 5)], None, [0, 0.3, 0.45, 0.6, 1.0])),
    ("MeleePunch", "bTorsoMeleePunch", 0.6, False,
     arms(0.6, [(-30, 0, 0), (-90, 0, -10), (-90, 0, -10), (-30, 0, 0)], None, [0, 0.2, 0.3, 0.6])),
    ("MeleePunchMirrored", "bTorsoMeleePunchMirrored", 0.6, False,
     arms(0.6, None, [(-30, 0, 0), (-90, 0, 10), (-90, 0, 10), (-30, 0, 0)], [0, 0.2, 0.3, 0.6])),
    ("UnarmedRunForward", "bTorsoUnarmedRunForward", 0.7, True,
     [swing("RightArm", 0.7, 30, phase=1), swing("LeftArm", 0.7, 30)]),
    ("ScaryWalk", "bTorsoScaryWalk", 1.0, True, arms(1, [(-90, 0, -5)] * 2, [(-90, 0, 5)] * 2)),
    ("FishingThrow", "bFishingThrow", 0.8, False,
     arms(0.8, [(-40, 0, 0), (-170, 0, 10), (-70, 0, 0), (-50, 0, 0)], None, [0, 0.15, 0.35, 0.8])),
    ("TorchLeft", "bTorchLeft", 1.0, True, arms(1, None, [(-70, 0, 10)] * 2)),
    ("TorsoProneShoot", "bTorsoProneShoot", 1.0, True, arms(1, [(-150, 0, 0)] * 2, [(-150, 0, 0)] * 2)),
    ("OneHandAimByEngine2", None, 1.0, True, arms(1, [PISTOL_R] * 2, None)),
]


def controller():
    lines = ['''<?xml version="1.0" encoding="utf-8"?>
<!-- Written by tools/character_models.py; edit that and run it again.
     The animation controller every character body plays: layer 0 the body,
     layer 1 the torso (the weapon layer, over the body's arms), layer 2 the
     hit reactions. Each state has one bool; the body code sets exactly one
     bool of each table true, and any state goes to the one whose bool is set.
     The clips pose the built-in figure's bones as offsets from their rest
     pose. The weapon states end (normalised time past 1) after the weapon
     code's timers: raise 0.8 s, put away 1.5 s, reload 1 s, each at speed 1. -->
<assets version="1">
  <controller name="CharacterController">''']
    default_true = ' default="true"'
    for b in BODY_BOOLS + TORSO_BOOLS:
        on = default_true if b in ("bUnarmedIdle", "bTorsoUnarmed") else ""
        lines.append(f'    <parameter name="{b}" type="Bool"{on}/>')
    for name, default, states, fade in (("Body", "Idle_Unarmed", BODY_STATES, 0.15),
                                         ("Torso", "Unarmed", TORSO_STATES, 0.1)):
        lines.append(f'    <layer name="{name}" default="{default}">')
        for st, _b, length, loop, curves in states:
            looping = ' loop="true"' if loop else ""
            head = f'      <state name="{st}" length="{fmt(float(length))}"{looping}'
            if curves:
                lines.append(head + ">")
                lines += ["        " + c for c in curves]
                lines.append("      </state>")
            else:
                lines.append(head + "/>")
        for st, b, *_ in states:
            if b:
                lines.append(f'      <transition from="*" to="{st}" duration="{fade}">'
                             f'<condition parameter="{b}" mode="If"/></transition>')
        lines.append("    </layer>")
    lines.append('''    <layer name="Hits" default="Empty">
      <state name="Empty" length="1" loop="true"/>
      <state name="Hit_Front_Head" length="0.4">
        ''' + curve("Head", [0, 0.1, 0.4], [(0, 0, 0), (-25, 10, 0), (0, 0, 0)]) + '''
        ''' + curve("Spine", [0, 0.1, 0.4], [(0, 0, 0), (-8, 0, 0), (0, 0, 0)]) + '''
      </state>
      <transition from="Hit_Front_Head" to="Empty" exitTime="1" duration="0.05"/>
    </layer>
  </controller>
</assets>''')
    return "\n".join(lines) + "\n"


def main():
    with open(os.path.join(ROOT, "character_controller.xml"), "w") as f:
        f.write(controller())
    with open(os.path.join(ROOT, "characters_system.xml"), "w") as f:
        f.write(characters_system())


if __name__ == "__main__":
    main()
