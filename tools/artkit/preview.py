"""A software renderer for the kit's own compiled art: shapes (solid, gradient and bitmap fills,
strokes), static texts, text fields with their initial text, sprites at a chosen frame, masks,
colour transforms and the common blend modes. It serves two purposes: pictures of the art
while it is drawn (the game's own drawing is elsewhere), and the cursor images, which the game
reads as PNG files.

It rasterises from the same quantised data the SWF writer emits (twips, 16.16 matrices,
8.8 colour multipliers), so what it shows is what the files hold.
"""
import math

import numpy as np

import geometry as geo
from swfbits import ColorTransform, Matrix, rnd

SS = 4  # samples per pixel along each axis


class Canvas:
    def __init__(self, w, h, background=None):
        self.w, self.h = w, h
        self.rgba = np.zeros((h, w, 4), np.float32)  # premultiplied
        if background is not None:
            self.rgba[..., :3] = np.array(background[:3], np.float32) / 255
            self.rgba[..., 3] = 1.0
        self.clip = None  # coverage mask of the open masks

    def to_rgba8(self):
        a = self.rgba[..., 3:4]
        rgb = np.where(a > 0, self.rgba[..., :3] / np.maximum(a, 1e-6), 0)
        out = np.concatenate([rgb, a], axis=2)
        return (np.clip(out, 0, 1) * 255 + 0.5).astype(np.uint8)


def coverage(polys, w, h, rule='evenodd'):
    """Coverage (0..1) of polygons given in device pixels, with its row range, or None."""
    xs0, ys0, xs1, ys1 = [], [], [], []
    for poly in polys:
        n = len(poly)
        if n < 2:
            continue
        p = np.asarray(poly, np.float64)
        q = np.roll(p, -1, axis=0)
        xs0.append(p[:, 0]); ys0.append(p[:, 1]); xs1.append(q[:, 0]); ys1.append(q[:, 1])
    if not xs0:
        return None
    x0, y0, x1, y1 = (np.concatenate(a) for a in (xs0, ys0, xs1, ys1))
    keep = y0 != y1
    x0, y0, x1, y1 = x0[keep], y0[keep], x1[keep], y1[keep]
    if x0.size == 0:
        return None
    r0 = max(0, int(math.floor(min(y0.min(), y1.min()))))
    r1 = min(h, int(math.ceil(max(y0.max(), y1.max()))))
    if r1 <= r0:
        return None
    rows = (r1 - r0) * SS
    ys = r0 + (np.arange(rows) + 0.5) / SS
    lo, hi = np.minimum(y0, y1), np.maximum(y0, y1)
    direction = np.where(y1 > y0, 1, -1)
    cols = w * SS
    acc = np.zeros((rows, cols + 1), np.int32)
    # One edge at a time keeps memory at rows x columns.
    for e in range(x0.size):
        sel = np.nonzero((ys >= lo[e]) & (ys < hi[e]))[0]
        if sel.size == 0:
            continue
        t = (ys[sel] - y0[e]) / (y1[e] - y0[e])
        xc = (x0[e] + t * (x1[e] - x0[e])) * SS
        col = np.clip(np.ceil(xc - 0.5).astype(np.int64), 0, cols)
        np.add.at(acc, (sel, col), 1 if rule == 'evenodd' else direction[e])
    count = np.cumsum(acc[:, :cols], axis=1)
    inside = (count & 1) if rule == 'evenodd' else (count != 0)
    cov = inside.reshape(r1 - r0, SS, w, SS).mean(axis=(1, 3)).astype(np.float32)
    return r0, r1, cov


def flatten(contour, m, steps=None):
    """Device-space polyline of a contour in shape pixels under matrix m (pixels to pixels)."""
    pts = [m.apply(*contour.start)]
    p = contour.start
    for s in contour.segs:
        if s[0] == 'L':
            pts.append(m.apply(*s[1]))
        else:
            c, e = s[1], s[2]
            a, cc, b = m.apply(*p), m.apply(*c), m.apply(*e)
            size = abs(a[0] - cc[0]) + abs(a[1] - cc[1]) + abs(cc[0] - b[0]) + abs(cc[1] - b[1])
            pts.extend(geo.quad_points(a, cc, b, steps or max(2, min(64, int(size / 3)))))
        p = s[-1]
    return pts


