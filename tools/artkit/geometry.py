"""Outlines for the art kit: path text, primitives, cubic-to-quadratic conversion, transforms,
flattening and the containment test that decides which contours are holes.

A contour is a start point and a list of segments in pixels: ('L', (x, y)) or
('Q', (cx, cy), (x, y)). SWF edges are straight or quadratic, so cubic curves in the source
are split into quadratics within a small tolerance here.
"""
import math
import re

CUBIC_TOLERANCE = 0.05  # pixels


class Contour:
    __slots__ = ('start', 'segs', 'closed')

    def __init__(self, start, segs=None, closed=False):
        self.start = start
        self.segs = segs if segs is not None else []
        self.closed = closed

    def end(self):
        return self.segs[-1][-1] if self.segs else self.start

    def close(self):
        e = self.end()
        if abs(e[0] - self.start[0]) > 1e-9 or abs(e[1] - self.start[1]) > 1e-9:
            self.segs.append(('L', self.start))
        self.closed = True

    def transformed(self, m):
        """m maps (x, y) to (x', y'); quadratics stay quadratics under affine maps."""
        out = Contour(m(*self.start), closed=self.closed)
        for s in self.segs:
            out.segs.append((s[0],) + tuple(m(*p) for p in s[1:]))
        return out

    def points(self, steps=8):
        """A polyline through the contour (curves sampled)."""
        pts = [self.start]
        p = self.start
        for s in self.segs:
            if s[0] == 'L':
                pts.append(s[1])
            else:
                pts.extend(quad_points(p, s[1], s[2], steps))
            p = s[-1]
        return pts

    def control_points(self):
        pts = [self.start]
        for s in self.segs:
            pts.extend(s[1:])
        return pts


def quad_points(a, c, b, steps):
    """Points of a quadratic curve after its start, at `steps` equal parameter steps."""
    out = []
    for i in range(1, steps + 1):
        t = i / steps
        u = 1 - t
        out.append((u * u * a[0] + 2 * u * t * c[0] + t * t * b[0], u * u * a[1] + 2 * u * t * c[1] + t * t * b[1]))
    return out


def signed_area(pts):
    """Positive for contours that run clockwise on a y-down screen."""
    a = 0.0
    n = len(pts)
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        a += x0 * y1 - x1 * y0
    return a / 2


def point_in(pts, x, y):
    inside = False
    n = len(pts)
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        if (y0 > y) != (y1 > y):
            xc = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
            if xc > x:
                inside = not inside
    return inside


def nesting_depths(contours):
    """For each contour, how many other contours of the same path contain it."""
    polys = [c.points() for c in contours]
    depths = []
    for i, poly in enumerate(polys):
        x, y = _probe_point(poly)
        depths.append(sum(1 for j, other in enumerate(polys) if j != i and point_in(other, x, y)))
    return depths


def _probe_point(poly):
    """A point just inside the contour, beside its longest edge.

    A point near the edge lies inside exactly the contours that hold the whole contour (the
    contours of one path do not cross), whereas a central point may fall into a hole.
    """
    n = len(poly)
    best, edge = -1.0, 0
    for i in range(n):
        (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % n]
        length = math.hypot(x1 - x0, y1 - y0)
        if length > best:
            best, edge = length, i
    (x0, y0), (x1, y1) = poly[edge], poly[(edge + 1) % n]
    if best <= 0:
        return x0, y0
    dx, dy = (x1 - x0) / best, (y1 - y0) / best
    # Clockwise on a y-down screen (positive area): the inside is on the right, (-dy, dx).
    nx, ny = (-dy, dx) if signed_area(poly) > 0 else (dy, -dx)
    eps = min(0.01, best * 0.01)
    return (x0 + x1) / 2 + nx * eps, (y0 + y1) / 2 + ny * eps


