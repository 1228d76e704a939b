"""Byte and bit writing for SWF files: bit fields (most significant bit first), little-endian
whole bytes, the RECT, MATRIX and CXFORMWITHALPHA records, and tag headers.

Every value that the format stores in twips or fixed point is converted here from the kit's
own units with round-half-away-from-zero, so the same source always gives the same bytes.
"""
import struct


def rnd(v):
    """Rounds half away from zero (Python's round() rounds half to even)."""
    return int(v + 0.5) if v >= 0 else -int(-v + 0.5)


def sbits_needed(*values):
    n = 1
    for v in values:
        need = 1
        while need < 32 and not (-(1 << (need - 1)) <= v < (1 << (need - 1))):
            need += 1
        n = max(n, need)
    return n


def ubits_needed(*values):
    n = 0
    for v in values:
        if v < 0:
            raise ValueError('negative value for an unsigned bit field')
        n = max(n, v.bit_length())
    return n


class Bits:
    def __init__(self):
        self.buf = bytearray()
        self.bit = 0  # bits used in the last byte; 0 = aligned

    def align(self):
        self.bit = 0

    def ub(self, value, n):
        if n == 0:
            return
        if value < 0 or value >= (1 << n):
            raise ValueError('value %d does not fit %d unsigned bits' % (value, n))
        for i in range(n - 1, -1, -1):
            if self.bit == 0:
                self.buf.append(0)
            if (value >> i) & 1:
                self.buf[-1] |= 0x80 >> self.bit
            self.bit = (self.bit + 1) & 7

    def sb(self, value, n):
        if n == 0:
            if value != 0:
                raise ValueError('non-zero value in 0 bits')
            return
        if not (-(1 << (n - 1)) <= value < (1 << (n - 1))):
            raise ValueError('value %d does not fit %d signed bits' % (value, n))
        self.ub(value & ((1 << n) - 1), n)

    def u8(self, v):
        self.align()
        self.buf += struct.pack('<B', v)

    def u16(self, v):
        self.align()
        self.buf += struct.pack('<H', v)

    def s16(self, v):
        self.align()
        self.buf += struct.pack('<h', v)

    def u32(self, v):
        self.align()
        self.buf += struct.pack('<I', v)

    def f64(self, v):
        self.align()
        self.buf += struct.pack('<d', v)

    def raw(self, b):
        self.align()
        self.buf += b

    def string(self, s):
        self.align()
        self.buf += s.encode('utf-8') + b'\0'

    def rgb(self, c):
        self.u8(c[0]); self.u8(c[1]); self.u8(c[2])

    def rgba(self, c):
        self.u8(c[0]); self.u8(c[1]); self.u8(c[2]); self.u8(c[3])

    def rect(self, xmin, xmax, ymin, ymax):
        """Twips."""
        self.align()
        n = sbits_needed(xmin, xmax, ymin, ymax)
        self.ub(n, 5)
        for v in (xmin, xmax, ymin, ymax):
            self.sb(v, n)
        self.align()

    def matrix(self, m):
        """m is a Matrix (a, b, c, d in units, tx and ty in twips)."""
        self.align()
        a, b, c, d = (rnd(v * 65536) for v in (m.a, m.b, m.c, m.d))
        tx, ty = rnd(m.tx), rnd(m.ty)
        if a != 65536 or d != 65536:
            self.ub(1, 1)
            n = sbits_needed(a, d)
            self.ub(n, 5)
            self.sb(a, n)
            self.sb(d, n)
        else:
            self.ub(0, 1)
        if b != 0 or c != 0:
            self.ub(1, 1)
            n = sbits_needed(b, c)
            self.ub(n, 5)
            self.sb(b, n)
            self.sb(c, n)
        else:
            self.ub(0, 1)
        n = 0 if tx == 0 and ty == 0 else sbits_needed(tx, ty)
        self.ub(n, 5)
        self.sb(tx, n)
        self.sb(ty, n)
        self.align()

    def cxform_alpha(self, cx):
        """cx is a ColorTransform: multipliers as factors (1.0 = unchanged), offsets in -255..255."""
        self.align()
        mult = [rnd(v * 256) for v in cx.mult]
        add = [rnd(v) for v in cx.add]
        has_mult = any(v != 256 for v in mult)
        has_add = any(v != 0 for v in add)
        values = (mult if has_mult else []) + (add if has_add else [])
        n = sbits_needed(*values) if values else 1
        self.ub(1 if has_add else 0, 1)
        self.ub(1 if has_mult else 0, 1)
        self.ub(n, 4)
        if has_mult:
            for v in mult:
                self.sb(v, n)
        if has_add:
            for v in add:
                self.sb(v, n)
        self.align()

    def bytes(self):
        return bytes(self.buf)


