#!/usr/bin/env python3
"""Puts the reindeer together from the built PNGs the way the game dresses it, so the
costume art can be checked without running the game.

It follows the character's own rules: every image is centred on its position (anchor
in the middle), scaled, tinted by multiplying its colours, and drawn in order of depth
(ties in the order added):

  body 0, head 50, antler 110, ear 120; a costume layer at its slot's depth plus the
  layer's own zOrder: hat 100, glasses 90, eyebrow 80, nose 70, mustache 60, neck 30,
  cloth 10.

An animated costume is one sprite tinted with its first image's colour whose picture
steps through all its images; --frame picks the step to draw.

Usage (PNGs built first with tools/build_art.sh assets/art OUT):
  tools/compose_character.py --art OUT --out DIR            bare + one picture per costume + sheet
  tools/compose_character.py --art OUT --out DIR --wear 101 201 701   one outfit
  tools/compose_character.py --art OUT --out DIR --intro    intro face/body over the real one
  tools/compose_character.py --art OUT --out DIR --door     the person at the door
Needs ImageMagick (convert, montage).
"""
import argparse
import json
import os
import subprocess
import sys

SLOT_DEPTH = {'COSTUME_PART_HAT': 100, 'COSTUME_PART_GLASSES': 90, 'COSTUME_PART_MUSTACHE': 60,
              'COSTUME_PART_EYEBROW': 80, 'COSTUME_PART_NOSE': 70, 'COSTUME_PART_NECK': 30,
              'COSTUME_PART_CLOTH_ONE': 10}
SLOTS = list(SLOT_DEPTH)
THORN_POS = (-46, 104)
EAR_POS = (-46, 45)
BG = '#243a66'