def cubic_to_quads(p0, c1, c2, p3, tol=CUBIC_TOLERANCE):
    """Splits a cubic into n equal-parameter pieces, each replaced by one quadratic."""
    # Distance between the cubic and its single-quadratic stand-in is bounded by
    # sqrt(3)/36 * |p3 - 3 c2 + 3 c1 - p0|; splitting into n pieces divides it by n^3.
    dx = p3[0] - 3 * c2[0] + 3 * c1[0] - p0[0]
    dy = p3[1] - 3 * c2[1] + 3 * c1[1] - p0[1]
    err = math.sqrt(3) / 36 * math.hypot(dx, dy)
    n = 1
    while err / n ** 3 > tol and n < 64:
        n += 1
    segs = []

    def at(t):
        u = 1 - t
        return (u ** 3 * p0[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t ** 3 * p3[0],
                u ** 3 * p0[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t ** 3 * p3[1])

    def deriv(t):
        u = 1 - t
        return (3 * u * u * (c1[0] - p0[0]) + 6 * u * t * (c2[0] - c1[0]) + 3 * t * t * (p3[0] - c2[0]),
                3 * u * u * (c1[1] - p0[1]) + 6 * u * t * (c2[1] - c1[1]) + 3 * t * t * (p3[1] - c2[1]))

    for i in range(n):
        t0, t1 = i / n, (i + 1) / n
        a, b = at(t0), at(t1)
        da, db = deriv(t0), deriv(t1)
        h = (t1 - t0) / 3
        q1 = (a[0] + da[0] * h, a[1] + da[1] * h)
        q2 = (b[0] - db[0] * h, b[1] - db[1] * h)
        ctrl = ((3 * (q1[0] + q2[0]) - a[0] - b[0]) / 4, (3 * (q1[1] + q2[1]) - a[1] - b[1]) / 4)
        segs.append(('Q', ctrl, b))
    return segs


_TOKEN = re.compile(r'[MmLlHhVvQqCcSsTtZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?')


def parse_path(text):
    """SVG-style path text: M L H V Q T C S Z and their relative forms."""
    toks = _TOKEN.findall(text)
    contours = []
    cur = None
    pos = (0.0, 0.0)
    last_ctrl = None  # (kind, point) for S and T
    cmd = None
    i = 0

    def num():
        nonlocal i
        if i >= len(toks):
            raise ValueError('path text ends before the numbers of its last command: %r' % text)
        v = float(toks[i])
        i += 1
        return v

    while i < len(toks):
        if toks[i].isalpha():
            cmd = toks[i]
            i += 1
            if cmd in 'Zz':
                if cur is not None:
                    cur.close()
                    pos = cur.start
                    cur = None
                last_ctrl = None
                continue
        if cmd is None:
            raise ValueError('path text must start with a command: %r' % text)
        rel = cmd.islower()
        c = cmd.upper()
        ox, oy = pos if rel else (0.0, 0.0)
        if c == 'M':
            pos = (ox + num(), oy + num())
            cur = Contour(pos)
            contours.append(cur)
            cmd = 'l' if rel else 'L'
            last_ctrl = None
            continue
        if cur is None:
            cur = Contour(pos)
            contours.append(cur)
        if c == 'L':
            pos = (ox + num(), oy + num())
            cur.segs.append(('L', pos))
            last_ctrl = None
        elif c == 'H':
            pos = ((ox if rel else 0.0) + num(), pos[1])
            cur.segs.append(('L', pos))
            last_ctrl = None
        elif c == 'V':
            pos = (pos[0], (oy if rel else 0.0) + num())
            cur.segs.append(('L', pos))
            last_ctrl = None
        elif c == 'Q':
            ctrl = (ox + num(), oy + num())
            pos = (ox + num(), oy + num())
            cur.segs.append(('Q', ctrl, pos))
            last_ctrl = ('Q', ctrl)
        elif c == 'T':
            ctrl = _reflect(last_ctrl, 'Q', pos)
            pos = (ox + num(), oy + num())
            cur.segs.append(('Q', ctrl, pos))
            last_ctrl = ('Q', ctrl)
        elif c in 'CS':
            if c == 'C':
                c1 = (ox + num(), oy + num())
            else:
                c1 = _reflect(last_ctrl, 'C', pos)
            c2 = (ox + num(), oy + num())
            end = (ox + num(), oy + num())
            cur.segs.extend(cubic_to_quads(pos, c1, c2, end))
            pos = end
            last_ctrl = ('C', c2)
    return contours


def _reflect(last, kind, pos):
    if last is None or last[0] != kind:
        return pos
    return (2 * pos[0] - last[1][0], 2 * pos[1] - last[1][1])


def ellipse(cx, cy, rx, ry):
    """Eight quadratic arcs, each within 0.3 % of the true ellipse."""
    k = 1 / math.cos(math.pi / 8)
    start = (cx + rx, cy)
    c = Contour(start)
    for i in range(8):
        a0 = i * math.pi / 4
        am = a0 + math.pi / 8
        a1 = a0 + math.pi / 4
        c.segs.append(('Q', (cx + rx * k * math.cos(am), cy + ry * k * math.sin(am)),
                       (cx + rx * math.cos(a1), cy + ry * math.sin(a1))))
    c.segs[-1] = ('Q', c.segs[-1][1], start)
    c.closed = True
    return c


def rect(x, y, w, h, r=0.0):
    if r <= 0:
        c = Contour((x, y), [('L', (x + w, y)), ('L', (x + w, y + h)), ('L', (x, y + h)), ('L', (x, y))], True)
        return c
    r = min(r, w / 2, h / 2)
    c = Contour((x + r, y))
    c.segs += [('L', (x + w - r, y)), ('Q', (x + w, y), (x + w, y + r)), ('L', (x + w, y + h - r)),
               ('Q', (x + w, y + h), (x + w - r, y + h)), ('L', (x + r, y + h)), ('Q', (x, y + h), (x, y + h - r)),
               ('L', (x, y + r)), ('Q', (x, y), (x + r, y))]
    c.closed = True
    return c


def polygon(coords, closed=True):
    pts = list(zip(coords[0::2], coords[1::2]))
    c = Contour(pts[0], [('L', p) for p in pts[1:]])
    if closed:
        c.close()
    return c


def star(cx, cy, r_out, r_in, points, rotation=-90.0):
    coords = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rotation) + i * math.pi / points
        coords += [cx + r * math.cos(a), cy + r * math.sin(a)]
    return polygon(coords)


def affine(tx=0.0, ty=0.0, sx=1.0, sy=1.0, rot=0.0):
    """A point map: scale, then rotate (degrees, clockwise on screen), then move."""
    ca, sa = math.cos(math.radians(rot)), math.sin(math.radians(rot))

    def m(x, y):
        x, y = x * sx, y * sy
        return (x * ca - y * sa + tx, x * sa + y * ca + ty)
    return m
