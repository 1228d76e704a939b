"""PNG reading and writing (8-bit greyscale, RGB and RGBA, non-interlaced) and the
DefineBitsLossless2 tag, whose format-5 pixels are alpha-premultiplied A, R, G, B bytes.
"""
import struct
import zlib


class PngError(Exception):
    pass


def read_png(path):
    """Returns (width, height, rows of RGBA byte tuples flattened into one bytearray)."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise PngError('%s: not a PNG file' % path)
    pos = 8
    idat = bytearray()
    width = height = None
    colour = depth = None
    palette = None
    trns = None
    while pos + 8 <= len(data):
        length, kind = struct.unpack_from('>I4s', data, pos)
        chunk = data[pos + 8:pos + 8 + length]
        if len(chunk) != length:
            raise PngError('%s: truncated chunk %r' % (path, kind))
        pos += 12 + length
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', chunk)
            if depth != 8 or interlace != 0 or colour not in (0, 2, 3, 4, 6):
                raise PngError('%s: only 8-bit non-interlaced PNG files are read' % path)
        elif kind == b'PLTE':
            palette = chunk
        elif kind == b'tRNS':
            trns = chunk
        elif kind == b'IDAT':
            idat += chunk
        elif kind == b'IEND':
            break
    if width is None:
        raise PngError('%s: no image header' % path)
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    try:
        raw = zlib.decompress(bytes(idat))
    except zlib.error as e:
        raise PngError('%s: damaged image data (%s)' % (path, e))
    stride = width * channels
    if len(raw) != (stride + 1) * height:
        raise PngError('%s: image data has the wrong size' % path)
    out = bytearray(width * height * 4)
    prev = bytearray(stride)
    for y in range(height):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        _unfilter(ftype, line, prev, channels, path)
        for x in range(width):
            px = line[x * channels:(x + 1) * channels]
            if colour == 0:
                r = g = b_ = px[0]; a = 255
            elif colour == 2:
                r, g, b_ = px; a = 255
            elif colour == 3:
                i = px[0]
                r, g, b_ = palette[i * 3:i * 3 + 3]
                a = trns[i] if trns is not None and i < len(trns) else 255
            elif colour == 4:
                r = g = b_ = px[0]; a = px[1]
            else:
                r, g, b_, a = px
            o = (y * width + x) * 4
            out[o:o + 4] = bytes((r, g, b_, a))
        prev = line
    return width, height, out


def _unfilter(ftype, line, prev, bpp, path):
    n = len(line)
    if ftype == 0:
        return
    for i in range(n):
        a = line[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        if ftype == 1:
            p = a
        elif ftype == 2:
            p = b
        elif ftype == 3:
            p = (a + b) >> 1
        elif ftype == 4:
            pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
            p = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
        else:
            raise PngError('%s: unknown row filter %d' % (path, ftype))
        line[i] = (line[i] + p) & 0xFF


def write_png(path, width, height, rgba):
    """Writes RGBA bytes as a PNG next to `path` and renames it over, so readers never see half a file."""
    rows = b''.join(b'\0' + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF)

    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))
    import os
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)


def premultiplied_argb(rgba):
    out = bytearray(len(rgba))
    for i in range(0, len(rgba), 4):
        r, g, b, a = rgba[i:i + 4]
        out[i] = a
        out[i + 1] = (r * a + 127) // 255
        out[i + 2] = (g * a + 127) // 255
        out[i + 3] = (b * a + 127) // 255
    return out


def define_bits_lossless2(char_id, width, height, rgba):
    body = struct.pack('<HBHH', char_id, 5, width, height)
    return body + zlib.compress(bytes(premultiplied_argb(rgba)), 9)