def stroke_polys(polyline, half, cap, closed):
    """Outline pieces of a stroke for the non-zero rule: one quad per segment, round joins."""
    out = []
    n = len(polyline)
    if n < 2 or half <= 0:
        return out
    for i in range(n - 1):
        (ax, ay), (bx, by) = polyline[i], polyline[i + 1]
        dx, dy = bx - ax, by - ay
        L = math.hypot(dx, dy)
        if L < 1e-9:
            continue
        nx, ny = -dy / L * half, dx / L * half
        quad = [(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)]
        if geo.signed_area(quad) < 0:
            quad.reverse()
        out.append(quad)
    ends = range(n) if (closed or cap == 0) else range(1, n - 1)
    k = max(8, min(32, int(half)))
    for i in ends:
        cx, cy = polyline[i]
        out.append([(cx + half * math.cos(2 * math.pi * j / k), cy + half * math.sin(2 * math.pi * j / k))
                    for j in range(k)])
    if not closed and cap == 2:
        for (px, py), (qx, qy) in ((polyline[0], polyline[1]), (polyline[-1], polyline[-2])):
            dx, dy = px - qx, py - qy
            L = math.hypot(dx, dy) or 1
            ux, uy = dx / L * half, dy / L * half
            nx, ny = -uy, ux
            sq = [(px + nx, py + ny), (px + nx + ux, py + ny + uy), (px - nx + ux, py - ny + uy), (px - nx, py - ny)]
            if geo.signed_area(sq) < 0:
                sq.reverse()
            out.append(sq)
    return out


def gradient_table(stops):
    table = np.zeros((256, 4), np.float32)
    pos = np.array([s[0] for s in stops], np.float32)
    cols = np.array([s[1] for s in stops], np.float32) / 255
    idx = np.arange(256, dtype=np.float32)
    for ch in range(4):
        table[:, ch] = np.interp(idx, pos, cols[:, ch])
    return table


