"""Vector shapes: the source form of a shape (a list of paths, each with outlines, an optional
fill and an optional stroke) and its DefineShape4 tag.

Drawing order is the source order. The game draws a shape's fills before its strokes within
one style group, so a new style group (a NewStyles record) starts after every stroked path:
later paths then cover earlier strokes, as they do in the source.
"""
import math

import geometry as geo
from swfbits import Bits, Matrix, rnd, sbits_needed, ubits_needed
from fonts import write_edges
import values as V

CAPS = {'round': 0, 'butt': 1, 'none': 1, 'square': 2}
JOINS = {'round': 0, 'bevel': 1, 'miter': 2}
SPREADS = {'pad': 0, 'reflect': 1, 'repeat': 2}
INTERPOLATIONS = {'rgb': 0, 'linear': 1}
GRADIENT_HALF = 16384.0  # twips from the gradient square's centre to its edge


class Fill:
    def __init__(self, kind, color=(255, 255, 255, 255)):
        self.kind = kind  # solid, linear, radial, focal, bitmap
        self.color = color
        self.matrix = Matrix()
        self.stops = []
        self.spread = 0
        self.interp = 0
        self.focal = 0.0
        self.bitmap = None  # symbol name
        self.bitmap_id = 0
        self.clipped = False
        self.smooth = True

    def type_code(self):
        if self.kind == 'solid':
            return 0x00
        if self.kind == 'linear':
            return 0x10
        if self.kind == 'radial':
            return 0x12
        if self.kind == 'focal':
            return 0x13
        return 0x40 | (1 if self.clipped else 0) | (0 if self.smooth else 2)


class Line:
    def __init__(self, width_px, color, cap='round', join='round', miter=3.0):
        self.width = max(1, rnd(width_px * 20))
        self.color = color
        self.cap = CAPS[cap]
        self.join = JOINS[join]
        self.miter = miter


class Path:
    def __init__(self, contours, fill=None, line=None):
        self.contours = contours
        self.fill = fill
        self.line = line


class Shape:
    def __init__(self, name, paths):
        self.name = name
        self.paths = paths

    def groups(self):
        groups, cur = [], []
        for p in self.paths:
            cur.append(p)
            if p.line is not None:
                groups.append(cur)
                cur = []
        if cur:
            groups.append(cur)
        return groups

    def bitmap_names(self):
        return {p.fill.bitmap for p in self.paths if p.fill is not None and p.fill.kind == 'bitmap'}

    def edge_bounds_px(self):
        pts = [pt for p in self.paths for c in p.contours for pt in c.control_points()]
        if not pts:
            return (0.0, 0.0, 0.0, 0.0)
        return (min(x for x, _ in pts), max(x for x, _ in pts), min(y for _, y in pts), max(y for _, y in pts))

    def bounds_px(self):
        xmin, xmax, ymin, ymax = self.edge_bounds_px()
        half = max((p.line.width / 40.0 for p in self.paths if p.line is not None), default=0.0)
        return (xmin - half, xmax + half, ymin - half, ymax + half)

    # ---- DefineShape4 ----

    def define_shape4(self, shape_id, bitmap_ids):
        for p in self.paths:
            if p.fill is not None and p.fill.kind == 'bitmap':
                p.fill.bitmap_id = bitmap_ids[p.fill.bitmap]
        groups = self.groups()
        fill_bits = ubits_needed(max((sum(1 for p in g if p.fill) for g in groups), default=0))
        line_bits = ubits_needed(max((sum(1 for p in g if p.line) for g in groups), default=0))
        b = Bits()
        b.u16(shape_id)
        b.rect(*(rnd(v * 20) for v in self.bounds_px()))
        b.rect(*(rnd(v * 20) for v in self.edge_bounds_px()))
        b.u8(0x01 if any(p.line for p in self.paths) else 0x00)  # scaling strokes
        first_group = groups[0] if groups else []
        _style_arrays(b, first_group)
        b.ub(fill_bits, 4)
        b.ub(line_bits, 4)
        for gi, g in enumerate(groups):
            fill_no = line_no = 0
            first_record = True
            for p in g:
                fi = li = 0
                if p.fill is not None:
                    fill_no += 1
                    fi = fill_no
                if p.line is not None:
                    line_no += 1
                    li = line_no
                sides = _fill_sides(p.contours) if fi else [(0, 0)] * len(p.contours)
                for c, (f0, f1) in zip(p.contours, sides):
                    new_styles = gi > 0 and first_record
                    start = (rnd(c.start[0] * 20), rnd(c.start[1] * 20))
                    n = sbits_needed(*start)
                    if new_styles:
                        n = _align_new_styles(b, start, n, fill_bits, line_bits)
                    b.ub(0, 1)
                    b.ub(1 if new_styles else 0, 1)
                    b.ub(1, 1)  # line style
                    b.ub(1, 1)  # fill style 1
                    b.ub(1, 1)  # fill style 0
                    b.ub(1, 1)  # move to
                    b.ub(n, 5)
                    b.sb(start[0], n)
                    b.sb(start[1], n)
                    b.ub(fi if f0 else 0, fill_bits)
                    b.ub(fi if f1 else 0, fill_bits)
                    b.ub(li, line_bits)
                    if new_styles:
                        _style_arrays(b, g)
                        b.ub(fill_bits, 4)
                        b.ub(line_bits, 4)
                    first_record = False
                    segs = [(s[0],) + tuple((x * 20, y * 20) for x, y in s[1:]) for s in c.segs]
                    write_edges(b, start, segs)
        b.ub(0, 6)  # end of shape
        b.align()
        return b.bytes()