def png_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    if head[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('%s is not a PNG' % path)
    return int.from_bytes(head[16:20], 'big'), int.from_bytes(head[20:24], 'big')


class Sprite:
    def __init__(self, art, rel, pos, scale, z, tint=(255, 255, 255), anchor=(0.5, 0.5), opacity=1.0):
        self.path = os.path.join(art, rel)
        if not os.path.exists(self.path):
            sys.exit('missing image %s' % self.path)
        self.rel, self.pos, self.scale, self.z = rel, pos, scale, z
        self.tint, self.anchor, self.opacity, self.visible = tint, anchor, opacity, True
        self.size = png_size(self.path)


def load_catalogue(path):
    with open(path, encoding='utf-8') as f:
        cat = json.load(f)
    costumes = {}
    for c in cat['data']:
        if c['itemID'] in costumes:
            print('warning: costume %d listed twice, the first one counts' % c['itemID'])
            continue
        costumes[c['itemID']] = c
    return cat, costumes


def layer_tint(layer):
    # the game keeps only the low 8 bits of each channel; a missing channel is 0 (black)
    return tuple(int(layer.get(k, 0)) & 0xFF for k in ('colorR', 'colorG', 'colorB'))


def dress(art, cat, costumes, worn, frame=0):
    """The character's sprites for the costumes in `worn` (one per slot, as the game keeps them)."""
    hs = cat['headScale']
    sprites = [Sprite(art, 'costume/body.png', (cat['bodyPosX'], cat['bodyPosY']), cat['bodyScale'], 0),
               Sprite(art, 'costume/head.png', (cat['headPosX'], cat['headPosY']), hs, 50),
               Sprite(art, 'costume/thorn_left.png', THORN_POS, hs, 110)]
    ear = Sprite(art, 'costume/ear_left.png', EAR_POS, hs, 120)
    sprites.append(ear)
    by_slot = {}
    for cid in worn:
        c = costumes[cid]
        by_slot[c['part'] if c['part'] in SLOT_DEPTH else 'COSTUME_PART_HAT'] = c
    for slot in SLOTS:
        c = by_slot.get(slot)
        if not c:
            continue
        base = SLOT_DEPTH[slot]
        pos = (c['posX'], c['posY'])
        images = c['images']
        if c.get('animate') is True:
            if not images:
                print('warning: animated costume %d has no image' % c['itemID'])
                continue
            first = images[0]
            shown = images[frame % len(images)]
            s = Sprite(art, shown['strFile'], pos, c['scale'], base + first['zOrder'], layer_tint(first))
            if png_size(s.path) != png_size(os.path.join(art, first['strFile'])):
                print('warning: costume %d frame %s differs in size from its first frame' % (c['itemID'], shown['strFile']))
            sprites.append(s)
        else:
            for layer in images:
                sprites.append(Sprite(art, layer['strFile'], pos, c['scale'], base + layer['zOrder'], layer_tint(layer)))
        if c.get('hideEar') is True:
            ear.visible = False
    return sprites


def render(sprites, out, size=(420, 460), origin=(210, 250), view=1.0, bg=BG):
    """Draws the sprites with the character node at `origin` (pixels from the top left), y up."""
    order = sorted(enumerate(sprites), key=lambda e: (e[1].z, e[0]))
    cmd = ['convert', '-size', '%dx%d' % size, 'xc:' + bg]
    for _, s in order:
        if not s.visible:
            continue
        w, h = s.size
        k = s.scale * view
        left = origin[0] + (s.pos[0] - w * s.scale * s.anchor[0]) * view
        top = origin[1] - (s.pos[1] + h * s.scale * (1 - s.anchor[1])) * view
        r, g, b = (c / 255.0 for c in s.tint)
        sub = ['(', s.path, '-color-matrix', '3x3: %f 0 0 0 %f 0 0 0 %f' % (r, g, b)]
        if s.opacity < 1:
            sub += ['-channel', 'A', '-evaluate', 'multiply', str(s.opacity), '+channel']
        sub += ['-resize', '%f%%' % (k * 100), ')', '-geometry', '%+d%+d' % (round(left), round(top)), '-composite']
        cmd += sub
    cmd.append(out)
    subprocess.run(cmd, check=True)


def sheet(files, labels, out, columns=6):
    cmd = ['montage']
    for f, l in zip(files, labels):
        cmd += ['-label', l, f]
    # montage's default font comes from Ghostscript, which the build machines need not have
    font = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'
    if os.path.exists(font):
        cmd += ['-font', font]
    cmd += ['-tile', '%dx' % columns, '-geometry', '+4+4', '-background', '#1b2a4a', '-fill', '#f4f7fb', out]
    subprocess.run(cmd, check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--art', required=True, help='folder of built PNGs (costume/..., frostel_*.png)')
    ap.add_argument('--data', default=os.path.join(os.path.dirname(__file__), '..', 'assets', 'data', 'costume.json'))
    ap.add_argument('--out', required=True)
    ap.add_argument('--wear', type=int, nargs='*', help='costume ids worn together')
    ap.add_argument('--frame', type=int, default=0, help='animation step for animated costumes')
    ap.add_argument('--view', type=float, default=1.0, help='drawing scale of the character')
    ap.add_argument('--intro', action='store_true')
    ap.add_argument('--door', action='store_true')
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    cat, costumes = load_catalogue(a.data)
    size = (int(420 * a.view), int(460 * a.view))
    origin = (int(210 * a.view), int(250 * a.view))

    if a.intro:
        # the intro ends with face and body at these scales over the 0.77 character at (0, 0);
        # in character units the face is at the head point with scale 0.19/0.77
        head_point = (7.5 / 0.77, 54 / 0.77)
        real = dress(a.art, cat, costumes, [])
        render(real, os.path.join(a.out, 'intro_real.png'), size, origin, a.view)
        big = [Sprite(a.art, 'frostel_ingame_body.png', head_point, 0.4 / 0.77, -50, anchor=(0.69, 1.5)),
               Sprite(a.art, 'frostel_face_2.png', head_point, 0.19 / 0.77, 0)]
        render(big, os.path.join(a.out, 'intro_end.png'), size, origin, a.view)
        ghost = real + [Sprite(a.art, 'frostel_ingame_body.png', head_point, 0.4 / 0.77, 200, anchor=(0.69, 1.5), opacity=0.5),
                        Sprite(a.art, 'frostel_face_2.png', head_point, 0.19 / 0.77, 201, opacity=0.5)]
        render(ghost, os.path.join(a.out, 'intro_overlay.png'), size, origin, a.view)
        subprocess.run(['convert', os.path.join(a.out, 'intro_real.png'), os.path.join(a.out, 'intro_end.png'),
                        '-compose', 'difference', '-composite', os.path.join(a.out, 'intro_diff.png')], check=True)
        print('wrote intro_real, intro_end, intro_overlay, intro_diff')
        return

    if a.door:
        files = []
        tints = [(168, 171, 232), (216, 65, 59), (79, 191, 122), (242, 193, 78), (120, 110, 150)]
        heads = ['etc/head_normal3.png'] + ['etc/%d.png' % i for i in range(1, 8)]
        for i, head in enumerate(heads):
            tint = tints[i % len(tints)]
            htint = (255, 243, 209) if head.endswith('head_normal3.png') else (255, 255, 255)
            sp = [Sprite(a.art, 'etc/body.png', (0, 0), 1.0, 201, tint, anchor=(0.5, 0)),
                  Sprite(a.art, head, (0, 0), 1.0, 202, htint, anchor=(0.5, 0))]
            f = os.path.join(a.out, 'door_%d.png' % i)
            render(sp, f, (200, 200), (100, 190))
            files.append(f)
        sheet(files, [os.path.basename(h) for h in heads], os.path.join(a.out, 'door_sheet.png'), 4)
        print('wrote door_sheet.png')
        return

    if a.wear is not None:
        unknown = [c for c in a.wear if c not in costumes]
        if unknown:
            sys.exit('not in the catalogue: %s' % unknown)
        f = os.path.join(a.out, 'outfit_%s_f%d.png' % ('_'.join(map(str, a.wear)) or 'bare', a.frame))
        render(dress(a.art, cat, costumes, a.wear, a.frame), f, size, origin, a.view)
        print(f)
        return

    files, labels = [], []
    f = os.path.join(a.out, 'bare.png')
    render(dress(a.art, cat, costumes, []), f, size, origin, a.view)
    files.append(f)
    labels.append('bare')
    for cid, c in sorted(costumes.items()):
        frames = len(c['images']) if c.get('animate') is True else 1
        for fr in range(frames):
            f = os.path.join(a.out, 'costume_%d%s.png' % (cid, '_f%d' % fr if frames > 1 else ''))
            render(dress(a.art, cat, costumes, [cid], fr), f, size, origin, a.view)
            if fr == 0:
                files.append(f)
                labels.append('%d %s %d%s%s' % (cid, c['part'].replace('COSTUME_PART_', '').lower(), c['cost'],
                                                 ' anim' if frames > 1 else '', ' noear' if c.get('hideEar') is True else ''))
    sheet(files, labels, os.path.join(a.out, 'sheet.png'))
    print('wrote %d pictures and sheet.png to %s' % (len(files), a.out))


if __name__ == '__main__':
    main()
