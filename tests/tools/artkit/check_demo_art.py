#!/usr/bin/python3
"""Checks the demo's generated art (demo/swfs) from outside the kit:

- every glyph of every embedded font, as python3-yaswfp reads it from the SWF file, has the
  outline that python3-fonttools reads from the TrueType file the font names: the same
  contours with the same on- and off-curve points, within the rounding to whole twips;
- the files in demo/swfs are exactly what the kit makes from demo/art now (the same source
  always gives the same bytes, and the build left nothing stale).

  check_demo_art.py SOURCE_ROOT
"""
import glob
import os
import sys

import yaswfp.swfparser as swfparser
from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

NOTO = '/usr/share/fonts/truetype/noto'
EM_TWIPS = 20480


class PointPen(BasePen):
    """Contours as lists of ('M'|'L', x, y) and ('Q', cx, cy, x, y) in twips, y down."""

    def __init__(self, glyphset, scale):
        super().__init__(glyphset)
        self.s = scale
        self.contours = []

    def _p(self, pt):
        return (pt[0] * self.s, -pt[1] * self.s)

    def _moveTo(self, pt):
        self.contours.append([('M',) + self._p(pt)])

    def _lineTo(self, pt):
        self.contours[-1].append(('L',) + self._p(pt))

    def _qCurveToOne(self, c, pt):
        self.contours[-1].append(('Q',) + self._p(c) + self._p(pt))

    def _closePath(self):
        first = self.contours[-1][0]
        last = self.contours[-1][-1]
        if (last[-2], last[-1]) != (first[1], first[2]):
            self.contours[-1].append(('L', first[1], first[2]))

    _endPath = _closePath


def swf_contours(shape):
    """The glyph's contours from yaswfp's shape records, absolute twips."""
    contours = []
    x = y = 0
    for r in shape.ShapeRecords:
        if r.TypeFlag == 0:
            if getattr(r, 'StateMoveTo', 0):
                x, y = r.MoveDeltaX, r.MoveDeltaY
                contours.append([('M', x, y)])
        elif r.StraightFlag:
            x += getattr(r, 'DeltaX', 0)
            y += getattr(r, 'DeltaY', 0)
            contours[-1].append(('L', x, y))
        else:
            cx, cy = x + r.ControlDeltaX, y + r.ControlDeltaY
            x, y = cx + r.AnchorDeltaX, cy + r.AnchorDeltaY
            contours[-1].append(('Q', cx, cy, x, y))
    return contours


def same_outline(theirs, mine):
    """True when both have the same contours, segment kinds and points within rounding.

    Zero-length segments of the TrueType outline are not written to the file, so they are
    dropped from both before comparing.
    """
    def clean(contours):
        out = []
        for c in contours:
            pts = [c[0]]
            for seg in c[1:]:
                if seg[0] == 'L' and abs(seg[1] - pts[-1][-2]) < 0.5 and abs(seg[2] - pts[-1][-1]) < 0.5:
                    continue
                pts.append(seg)
            out.append(pts)
        return out
    a, b = clean(theirs), clean(mine)
    if len(a) != len(b):
        return False
    for ca, cb in zip(a, b):
        if len(ca) != len(cb):
            return False
        for sa, sb in zip(ca, cb):
            if sa[0] != sb[0] or any(abs(p - q) > 0.5 + 1e-6 for p, q in zip(sa[1:], sb[1:])):
                return False
    return True


def font_files():
    by_name = {}
    paths = glob.glob(os.path.join(NOTO, 'NotoSans*.ttf')) + glob.glob(os.path.join(NOTO, 'NotoSerif*.ttf'))
    for path in paths:
        tt = TTFont(path, lazy=True)
        by_name[tt['name'].getDebugName(4)] = tt
    return by_name


def check_fonts(swf_dir, failures):
    ttfs = font_files()
    fallback = ttfs['Noto Sans Symbols2 Regular']
    checked = 0
    for path in sorted(glob.glob(os.path.join(swf_dir, '*.swf'))):
        swf = swfparser.parsefile(path)
        for tag in swf.tags:
            if tag.name != 'DefineFont3':
                continue
            if not hasattr(tag, 'GlyphShapeTable'):
                failures.append('%s: the independent parser could not read font %d' % (path, tag.FontID))
                continue
            primary = ttfs.get(tag.FontName)
            if primary is None:
                failures.append('%s: font %r names no Noto Sans or Noto Serif file' % (path, tag.FontName))
                continue
            for i, (code, shape) in enumerate(zip(tag.CodeTable, tag.GlyphShapeTable)):
                tt = primary if code in primary.getBestCmap() else fallback
                gname = tt.getBestCmap().get(code)
                if gname is None:
                    failures.append('%s: %s has U+%04X, which no font file has' % (path, tag.FontName, code))
                    continue
                scale = EM_TWIPS / tt['head'].unitsPerEm
                pen = PointPen(tt.getGlyphSet(), scale)
                tt.getGlyphSet()[gname].draw(pen)
                if not same_outline(pen.contours, swf_contours(shape)):
                    failures.append('%s: %s: the outline of U+%04X differs from the TrueType file' % (path, tag.FontName, code))
                advance = round(tt['hmtx'][gname][0] * scale)
                if tag.FontAdvanceTable[i] != advance:
                    failures.append('%s: %s: advance of U+%04X is %d, not %d' % (path, tag.FontName, code,
                                                                              tag.FontAdvanceTable[i], advance))
                checked += 1
    if checked < 200:
        failures.append('only %d glyphs were checked' % checked)
    return checked


def check_rebuild(root, failures):
    sys.path.insert(0, os.path.join(root, 'tools', 'artkit'))
    import document
    for src in sorted(glob.glob(os.path.join(root, 'demo', 'art', '*.ruk'))):
        doc = document.Document(src)
        if not doc.cursors:
            out = os.path.join(root, 'demo', 'swfs', doc.out_name)
            made = doc.compile()
            with open(out, 'rb') as f:
                if f.read() != made:
                    failures.append('%s differs from what the kit makes of %s' % (out, src))
            if document.Document(src).compile() != made:
                failures.append('%s compiles to different bytes on a second run' % src)


def main():
    root = sys.argv[1]
    failures = []
    glyphs = check_fonts(os.path.join(root, 'demo', 'swfs'), failures)
    check_rebuild(root, failures)
    for f in failures:
        print(f)
    print('%d glyphs checked, %d failures' % (glyphs, len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