def _align_new_styles(b, start, n, fill_bits, line_bits):
    """Move bits for a record that brings new styles, chosen so that the record's bits end
    on a byte boundary before its style arrays.

    The arrays start on a byte boundary anyway; some readers (python3-yaswfp among them) read
    the two bit counts after the arrays from the byte the record's bits ended in, so the kit
    leaves that byte full. When no move-bit count can do that, a plain move to the same point
    first shifts the record by an odd number of bits.
    """
    fixed = 6 + 5 + 2 * fill_bits + line_bits
    if (b.bit + fixed) % 2:
        b.ub(0, 1)
        b.ub(0, 4)
        b.ub(1, 1)  # move to, nothing else
        b.ub(n, 5)
        b.sb(start[0], n)
        b.sb(start[1], n)
    for mb in range(n, 32):
        if (b.bit + fixed + 2 * mb) % 8 == 0:
            return mb
    raise ValueError('no move-bit count aligns the new styles')


def _fill_sides(contours):
    """Which side of each contour the fill lies on: (fill0, fill1) flags.

    SWF edges carry the fill on their left (FillStyle0) or right (FillStyle1) side. On a
    y-down screen a clockwise outer contour has its inside on the right; a hole has the
    filled area outside it.
    """
    depths = geo.nesting_depths(contours)
    out = []
    for c, depth in zip(contours, depths):
        cw = geo.signed_area(c.points()) > 0
        inside_right = cw
        fill_right = inside_right if depth % 2 == 0 else not inside_right
        out.append((0, 1) if fill_right else (1, 0))
    return out


def _style_arrays(b, group):
    fills = [p.fill for p in group if p.fill is not None]
    lines = [p.line for p in group if p.line is not None]
    _count(b, len(fills))
    for f in fills:
        _write_fill(b, f)
    _count(b, len(lines))
    for ln in lines:
        b.u16(ln.width)
        b.ub(ln.cap, 2)
        b.ub(ln.join, 2)
        b.ub(0, 1)  # no fill
        b.ub(0, 1)
        b.ub(0, 1)
        b.ub(0, 1)
        b.ub(0, 5)
        b.ub(0, 1)  # closed
        b.ub(ln.cap, 2)
        if ln.join == 2:
            b.u16(rnd(ln.miter * 256))
        b.rgba(ln.color)


def _count(b, n):
    if n >= 255:
        b.u8(0xFF)
        b.u16(n)
    else:
        b.u8(n)


def _write_fill(b, f):
    b.u8(f.type_code())
    if f.kind == 'solid':
        b.rgba(f.color)
    elif f.kind in ('linear', 'radial', 'focal'):
        b.matrix(f.matrix)
        if len(f.stops) > 15:
            raise ValueError('a gradient holds at most 15 stops')
        b.ub(f.spread, 2)
        b.ub(f.interp, 2)
        b.ub(len(f.stops), 4)
        for ratio, col in f.stops:
            b.u8(ratio)
            b.rgba(col)
        if f.kind == 'focal':
            b.s16(rnd(f.focal * 256))
    else:
        b.u16(f.bitmap_id)
        b.matrix(f.matrix)


# ---- source ----

def gradient_matrix_linear(x0, y0, x1, y1):
    length = math.hypot(x1 - x0, y1 - y0)
    s = length * 20 / (2 * GRADIENT_HALF)
    a = math.atan2(y1 - y0, x1 - x0)
    return Matrix(s * math.cos(a), s * math.sin(a), -s * math.sin(a), s * math.cos(a),
                  (x0 + x1) / 2 * 20, (y0 + y1) / 2 * 20)


def gradient_matrix_radial(cx, cy, rx, ry=None, angle=0.0):
    ry = rx if ry is None else ry
    sx, sy = rx * 20 / GRADIENT_HALF, ry * 20 / GRADIENT_HALF
    a = math.radians(angle)
    return Matrix(sx * math.cos(a), sx * math.sin(a), -sy * math.sin(a), sy * math.cos(a), cx * 20, cy * 20)


