#!/usr/bin/python3
"""The art kit: compiles art sources (ruk) into SWF files, renders cursor images, and draws
previews of symbols.

  build.py swf SOURCE.ruk OUT.swf
      compiles one source.
  build.py cursors SOURCE.ruk DIR
      draws the source's cursors into DIR: one PNG per cursor and the hotspot file
      "hotspots.ruk", which the game reads beside them.
  build.py preview SOURCE.ruk SYMBOL OUT.png [--frame N] [--size WxH] [--scale S] [--at X,Y]
      draws one symbol ("root" for the main timeline) at a frame.

Output files are written next to their target and renamed over it, so a failed run never
leaves half a file; the same source always gives the same bytes.
"""
import argparse
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bitmaps  # noqa: E402
import document  # noqa: E402
import values as V  # noqa: E402
from ruk import RukError, quote  # noqa: E402
from swfbits import Matrix  # noqa: E402


def write_atomic(path, data):
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)


def write_cursors(doc, out_dir):
    import preview
    os.makedirs(out_dir, exist_ok=True)
    lines = ['# Cursor hotspots in pixels of each image, from the top left (made by the art kit).']
    for name, symbol, size, hotspot, scale in doc.cursors:
        view = Matrix(scale, 0, 0, scale, hotspot[0], hotspot[1])
        canvas = preview.render(doc, symbol, 0, size, size, view)
        bitmaps.write_png(os.path.join(out_dir, name + '.png'), size, size, canvas.to_rgba8().tobytes())
        lines.append('%s [%d %d]' % (quote(name), round(hotspot[0]), round(hotspot[1])))
    if doc.cursors and not any(c[0] == 'default' for c in doc.cursors):
        lines.insert(1, 'default [%d %d]' % tuple(round(v) for v in doc.cursors[0][3]))
    write_atomic(os.path.join(out_dir, 'hotspots.ruk'), ('\n'.join(lines) + '\n').encode('utf-8'))


def cmd_swf(args):
    doc = document.Document(args.source)
    data = doc.compile()
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    write_atomic(args.out, data)


def cmd_cursors(args):
    doc = document.Document(args.source)
    doc.compile()
    if not doc.cursors:
        raise V.SourceError('the source has no cursors')
    write_cursors(doc, args.out_dir)


def cmd_preview(args):
    import preview
    doc = document.Document(args.source)
    doc.compile()
    w, h = (int(v) for v in args.size.split('x'))
    bg = None
    if args.symbol == 'root':
        view = Matrix(w / doc.width, 0, 0, h / doc.height, 0, 0)
        bg = doc.background
    else:
        ax, ay = (float(v) for v in args.at.split(','))
        view = Matrix(args.scale, 0, 0, args.scale, ax, ay)
        bg = (40, 40, 48, 255) if args.background else None
    canvas = preview.render(doc, args.symbol, args.frame, w, h, view, bg)
    bitmaps.write_png(args.out, w, h, canvas.to_rgba8().tobytes())


# What a bad source ends in: the kit's own checks, and the limits of the file format and of the
# files a source names (a number too large for its field, a missing bitmap), reported the same way.
REFUSALS = (V.SourceError, RukError, bitmaps.PngError, ValueError, KeyError, OSError, struct.error)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest='cmd', required=True)
    s = sub.add_parser('swf')
    s.add_argument('source')
    s.add_argument('out')
    c = sub.add_parser('cursors')
    c.add_argument('source')
    c.add_argument('out_dir')
    v = sub.add_parser('preview')
    v.add_argument('source')
    v.add_argument('symbol')
    v.add_argument('out')
    v.add_argument('--frame', type=int, default=0)
    v.add_argument('--size', default='1280x720')
    v.add_argument('--scale', type=float, default=1.0)
    v.add_argument('--at', default='0,0')
    v.add_argument('--background', action='store_true')
    args = p.parse_args()
    try:
        {'swf': cmd_swf, 'cursors': cmd_cursors, 'preview': cmd_preview}[args.cmd](args)
    except REFUSALS as e:
        sys.exit('artkit: %s: %s' % (getattr(args, 'source', ''), e))


if __name__ == '__main__':
    main()
