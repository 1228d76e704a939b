"""Timelines: layers with key frames in the source, frame commands (place, move, remove) in
the file.

A layer is one depth (the first layer is the bottom, depth 1). Its state on a frame (position,
scale, rotation, colour) comes from its base values and its keys, interpolated with the key's
easing; a frame writes only what changed since the frame before. A layer with `mask N`
masks the N layers above it (its clip depth is its depth + N).
"""
import math

from swfbits import Bits, ColorTransform, Matrix, tag
import avm2 as abcasm
import values as V

BLEND_MODES = {'normal': 1, 'layer': 2, 'multiply': 3, 'screen': 4, 'lighten': 5, 'darken': 6,
               'difference': 7, 'add': 8, 'subtract': 9, 'invert': 10, 'alpha': 11, 'erase': 12,
               'overlay': 13, 'hardlight': 14}

PROPS = ('x', 'y', 'sx', 'sy', 'rot', 'skew', 'alpha')
DEFAULTS = dict(x=0.0, y=0.0, sx=1.0, sy=1.0, rot=0.0, skew=0.0, alpha=1.0,
                mult=(1.0, 1.0, 1.0, 1.0), add=(0.0, 0.0, 0.0, 0.0))


def ease(kind, t):
    if kind == 'linear':
        return t
    if kind == 'in':
        return t * t
    if kind == 'out':
        return 1 - (1 - t) * (1 - t)
    if kind == 'inout':
        return 0.5 - 0.5 * math.cos(math.pi * t)
    if kind == 'outback':
        s = 1.70158
        u = t - 1
        return u * u * ((s + 1) * u + s) + 1
    if kind == 'hold':
        return 0.0
    raise V.SourceError('unknown easing %r (linear, in, out, inout, outback, hold)' % kind)


class Key:
    def __init__(self, frame, values, easing, symbol):
        self.frame = frame
        self.values = values
        self.easing = easing
        self.symbol = symbol


def _state_values(node, where):
    vals = {}
    for p in PROPS:
        if p in node:
            vals[p] = V.num(node.get(p), where)
    if 'scale' in node:
        s = V.nums(node.get('scale'), where)
        vals['sx'] = s[0]
        vals['sy'] = s[1] if len(s) > 1 else s[0]
    if 'mult' in node:
        vals['mult'] = tuple(V.counted(node.get('mult'), where, 'mult', 4))
    if 'add' in node:
        vals['add'] = tuple(V.counted(node.get('add'), where, 'add', 4))
    if 'tint' in node:
        # [rrggbb amount]: mixes the colour in by the amount, keeping alpha.
        t = node.get('tint')
        if not isinstance(t, list) or len(t) != 2:
            raise V.SourceError('%s: tint takes a colour and an amount, got %r' % (where, t))
        col = V.color(t[0], where)
        amount = V.num(t[1], where)
        vals['mult'] = (1 - amount, 1 - amount, 1 - amount, 1.0)
        vals['add'] = (col[0] * amount, col[1] * amount, col[2] * amount, 0.0)
    return vals


