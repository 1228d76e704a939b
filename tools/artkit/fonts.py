"""Embedded fonts: glyph outlines, advances and kerning read from TrueType files with
fontTools, written as DefineFont3 (the only font form the game reads).

DefineFont3 draws glyphs on an em square 1024 units high stored in twentieths (20480 twips
to the em). TrueType outlines are quadratic like SWF edges, so every on- and off-curve point
maps over exactly; y is flipped because SWF's y axis points down.
"""
from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

from geometry import Contour
from swfbits import Bits, rnd, sbits_needed

EM_TWIPS = 1024 * 20

NAMED_RANGES = {
    'ascii': [(0x20, 0x7E)],
    'latin1': [(0xA0, 0xFF)],
    'punctuation': [(0x2013, 0x2014), (0x2018, 0x201A), (0x201C, 0x201E), (0x2020, 0x2022), (0x2026, 0x2026),
                    (0x2030, 0x2030), (0x2039, 0x203A), (0x20AC, 0x20AC), (0x2122, 0x2122)],
    'shapes': [(0x25A1, 0x25A1)],
}


class _Recorder(BasePen):
    def __init__(self, glyphset, scale):
        super().__init__(glyphset)
        self.s = scale
        self.contours = []
        self.cur = None

    def _p(self, pt):
        return (pt[0] * self.s, -pt[1] * self.s)

    def _moveTo(self, pt):
        self.cur = Contour(self._p(pt))
        self.contours.append(self.cur)

    def _lineTo(self, pt):
        self.cur.segs.append(('L', self._p(pt)))

    def _qCurveToOne(self, c, pt):
        self.cur.segs.append(('Q', self._p(c), self._p(pt)))

    def _curveToOne(self, c1, c2, pt):
        raise ValueError('cubic outlines are not supported; use a TrueType (glyf) font')

    def _closePath(self):
        self.cur.close()

    def _endPath(self):
        self.cur.close()


class FontFile:
    def __init__(self, path):
        self.path = path
        self.tt = TTFont(path)
        self.cmap = self.tt.getBestCmap()
        self.units = self.tt['head'].unitsPerEm
        self.glyphset = self.tt.getGlyphSet()


class Glyph:
    __slots__ = ('code', 'contours', 'advance', 'bounds', 'source', 'name')

    def __init__(self, code, contours, advance, source, name):
        self.code = code
        self.contours = contours  # twips on the 20480 em, y down
        self.advance = advance    # twips
        self.source = source
        self.name = name
        pts = [p for c in contours for p in c.control_points()]
        if pts:
            self.bounds = (min(p[0] for p in pts), max(p[0] for p in pts),
                           min(p[1] for p in pts), max(p[1] for p in pts))
        else:
            self.bounds = (0, 0, 0, 0)


def char_set(wanted):
    """wanted: list of range names and literal strings."""
    codes = set()
    for item in wanted:
        if item in NAMED_RANGES:
            for lo, hi in NAMED_RANGES[item]:
                codes.update(range(lo, hi + 1))
        else:
            codes.update(ord(c) for c in item)
    return sorted(codes)


class Font:
    """One embedded font: the glyphs of the requested characters that the files have."""

    def __init__(self, name, files, codes, kerning=True, bold=False, italic=False):
        self.name = name
        self.bold = bold
        self.italic = italic
        primary = files[0]
        self.primary = primary
        scale = EM_TWIPS / primary.units
        hhea = primary.tt['hhea']
        self.ascent = rnd(hhea.ascent * scale)
        self.descent = rnd(-hhea.descent * scale)
        self.leading = rnd(hhea.lineGap * scale)
        self.glyphs = []
        self.missing = []
        for code in codes:
            for f in files:
                gname = f.cmap.get(code)
                if gname is None:
                    continue
                s = EM_TWIPS / f.units
                pen = _Recorder(f.glyphset, s)
                f.glyphset[gname].draw(pen)
                adv = rnd(f.tt['hmtx'][gname][0] * s)
                self.glyphs.append(Glyph(code, pen.contours, adv, f, gname))
                break
            else:
                self.missing.append(code)
        self.index_of = {g.code: i for i, g in enumerate(self.glyphs)}
        self.kerning = _pair_kerning(primary, self.glyphs, scale) if kerning else {}

    def glyph(self, code):
        i = self.index_of.get(code)
        return None if i is None else self.glyphs[i]

    def kern(self, a, b):
        return self.kerning.get((a, b), 0)

    # ---- DefineFont3 ----

    def define_font3(self, font_id):
        shapes = [_glyph_shape(g) for g in self.glyphs]
        n = len(shapes)
        offsets = []
        pos = 0
        for s in shapes:
            offsets.append(pos)
            pos += len(s)
        # The offset table and the code-table offset count from the table's start.
        wide = (n * 2 + 2 + pos) > 0xFFFF
        width = 4 if wide else 2
        table_len = n * width + width
        b = Bits()
        b.u16(font_id)
        flags = 0x80 | 0x04  # HasLayout, WideCodes
        if wide:
            flags |= 0x08
        if self.italic:
            flags |= 0x02
        if self.bold:
            flags |= 0x01
        b.u8(flags)
        b.u8(1)  # language: Latin
        name = self.name.encode('utf-8')
        b.u8(len(name))
        b.raw(name)
        b.u16(n)
        for off in offsets:
            (b.u32 if wide else b.u16)(table_len + off)
        (b.u32 if wide else b.u16)(table_len + pos)
        for s in shapes:
            b.raw(s)
        for g in self.glyphs:
            b.u16(g.code)
        b.u16(self.ascent)
        b.u16(self.descent)
        b.s16(self.leading)
        for g in self.glyphs:
            if not -32768 <= g.advance <= 32767:
                raise ValueError('font %s: the advance of U+%04X does not fit the font tag' % (self.name, g.code))
            b.s16(g.advance)
        for g in self.glyphs:
            xmin, xmax, ymin, ymax = (rnd(v) for v in g.bounds)
            b.rect(xmin, xmax, ymin, ymax)
        pairs = sorted(self.kerning.items())
        b.u16(len(pairs))
        for (a, c), adj in pairs:
            b.u16(a)
            b.u16(c)
            b.s16(adj)
        return b.bytes()