def parse_fill(node, where):
    if node is None:
        return None
    if not isinstance(node, V.RukObject):
        return Fill('solid', V.color(node, where))
    for kind in ('linear', 'radial', 'focal', 'bitmap', 'solid'):
        if kind in node:
            break
    else:
        raise V.SourceError('%s: a fill needs one of linear, radial, focal, bitmap or solid' % where)
    f = Fill(kind)
    if kind == 'solid':
        f.color = V.color(node.get('solid'), where)
        return f
    if kind == 'bitmap':
        f.bitmap = V.text(node.get('bitmap'))
        s = V.nums(node.get('scale', 1), where)
        sx, sy = (s[0], s[0]) if len(s) == 1 else (s[0], s[1])
        rot = math.radians(V.num(node.get('rotate', 0), where))
        at = V.nums(node.get('at', [0, 0]), where)
        f.matrix = Matrix(20 * sx * math.cos(rot), 20 * sx * math.sin(rot), -20 * sy * math.sin(rot),
                          20 * sy * math.cos(rot), at[0] * 20, at[1] * 20)
        f.clipped = V.flag(node.get('clip', False))
        f.smooth = V.flag(node.get('smooth', True))
        return f
    geom = V.nums(node.get(kind), where)
    if kind == 'linear':
        f.matrix = gradient_matrix_linear(*geom)
    else:
        f.matrix = gradient_matrix_radial(*geom)
        if kind == 'focal':
            f.focal = V.num(node.get('focus', 0), where)
    stops = node.get('stops')
    if not isinstance(stops, list) or len(stops) % 2 or not stops:
        raise V.SourceError('%s: stops are pairs of a position (0 to 1) and a colour' % where)
    for i in range(0, len(stops), 2):
        f.stops.append((max(0, min(255, rnd(V.num(stops[i], where) * 255))), V.color(stops[i + 1], where)))
    f.spread = _pick(SPREADS, V.text(node.get('spread', 'pad')), 'spread', where)
    f.interp = _pick(INTERPOLATIONS, V.text(node.get('interpolation', 'rgb')), 'interpolation', where)
    return f


def _pick(table, key, what, where):
    if key not in table:
        raise V.SourceError('%s: unknown %s %r (%s)' % (where, what, key, ', '.join(sorted(table))))
    return table[key]


def parse_line(node, where):
    if node is None:
        return None
    if isinstance(node, list):
        return Line(V.num(node[0], where), V.color(node[1], where))
    cap = _pick(CAPS, V.text(node.get('cap', 'round')), 'cap', where)
    join = _pick(JOINS, V.text(node.get('join', 'round')), 'join', where)
    line = Line(V.num(node.get('width', 1), where), V.color(node.get('color', '000000'), where),
                miter=V.num(node.get('miter', 3), where))
    line.cap, line.join = cap, join
    return line


GEOMETRY_KEYS = ('d', 'circle', 'ellipse', 'rect', 'poly', 'polyline', 'star')


def parse_contours(node, where):
    contours = []
    for key, val in node:
        if key == 'd':
            contours += geo.parse_path(V.text(val))
        elif key == 'circle':
            cx, cy, r = V.counted(val, where, 'circle', 3)
            contours.append(geo.ellipse(cx, cy, r, r))
        elif key == 'ellipse':
            contours.append(geo.ellipse(*V.counted(val, where, 'ellipse', 4)))
        elif key == 'rect':
            contours.append(geo.rect(*V.counted(val, where, 'rect', 4, 5)))
        elif key == 'poly':
            contours.append(geo.polygon(V.nums(val, where)))
        elif key == 'polyline':
            contours.append(geo.polygon(V.nums(val, where), closed=False))
        elif key == 'star':
            v = V.counted(val, where, 'star', 5, 6)
            contours.append(geo.star(v[0], v[1], v[2], v[3], int(v[4]), *(v[5:6])))
    if not contours:
        raise V.SourceError('%s: a path needs outlines (%s)' % (where, ', '.join(GEOMETRY_KEYS)))
    s = V.counted(node.get('scale', 1), where, 'scale', 1, 2)
    sx, sy = (s[0], s[0]) if len(s) == 1 else (s[0], s[1])
    at = V.counted(node.get('move', [0, 0]), where, 'move', 2)
    rot = V.num(node.get('rotate', 0), where)
    transform = None
    if (sx, sy, rot, at[0], at[1]) != (1, 1, 0, 0, 0):
        m = geo.affine(at[0], at[1], sx, sy, rot)
        contours = [c.transformed(m) for c in contours]
        r = math.radians(rot)
        transform = Matrix(sx * math.cos(r), sx * math.sin(r), -sy * math.sin(r), sy * math.cos(r),
                           at[0] * 20, at[1] * 20)
    return contours, transform


def parse_shape(name, node, where):
    paths = []
    items = node.get('paths')
    if not isinstance(items, list):
        raise V.SourceError('%s: shape %s needs a list of paths' % (where, name))
    for i, item in enumerate(items):
        w = '%s: shape %s, path %d' % (where, name, i + 1)
        if not isinstance(item, V.RukObject):
            raise V.SourceError('%s: a path is an object' % w)
        contours, transform = parse_contours(item, w)
        fill = parse_fill(item.get('fill'), w)
        if fill is not None and transform is not None:
            fill.matrix = transform * fill.matrix  # the fill moves with its outlines
        line = parse_line(item.get('line'), w)
        if fill is None and line is None:
            raise V.SourceError('%s: a path needs a fill, a line or both' % w)
        if fill is not None:
            for c in contours:
                c.close()
        paths.append(Path(contours, fill, line))
    return Shape(name, paths)