class Layer:
    def __init__(self, node, index, where):
        self.where = '%s, layer %d' % (where, index + 1)
        self.depth = index + 1
        self.symbol = V.text(node.get('symbol'))
        self.name = V.text(node.get('name'))
        span = node.get('span')
        if span is not None and (not isinstance(span, list) or len(span) != 2):
            raise V.SourceError('%s: span takes a first and a last frame, got %r' % (self.where, span))
        self.first, self.last = (0, None) if span is None else (int(V.num(span[0], self.where)),
                                                                 int(V.num(span[1], self.where)))
        self.mask = int(V.num(node.get('mask', 0), self.where))
        blend = V.text(node.get('blend'))
        if blend is not None and blend not in BLEND_MODES:
            raise V.SourceError('%s: unknown blend mode %r' % (self.where, blend))
        self.blend = BLEND_MODES.get(blend) if blend else None
        self.base = dict(DEFAULTS)
        self.base.update(_state_values(node, self.where))
        self.keys = []
        for k in node.get('keys', []):
            f = int(V.num(k.get('f'), self.where))
            self.keys.append(Key(f, _state_values(k, self.where), V.text(k.get('ease'), 'linear'),
                                 V.text(k.get('symbol'))))
        self.keys.sort(key=lambda k: k.frame)
        # Values a key leaves out carry over from the key before it.
        carried = dict(self.base)
        for k in self.keys:
            carried.update(k.values)
            k.values = dict(carried)
        if self.symbol is None and not any(k.symbol for k in self.keys):
            raise V.SourceError('%s: a layer needs a symbol' % self.where)

    def frame_span(self):
        last = self.last
        if last is None:
            last = max([k.frame for k in self.keys] + [self.first])
        return self.first, last

    def symbol_at(self, f):
        sym = self.symbol
        for k in self.keys:
            if k.frame <= f and k.symbol:
                sym = k.symbol
        return sym

    def state_at(self, f):
        if not self.keys:
            return self.base
        if f <= self.keys[0].frame:
            return self.keys[0].values
        for a, b in zip(self.keys, self.keys[1:]):
            if a.frame <= f <= b.frame:
                t = ease(b.easing, (f - a.frame) / (b.frame - a.frame)) if b.frame > a.frame else 1.0
                if f == b.frame:
                    t = 1.0
                return _mix(a.values, b.values, t)
        return self.keys[-1].values

    def matrix_at(self, f):
        s = self.state_at(f)
        r = math.radians(s['rot'])
        k = math.radians(s['skew'])
        # scale, then skew the y axis, then rotate, then move
        a, b = s['sx'] * math.cos(r), s['sx'] * math.sin(r)
        c, d = -s['sy'] * math.sin(r + k), s['sy'] * math.cos(r + k)
        return Matrix(a, b, c, d, s['x'] * 20, s['y'] * 20)

    def cxform_at(self, f):
        s = self.state_at(f)
        m = s['mult']
        return ColorTransform((m[0], m[1], m[2], m[3] * s['alpha']), s['add'])


def _mix(a, b, t):
    out = {}
    for key in a:
        va, vb = a[key], b[key]
        if isinstance(va, tuple):
            out[key] = tuple(x + (y - x) * t for x, y in zip(va, vb))
        else:
            out[key] = va + (vb - va) * t
    return out


def parse_calls(node, where):
    """A frame's calls: a word (a call without arguments), [name args...], or a list of those.
    The argument `this` is the clip itself (a child clip that marks a spot passes itself)."""
    if isinstance(node, V.Scalar):
        return [(node.text, [])]
    if isinstance(node, list) and node:
        if isinstance(node[0], list):
            return [c for item in node for c in parse_calls(item, where)]
        name = V.text(node[0])
        args = []
        for a in node[1:]:
            if isinstance(a, V.Scalar) and a.kind == 'number' and float(a.number).is_integer():
                args.append(int(a.number))
            elif isinstance(a, V.Scalar) and a.text == 'this':
                args.append(abcasm.THIS_CLIP)
            else:
                args.append(V.text(a))
        return [(name, args)]
    raise V.SourceError('%s: a frame script is a call or a list of calls' % where)


TIMELINE_KEYS = ('export', 'frames', 'labels', 'scripts', 'layers')