class Renderer:
    def __init__(self, doc):
        self.doc = doc

    # ---- painting ----

    def paint(self, canvas, cov_info, colour_fn, cx, blend):
        if cov_info is None:
            return
        r0, r1, cov = cov_info
        if canvas.clip is not None:
            cov = cov * canvas.clip[r0:r1]
        ys, xs = np.nonzero(cov > 0)
        if ys.size == 0:
            return
        c0, c1 = xs.min(), xs.max() + 1
        cov = cov[:, c0:c1]
        src = colour_fn(r0, r1, c0, c1)  # straight RGBA, rows x cols x 4
        mult = np.array(cx.mult, np.float32)
        add = np.array(cx.add, np.float32) / 255
        src = np.clip(src * mult + add, 0, 1)
        a = src[..., 3] * cov
        dst = canvas.rgba[r0:r1, c0:c1]
        rgb = src[..., :3]
        if blend == 3:  # multiply
            dst[..., :3] = dst[..., :3] * (1 - a[..., None] + a[..., None] * rgb)
        elif blend == 4:  # screen
            s = rgb * a[..., None]
            dst[..., :3] = dst[..., :3] + s - dst[..., :3] * s
        elif blend == 8:  # add
            dst[..., :3] = np.minimum(1, dst[..., :3] + rgb * a[..., None])
        else:
            dst[..., :3] = rgb * a[..., None] + dst[..., :3] * (1 - a[..., None])
            dst[..., 3] = a + dst[..., 3] * (1 - a)

    def fill_colour(self, fill, m_shape_to_dev):
        if fill.kind == 'solid':
            col = np.array(fill.color, np.float32) / 255
            return lambda r0, r1, c0, c1: np.broadcast_to(col, (r1 - r0, c1 - c0, 4))
        # device -> shape twips -> fill space
        inv = (m_shape_to_dev * Matrix(1 / 20, 0, 0, 1 / 20, 0, 0) * fill.matrix.quantized()).inverse()

        def coords(r0, r1, c0, c1):
            yy, xx = np.mgrid[r0:r1, c0:c1].astype(np.float64)
            xx += 0.5
            yy += 0.5
            return inv.a * xx + inv.c * yy + inv.tx, inv.b * xx + inv.d * yy + inv.ty

        if fill.kind == 'bitmap':
            bm = self.doc.bitmaps[fill.bitmap]
            img = np.frombuffer(bytes(bm.rgba), np.uint8).reshape(bm.height, bm.width, 4).astype(np.float32) / 255

            def bitmap(r0, r1, c0, c1):
                u, v = coords(r0, r1, c0, c1)
                if fill.clipped:
                    iu = np.clip(np.floor(u), 0, bm.width - 1).astype(int)
                    iv = np.clip(np.floor(v), 0, bm.height - 1).astype(int)
                else:
                    iu = np.floor(u).astype(int) % bm.width
                    iv = np.floor(v).astype(int) % bm.height
                return img[iv, iu]
            return bitmap
        table = gradient_table(fill.stops)

        def gradient(r0, r1, c0, c1):
            gx, gy = coords(r0, r1, c0, c1)
            if fill.kind == 'linear':
                t = (gx + 16384) / 32768
            elif fill.kind == 'radial':
                t = np.hypot(gx, gy) / 16384
            else:
                fx = max(-0.98, min(0.98, fill.focal)) * 16384
                dx, dy = gx - fx, gy
                dist = np.hypot(dx, dy)
                dist = np.maximum(dist, 1e-6)
                fd = fx * dx / dist  # the focal point lies on the x axis
                s = -fd + np.sqrt(np.maximum(fd * fd - fx * fx + 16384 * 16384, 0))
                t = dist / s
            if fill.spread == 1:
                t = np.abs(((t % 2) + 2) % 2)
                t = np.where(t > 1, 2 - t, t)
            elif fill.spread == 2:
                t = t % 1
            idx = np.clip(t * 255 + 0.5, 0, 255).astype(int)
            return table[idx]
        return gradient

    # ---- symbols ----

    def draw_shape(self, canvas, shape, m, cx, blend):
        for group in shape.groups():
            for p in group:
                if p.fill is None:
                    continue
                polys = [flatten(c, m) for c in _quantized(p.contours)]
                self.paint(canvas, coverage(polys, canvas.w, canvas.h), self.fill_colour(p.fill, m), cx, blend)
            for p in group:
                if p.line is None:
                    continue
                scale = math.sqrt(abs(m.a * m.d - m.b * m.c))
                half = max(p.line.width / 20 * scale, 0.7) / 2
                polys = []
                for c in _quantized(p.contours):
                    pl = flatten(c, m)
                    closed = abs(pl[0][0] - pl[-1][0]) < 1e-6 and abs(pl[0][1] - pl[-1][1]) < 1e-6
                    polys += stroke_polys(pl, half, p.line.cap, closed)
                col = np.array(p.line.color, np.float32) / 255
                self.paint(canvas, coverage(polys, canvas.w, canvas.h, 'nonzero'),
                           lambda r0, r1, c0, c1, col=col: np.broadcast_to(col, (r1 - r0, c1 - c0, 4)), cx, blend)

    def draw_glyph(self, canvas, font, gi, m, colour, cx, blend, grow=0.0):
        g = font.glyphs[gi]
        if not g.contours:
            return
        k = 1 / 20
        gm = m * Matrix(k, 0, 0, k, 0, 0)
        polys = [flatten(c, gm) for c in _quantized(g.contours, 1)]
        col = np.array(colour, np.float32) / 255
        fn = lambda r0, r1, c0, c1: np.broadcast_to(col, (r1 - r0, c1 - c0, 4))
        if grow > 0:
            for j in range(12):
                a = j * math.pi / 6
                shifted = [[(x + grow * math.cos(a), y + grow * math.sin(a)) for x, y in poly] for poly in polys]
                self.paint(canvas, coverage(shifted, canvas.w, canvas.h), fn, cx, blend)
            return
        self.paint(canvas, coverage(polys, canvas.w, canvas.h), fn, cx, blend)

    def draw_text(self, canvas, text, m, cx, blend):
        font = self.doc.fonts[text.font]
        for x, y, entries in text.lines:
            pen = rnd(x * 20) / 20
            for gi, adv in entries:
                gm = m * Matrix(text.size / 1024, 0, 0, text.size / 1024, pen, rnd(y * 20) / 20)
                self.draw_glyph(canvas, font, gi, gm, text.color, cx, blend)
                pen += rnd(adv * 20) / 20

    def draw_edit(self, canvas, e, m, cx, blend):
        """The plain layout of the game's text boxes, applied to the initial text."""
        font = self.doc.fonts[e.font]
        x, y, w, h = e.rect
        left, right = x + 2 + e.margins[0], x + w - 2 - e.margins[1]
        size = e.size
        text = e.text.replace('\r', '\n')

        def adv(i, s):
            g = font.glyph(ord(s[i]))
            a = g.advance / 20 if g else 1024
            if g and i + 1 < len(s):
                a += font.kern(ord(s[i]), ord(s[i + 1])) / 20
            return a

        # wrap
        lines, cur, width = [], '', 0.0
        words = text.split('\n')
        for para in words:
            cur, width = '', 0.0
            for i, ch in enumerate(para):
                a = size / 1024 * adv(i, para)
                if e.wrap and width + a > right - left and cur and ch != ' ':
                    cut = cur.rfind(' ')
                    if cut >= 0:
                        lines.append(cur[:cut])
                        cur = cur[cut + 1:]
                    else:
                        lines.append(cur)
                        cur = ''
                    width = sum(size / 1024 * adv(j, cur) for j in range(len(cur)))
                cur += ch
                width += a
            lines.append(cur)
        asc, desc = font.ascent / 20, font.descent / 20
        lh = (asc + desc) / 1024 * size
        height = (lh + e.leading) * len(lines) - e.leading
        top = y + 2
        if e.selectable:
            top += ((h - 4) - height) / 2
        pen_y = top
        for n, line in enumerate(lines):
            pen_y += asc / 1024 * size + (desc / 1024 * size + e.leading if n else 0)
            lw = sum(size / 1024 * adv(i, line) for i in range(len(line)))
            px = left if e.align in (0, 3) else (right - lw if e.align == 1 else left + (right - left - lw) / 2)
            for i, ch in enumerate(line):
                gi = font.index_of.get(ord(ch))
                if gi is not None:
                    gm = m * Matrix(size / 1024, 0, 0, size / 1024, px, pen_y)
                    if e.outline:
                        oc = (0, 0, 0, 255) if sum(e.color[:3]) > 382 else (255, 255, 255, 255)
                        self.draw_glyph(canvas, font, gi, gm, oc, cx, blend, grow=size / 8 * _scale(m))
                    self.draw_glyph(canvas, font, gi, gm, e.color, cx, blend)
                px += size / 1024 * adv(i, line)

    def display_list(self, t, frame):
        """depth -> [symbol, name, matrix, cxform, clip, blend, placed frame] after `frame`."""
        state = {}
        for f in range(frame + 1):
            for op in t.frames[f]:
                if op[0] == 'remove':
                    state.pop(op[1], None)
                elif op[0] == 'place':
                    _, depth, sym, name, mm, cc, clip, blend = op
                    state[depth] = [sym, name, mm, cc, clip, blend, f]
                else:
                    _, depth, mm, cc = op
                    if mm is not None:
                        state[depth][2] = mm
                    if cc is not None:
                        state[depth][3] = cc
        return state

    def child_frame(self, t, elapsed):
        stops = sorted(f for f, calls in t.scripts.items() if any(c[0] in ('stop', 'gotoAndStop') for c in calls))
        for s in stops:
            if elapsed >= s:
                return s
        return elapsed % t.frame_count

    def draw_symbol(self, canvas, name, m, cx, blend, frame=0, depth_limit=12):
        doc = self.doc
        if depth_limit <= 0:
            return
        if name in doc.shapes:
            self.draw_shape(canvas, doc.shapes[name], m, cx, blend)
        elif name in doc.texts:
            self.draw_text(canvas, doc.texts[name], m, cx, blend)
        elif name in doc.edits:
            self.draw_edit(canvas, doc.edits[name], m, cx, blend)
        elif name in doc.sprites or name == 'root':
            t = doc.root if name == 'root' else doc.sprites[name]
            self.draw_timeline(canvas, t, frame, m, cx, blend, depth_limit)

    def draw_timeline(self, canvas, t, frame, m, cx, blend, depth_limit):
        frame = min(frame, t.frame_count - 1)
        state = self.display_list(t, frame)
        masks = []  # (clip depth, saved clip)
        for depth in sorted(state):
            while masks and depth > masks[-1][0]:
                canvas.clip = masks.pop()[1]
            sym, name, mm, cc, clip, bl, placed = state[depth]
            if name and name.startswith('_H'):
                continue  # highlight markers are hidden by the game
            q = mm.quantized()
            cm = m * Matrix(q.a, q.b, q.c, q.d, q.tx / 20, q.ty / 20)
            ccx = cx * cc.quantized()
            child = self.doc.sprites.get(sym)
            f = self.child_frame(child, frame - placed) if child is not None else 0
            if clip:
                mask = Canvas(canvas.w, canvas.h)
                self.draw_symbol(mask, sym, cm, ColorTransform(), None, f, depth_limit - 1)
                saved = canvas.clip
                a = mask.rgba[..., 3] > 0.001
                new = a.astype(np.float32) if saved is None else saved * a
                masks.append((clip, saved))
                canvas.clip = new
                continue
            self.draw_symbol(canvas, sym, cm, ccx, bl if bl is not None else blend, f, depth_limit - 1)
        while masks:
            canvas.clip = masks.pop()[1]


def _scale(m):
    return math.sqrt(abs(m.a * m.d - m.b * m.c))


def _quantized(contours, unit=20):
    """Contours as the file stores them: points rounded to twips (or to glyph units)."""
    out = []
    for c in contours:
        q = lambda x, y: (rnd(x * unit) / unit, rnd(y * unit) / unit)
        out.append(c.transformed(q))
    return out


def render(doc, symbol, frame, width, height, view, background=None):
    canvas = Canvas(width, height, background)
    Renderer(doc).draw_symbol(canvas, symbol, view, ColorTransform(), None, frame)
    return canvas


def symbol_bounds(doc, name):
    if name in doc.shapes:
        return doc.shapes[name].bounds_px()
    if name in doc.texts:
        return doc.texts[name].bounds_px(doc.fonts[doc.texts[name].font])
    if name in doc.edits:
        return doc.edits[name].bounds_px()
    return None