def tag(code, body=b'', force_long=False):
    if len(body) >= 63 or force_long:
        return struct.pack('<HI', (code << 6) | 0x3F, len(body)) + body
    return struct.pack('<H', (code << 6) | len(body)) + body


def header(width_px, height_px, fps, frame_count):
    """The header after the length field (filled in by `file_bytes`)."""
    b = Bits()
    b.rect(0, rnd(width_px * 20), 0, rnd(height_px * 20))
    b.u16(rnd(fps * 256))
    b.u16(frame_count)
    return b.bytes()


def file_bytes(version, width_px, height_px, fps, frame_count, tags):
    body = header(width_px, height_px, fps, frame_count) + b''.join(tags) + tag(0)
    return b'FWS' + bytes([version]) + struct.pack('<I', 8 + len(body)) + body


class Matrix:
    """x' = a*x + c*y + tx, y' = b*x + d*y + ty; translation in twips."""
    __slots__ = ('a', 'b', 'c', 'd', 'tx', 'ty')

    def __init__(self, a=1.0, b=0.0, c=0.0, d=1.0, tx=0.0, ty=0.0):
        self.a, self.b, self.c, self.d, self.tx, self.ty = a, b, c, d, tx, ty

    def is_identity(self):
        return (rnd(self.a * 65536), rnd(self.b * 65536), rnd(self.c * 65536), rnd(self.d * 65536),
                rnd(self.tx), rnd(self.ty)) == (65536, 0, 0, 65536, 0, 0)

    def quantized(self):
        """The matrix as the file stores it."""
        return Matrix(rnd(self.a * 65536) / 65536, rnd(self.b * 65536) / 65536, rnd(self.c * 65536) / 65536,
                      rnd(self.d * 65536) / 65536, rnd(self.tx), rnd(self.ty))

    def key(self):
        q = self.quantized()
        return (q.a, q.b, q.c, q.d, q.tx, q.ty)

    def __mul__(self, o):
        """self after o: (self * o)(p) = self(o(p))."""
        return Matrix(self.a * o.a + self.c * o.b, self.b * o.a + self.d * o.b,
                      self.a * o.c + self.c * o.d, self.b * o.c + self.d * o.d,
                      self.a * o.tx + self.c * o.ty + self.tx, self.b * o.tx + self.d * o.ty + self.ty)

    def apply(self, x, y):
        return self.a * x + self.c * y + self.tx, self.b * x + self.d * y + self.ty

    def inverse(self):
        det = self.a * self.d - self.b * self.c
        a, b, c, d = self.d / det, -self.b / det, -self.c / det, self.a / det
        return Matrix(a, b, c, d, -(a * self.tx + c * self.ty), -(b * self.tx + d * self.ty))


class ColorTransform:
    __slots__ = ('mult', 'add')

    def __init__(self, mult=(1.0, 1.0, 1.0, 1.0), add=(0.0, 0.0, 0.0, 0.0)):
        self.mult = tuple(mult)
        self.add = tuple(add)

    def is_identity(self):
        return all(rnd(v * 256) == 256 for v in self.mult) and all(rnd(v) == 0 for v in self.add)

    def key(self):
        return tuple(rnd(v * 256) for v in self.mult) + tuple(rnd(v) for v in self.add)

    def quantized(self):
        return ColorTransform([rnd(v * 256) / 256 for v in self.mult], [rnd(v) for v in self.add])

    def __mul__(self, inner):
        """self applied after inner."""
        return ColorTransform([a * b for a, b in zip(self.mult, inner.mult)],
                              [m * a + b for m, a, b in zip(self.mult, inner.add, self.add)])