class Timeline:
    def __init__(self, name, node, where):
        self.name = name
        self.where = '%s: timeline %s' % (where, name)
        # A sprite given a shape's outlines would compile to an empty clip and show nothing.
        for key, _ in node:
            if key not in TIMELINE_KEYS:
                hint = ' (outlines belong in the shapes section)' if key == 'paths' else ''
                raise V.SourceError('%s: unknown key %r%s' % (self.where, key, hint))
        self.layers = [Layer(n, i, self.where) for i, n in enumerate(node.get('layers', []))]
        self.labels = {}
        labels = node.get('labels')
        if labels is not None:
            for key, val in labels:
                self.labels[key] = int(V.num(val, self.where))
        self.scripts = {}
        scripts = node.get('scripts')
        if scripts is not None:
            for key, val in scripts:
                f = int(V.num(V.Scalar(key), self.where))
                self.scripts[f] = parse_calls(val, self.where)
        ends = [l.frame_span()[1] for l in self.layers] + list(self.labels.values()) + list(self.scripts)
        self.frame_count = max([int(V.num(node.get('frames', 1), self.where)) - 1] + ends) + 1
        self.export = node.get('export')
        self.frames = self._frames()

    def symbols(self):
        out = set()
        for l in self.layers:
            for f in range(l.first, (l.last if l.last is not None else self.frame_count - 1) + 1):
                out.add(l.symbol_at(f))
        out.discard(None)
        return out

    def _frames(self):
        """Per frame, the commands: ('place', depth, symbol, name, matrix, cxform, clip, blend),
        ('move', depth, matrix or None, cxform or None), ('remove', depth)."""
        frames = []
        shown = {}  # depth -> (symbol, matrix key, cxform key)
        for f in range(self.frame_count):
            ops = []
            for l in self.layers:
                first, last = l.first, (l.last if l.last is not None else self.frame_count - 1)
                active = first <= f <= last
                prev = shown.get(l.depth)
                if not active:
                    if prev is not None:
                        ops.append(('remove', l.depth))
                        del shown[l.depth]
                    continue
                sym = l.symbol_at(f)
                m, cx = l.matrix_at(f), l.cxform_at(f)
                if prev is not None and prev[0] != sym:
                    ops.append(('remove', l.depth))
                    prev = None
                if prev is None:
                    clip = l.depth + l.mask if l.mask else 0
                    ops.append(('place', l.depth, sym, l.name, m, cx, clip, l.blend))
                else:
                    mm = None if m.key() == prev[1] else m
                    cc = None if cx.key() == prev[2] else cx
                    if mm is not None or cc is not None:
                        ops.append(('move', l.depth, mm, cc))
                shown[l.depth] = (sym, m.key(), cx.key())
            frames.append(ops)
        return frames

    def frame_labels(self):
        by_frame = {}
        for label, f in self.labels.items():
            by_frame.setdefault(f, []).append(label)
        return by_frame

    def control_tags(self, ids):
        """The frame commands as tag bytes, one list per frame (ShowFrame included)."""
        out = []
        labels = self.frame_labels()
        for f, ops in enumerate(self.frames):
            tags = []
            for label in labels.get(f, []):
                tags.append(tag(43, label.encode('utf-8') + b'\0'))
            for op in ops:
                if op[0] == 'remove':
                    b = Bits()
                    b.u16(op[1])
                    tags.append(tag(28, b.bytes()))
                elif op[0] == 'place':
                    _, depth, sym, name, m, cx, clip, blend = op
                    tags.append(place_object(depth, ids[sym], name, None if m.is_identity() else m,
                                             None if cx.is_identity() else cx, clip, blend, move=False))
                else:
                    _, depth, m, cx = op
                    tags.append(place_object(depth, None, None, m, cx, 0, None, move=True))
            tags.append(tag(1))
            out.append(tags)
        return out


def place_object(depth, char_id, name, matrix, cxform, clip_depth, blend, move):
    """PlaceObject2, or PlaceObject3 when a blend mode is set."""
    b = Bits()
    b.ub(0, 1)  # clip actions
    b.ub(1 if clip_depth else 0, 1)
    b.ub(1 if name else 0, 1)
    b.ub(0, 1)  # ratio
    b.ub(1 if cxform is not None else 0, 1)
    b.ub(1 if matrix is not None else 0, 1)
    b.ub(1 if char_id is not None else 0, 1)
    b.ub(1 if move else 0, 1)
    if blend is not None:
        b.ub(0, 6)  # reserved, opaque background, visible, image, class name, cache as bitmap
        b.ub(1, 1)  # blend mode
        b.ub(0, 1)  # filters
    b.u16(depth)
    if char_id is not None:
        b.u16(char_id)
    if matrix is not None:
        b.matrix(matrix)
    if cxform is not None:
        b.cxform_alpha(cxform)
    if name:
        b.string(name)
    if clip_depth:
        b.u16(clip_depth)
    if blend is not None:
        b.u8(blend)
    return tag(70 if blend is not None else 26, b.bytes())