def _glyph_shape(g):
    """The SHAPE of one glyph: one fill style (FillStyle0 = 1 on the first move), no lines."""
    b = Bits()
    b.ub(1, 4)  # NumFillBits
    b.ub(0, 4)  # NumLineBits
    pen = (0, 0)
    first = True
    for c in g.contours:
        start = (rnd(c.start[0]), rnd(c.start[1]))
        b.ub(0, 1)
        b.ub(0, 1)  # new styles
        b.ub(0, 1)  # line style
        b.ub(0, 1)  # fill style 1
        b.ub(1 if first else 0, 1)  # fill style 0
        b.ub(1, 1)  # move to
        n = sbits_needed(*start)
        b.ub(n, 5)
        b.sb(start[0], n)
        b.sb(start[1], n)
        if first:
            b.ub(1, 1)
        first = False
        pen = start
        pen = write_edges(b, pen, c.segs)
    b.ub(0, 6)  # end of shape
    b.align()
    return b.bytes()


def write_edges(b, pen, segs):
    """Edge records from absolute segment points (rounded to twips); returns the pen."""
    for s in segs:
        if s[0] == 'L':
            p = (rnd(s[1][0]), rnd(s[1][1]))
            dx, dy = p[0] - pen[0], p[1] - pen[1]
            if dx == 0 and dy == 0:
                continue
            n = max(2, sbits_needed(dx, dy))
            b.ub(1, 1)
            b.ub(1, 1)
            b.ub(n - 2, 4)
            if dx != 0 and dy != 0:
                b.ub(1, 1)
                b.sb(dx, n)
                b.sb(dy, n)
            else:
                b.ub(0, 1)
                b.ub(1 if dx == 0 else 0, 1)
                b.sb(dy if dx == 0 else dx, n)
            pen = p
        else:
            c = (rnd(s[1][0]), rnd(s[1][1]))
            p = (rnd(s[2][0]), rnd(s[2][1]))
            cdx, cdy = c[0] - pen[0], c[1] - pen[1]
            adx, ady = p[0] - c[0], p[1] - c[1]
            if cdx == cdy == adx == ady == 0:
                continue
            n = max(2, sbits_needed(cdx, cdy, adx, ady))
            b.ub(1, 1)
            b.ub(0, 1)
            b.ub(n - 2, 4)
            for v in (cdx, cdy, adx, ady):
                b.sb(v, n)
            pen = p
    return pen


def _pair_kerning(f, glyphs, scale):
    """Horizontal pair adjustments of the font's 'kern' feature among the embedded glyphs."""
    if 'GPOS' not in f.tt:
        return {}
    gpos = f.tt['GPOS'].table
    by_name = {g.name: g.code for g in glyphs if g.source is f}
    lookups = set()
    for fr in gpos.FeatureList.FeatureRecord:
        if fr.FeatureTag == 'kern':
            lookups.update(fr.Feature.LookupListIndex)
    out = {}
    for li in sorted(lookups):
        lookup = gpos.LookupList.Lookup[li]
        for st in lookup.SubTable:
            if lookup.LookupType == 9:
                if st.ExtensionLookupType != 2:
                    continue
                st = st.ExtSubTable
            elif lookup.LookupType != 2:
                continue
            firsts = [g for g in st.Coverage.glyphs if g in by_name]
            if st.Format == 1:
                for g1, ps in zip(st.Coverage.glyphs, st.PairSet):
                    if g1 not in by_name:
                        continue
                    for rec in ps.PairValueRecord:
                        if rec.SecondGlyph in by_name and rec.Value1 is not None:
                            adv = getattr(rec.Value1, 'XAdvance', 0) or 0
                            key = (by_name[g1], by_name[rec.SecondGlyph])
                            if adv and key not in out:
                                out[key] = rnd(adv * scale)
            elif st.Format == 2:
                cd1 = st.ClassDef1.classDefs
                cd2 = st.ClassDef2.classDefs
                seconds = list(by_name)
                for g1 in firsts:
                    row = st.Class1Record[cd1.get(g1, 0)]
                    for g2 in seconds:
                        rec = row.Class2Record[cd2.get(g2, 0)]
                        adv = getattr(rec.Value1, 'XAdvance', 0) if rec.Value1 is not None else 0
                        key = (by_name[g1], by_name[g2])
                        if adv and key not in out:
                            out[key] = rnd(adv * scale)
    return out


def layout_line(font, text, size_px, letter_spacing=0.0):
    """Glyph entries of one line: (glyph index, advance in pixels), kerning included."""
    entries = []
    codes = [ord(c) for c in text]
    for i, code in enumerate(codes):
        gi = font.index_of.get(code)
        if gi is None:
            raise ValueError('font %s has no glyph for %r' % (font.name, chr(code)))
        adv = font.glyphs[gi].advance
        if i + 1 < len(codes):
            adv += font.kern(code, codes[i + 1])
        entries.append((gi, adv / EM_TWIPS * size_px + letter_spacing))
    return entries
