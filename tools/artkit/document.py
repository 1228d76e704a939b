"""One art source file (ruk) compiled into one SWF file.

Sections of the source: "swf" (file settings), "fonts", "bitmaps", "shapes", "texts" (static
texts), "edits" (text fields), "sprites" (movie clips) and "root" (the main timeline).
Symbols refer to each other by name; character ids follow the order in which the file
defines them, and a symbol is always defined before anything that uses it.
"""
import os

import avm2 as abcasm
import bitmaps
import fonts as fontmod
import shapes as shapemod
import timeline as tl
import values as V
from ruk import load_file
from swfbits import Bits, Matrix, file_bytes, rnd, sbits_needed, tag, ubits_needed

ALIGNS = {'left': 0, 'right': 1, 'center': 2, 'justify': 3}
FONT_DIRS = ['/usr/share/fonts/truetype/noto']


class Bitmap:
    def __init__(self, name, width, height, rgba):
        self.name, self.width, self.height, self.rgba = name, width, height, rgba


class StaticText:
    """A DefineText2: lines of one font, size and colour; the origin is the first line's baseline."""

    def __init__(self, name, node, fonts, where):
        self.name = name
        self.font = V.text(node.get('font'))
        if self.font not in fonts:
            raise V.SourceError('%s: text %s uses the unknown font %r' % (where, name, self.font))
        f = fonts[self.font]
        self.size = V.num(node.get('size', 24), where)
        self.color = V.color(node.get('color', '000000'), where)
        self.align = V.text(node.get('align', 'left'))
        if self.align not in ('left', 'center', 'right'):
            raise V.SourceError('%s: text %s: unknown align %r' % (where, name, self.align))
        spacing = V.num(node.get('spacing', 0), where)
        line_height = V.num(node.get('line', self.size * 1.25), where)
        shown = V.text(node.get('text'))
        if shown is None:
            raise V.SourceError('%s: text %s has no "text" to show' % (where, name))
        self.lines = []  # (x offset px, y offset px, entries)
        for i, line in enumerate(shown.split('\n')):
            entries = fontmod.layout_line(f, line, self.size, spacing)
            width = sum(a for _, a in entries)
            x = {'left': 0.0, 'center': -width / 2, 'right': -width}[self.align]
            self.lines.append((x, i * line_height, entries))

    def bounds_px(self, font):
        xs, ys = [], []
        k = self.size / fontmod.EM_TWIPS
        for x, y, entries in self.lines:
            pen = x
            for gi, adv in entries:
                g = font.glyphs[gi]
                if g.contours:
                    xs += [pen + g.bounds[0] * k, pen + g.bounds[1] * k]
                    ys += [y + g.bounds[2] * k, y + g.bounds[3] * k]
                pen += adv
        if not xs:
            return (0.0, 0.0, 0.0, 0.0)
        return (min(xs), max(xs), min(ys), max(ys))

    def define_text2(self, char_id, font_id, font):
        b = Bits()
        b.u16(char_id)
        b.rect(*(rnd(v * 20) for v in self.bounds_px(font)))
        b.matrix(Matrix())
        glyph_bits = ubits_needed(*[gi for _, _, e in self.lines for gi, _ in e], 1)
        advs = [rnd(a * 20) for _, _, e in self.lines for _, a in e] or [0]
        if min(advs) < 0:
            raise V.SourceError('text %s: letter spacing makes an advance negative' % self.name)
        # Advances are signed; one bit more keeps the sign bit clear for every value.
        adv_bits = sbits_needed(*advs)
        b.u8(glyph_bits)
        b.u8(adv_bits)
        first = True
        for x, y, entries in self.lines:
            for start in range(0, max(1, len(entries)), 255):
                chunk = entries[start:start + 255]
                b.align()
                b.ub(1, 1)
                b.ub(0, 3)
                b.ub(1 if first else 0, 1)  # font
                b.ub(1 if first else 0, 1)  # colour
                b.ub(1 if start == 0 else 0, 1)  # y offset
                b.ub(1 if start == 0 else 0, 1)  # x offset
                if first:
                    b.u16(font_id)
                    b.rgba(self.color)
                if start == 0:
                    b.s16(rnd(x * 20))
                    b.s16(rnd(y * 20))
                if first:
                    b.u16(rnd(self.size * 20))
                first = False
                b.u8(len(chunk))
                for gi, adv in chunk:
                    b.ub(gi, glyph_bits)
                    b.sb(rnd(adv * 20), adv_bits)
        b.align()
        b.u8(0)
        return b.bytes()


class EditText:
    """A DefineEditText: a box of text the game fills at run time, with its initial text."""

    def __init__(self, name, node, fonts, where):
        self.name = name
        self.font = V.text(node.get('font'))
        if self.font not in fonts:
            raise V.SourceError('%s: text field %s uses the unknown font %r' % (where, name, self.font))
        self.size = V.num(node.get('size', 20), where)
        self.color = V.color(node.get('color', '000000'), where)
        self.rect = V.nums(node.get('rect'), where)
        if len(self.rect) != 4:
            raise V.SourceError('%s: text field %s needs rect [x y width height]' % (where, name))
        align = V.text(node.get('align', 'left'))
        if align not in ALIGNS:
            raise V.SourceError('%s: text field %s: unknown align %r' % (where, name, align))
        self.align = ALIGNS[align]
        self.margins = V.nums(node.get('margins', [0, 0]), where)
        self.leading = V.num(node.get('leading', 0), where)
        self.text = V.text(node.get('text'), '')
        self.multiline = V.flag(node.get('multiline', False))
        self.wrap = V.flag(node.get('wrap', self.multiline))
        self.selectable = V.flag(node.get('selectable', False))
        self.outline = V.flag(node.get('outline', False))
        if any(c in self.text for c in '<>&'):
            raise V.SourceError('%s: text field %s: write < > & in its text as character references' % (where, name))

    def bounds_px(self):
        x, y, w, h = self.rect
        return (x, x + w, y, y + h)

    def define_edit_text(self, char_id, font_id):
        b = Bits()
        b.u16(char_id)
        b.rect(*(rnd(v * 20) for v in self.bounds_px()))
        b.ub(1 if self.text else 0, 1)  # has text
        b.ub(1 if self.wrap else 0, 1)
        b.ub(1 if self.multiline else 0, 1)
        b.ub(0, 1)  # password
        b.ub(1, 1)  # read only
        b.ub(1, 1)  # text colour
        b.ub(0, 1)  # max length
        b.ub(1, 1)  # font
        b.ub(0, 1)  # font class
        b.ub(0, 1)  # auto size
        b.ub(1, 1)  # layout
        b.ub(0 if self.selectable else 1, 1)  # no select
        b.ub(1 if self.outline else 0, 1)  # border: the game outlines the glyphs
        b.ub(0, 1)  # was static
        b.ub(0, 1)  # html
        b.ub(1, 1)  # use outlines
        b.u16(font_id)
        b.u16(rnd(self.size * 20))
        b.rgba(self.color)
        b.u8(self.align)
        b.u16(rnd(self.margins[0] * 20))
        b.u16(rnd(self.margins[1] * 20))
        b.u16(0)  # indent
        b.s16(rnd(self.leading * 20))
        b.string('')
        if self.text:
            b.string(self.text)
        return b.bytes()


def find_font_file(name, base_dir):
    for d in [base_dir] + FONT_DIRS:
        p = os.path.join(d, name)
        if os.path.exists(p):
            return p
    raise V.SourceError('font file %s not found' % name)


def _entries(root, key, where):
    """The entries of every section named `key`, in source order: a long source may add to a
    section further down (a group of its own at the end), but a name given twice is refused, as
    the later one would silently stand in for the earlier."""
    seen = set()
    entries = []
    for section in root.all(key):
        for name, node in section or []:
            if name in seen:
                raise V.SourceError('%s: %s names %s twice' % (where, key, name))
            seen.add(name)
            entries.append((name, node))
    return entries


class Document:
    def __init__(self, path):
        self.path = path
        self.base_dir = os.path.dirname(os.path.abspath(path))
        root = load_file(path)
        where = os.path.basename(path)
        self.where = where
        settings = root.get('swf') or V.RukObject()
        self.out_name = V.text(settings.get('name'), os.path.splitext(where)[0] + '.swf')
        self.width = V.num(settings.get('width', 1280), where)
        self.height = V.num(settings.get('height', 720), where)
        self.fps = V.num(settings.get('fps', 60), where)
        self.background = V.color(settings.get('background', '000000'), where)
        self.package = os.path.splitext(self.out_name)[0].replace('-', '_') + '_fla'

        self.fonts = {}
        self.font_exports = {}
        file_cache = {}
        for name, node in root.get('fonts') or []:
            files = []
            if node.get('file') is None:
                raise V.SourceError('%s: font %s names no file' % (where, name))
            for fname in [V.text(node.get('file'))] + [V.text(x) for x in node.get('fallback', [])]:
                p = find_font_file(fname, self.base_dir)
                if p not in file_cache:
                    file_cache[p] = fontmod.FontFile(p)
                files.append(file_cache[p])
            chars = node.get('chars', [V.Scalar('ascii')])
            codes = fontmod.char_set([V.text(c) for c in (chars if isinstance(chars, list) else [chars])])
            # The font's own full name ("Noto Sans Bold"), as authoring tools store it; the
            # game finds fonts by their export name.
            full_name = files[0].tt['name'].getDebugName(4) or name
            font = fontmod.Font(V.text(node.get('name'), full_name), files, codes,
                                kerning=V.flag(node.get('kerning', True)),
                                bold=V.flag(node.get('bold', 'Bold' in full_name)))
            if font.missing:
                raise V.SourceError('%s: font %s lacks %s' % (where, name, ', '.join('U+%04X' % c for c in font.missing)))
            self.fonts[name] = font
            if node.get('export') is not None:
                self.font_exports[name] = V.text(node.get('export'))

        self.bitmaps = {}
        for name, node in root.get('bitmaps') or []:
            png = V.text(node.get('png'))
            if png is None:
                raise V.SourceError('%s: bitmap %s names no png file' % (where, name))
            p = os.path.join(self.base_dir, png)
            w, h, rgba = bitmaps.read_png(p)
            self.bitmaps[name] = Bitmap(name, w, h, rgba)

        self.shapes = {}
        for name, node in _entries(root, 'shapes', where):
            self.shapes[name] = shapemod.parse_shape(name, node, where)
            for bm in self.shapes[name].bitmap_names():
                if bm not in self.bitmaps:
                    raise V.SourceError('%s: shape %s fills with the unknown bitmap %r' % (where, name, bm))

        self.texts = {name: StaticText(name, node, self.fonts, where) for name, node in root.get('texts') or []}
        self.edits = {name: EditText(name, node, self.fonts, where) for name, node in root.get('edits') or []}
        self.sprites = {name: tl.Timeline(name, node, where) for name, node in _entries(root, 'sprites', where)}
        root_node = root.get('root') or V.RukObject()
        self.root = tl.Timeline('root', root_node, where)

        self.cursors = []
        for name, node in root.get('cursors') or []:
            self.cursors.append((name, V.text(node.get('symbol')), int(V.num(node.get('size', 128), where)),
                                 V.nums(node.get('hotspot', [0, 0]), where), V.num(node.get('scale', 1), where)))

        self._check_names()
        self._check_references()

    def _check_names(self):
        # Symbols are placed, filled with and given their ids by name alone: of a shape and a
        # sprite of one name, only the one looked up first would ever be drawn.
        kinds = {}
        for kind, table in (('bitmap', self.bitmaps), ('font', self.fonts), ('shape', self.shapes),
                            ('text', self.texts), ('edit', self.edits), ('sprite', self.sprites)):
            for name in table:
                if name in kinds:
                    raise V.SourceError('%s: %s is the name of a %s and of a %s' % (self.where, name, kinds[name], kind))
                kinds[name] = kind

    def kind_of(self, name):
        for kind, table in (('shape', self.shapes), ('text', self.texts), ('edit', self.edits),
                            ('sprite', self.sprites)):
            if name in table:
                return kind
        return None

    def _check_references(self):
        for tlname, t in list(self.sprites.items()) + [('root', self.root)]:
            for sym in t.symbols():
                if self.kind_of(sym) is None:
                    raise V.SourceError('%s: timeline %s places the unknown symbol %r' % (self.where, tlname, sym))
        for name, t in self.sprites.items():
            if t.scripts and t.export is None:
                raise V.SourceError('%s: sprite %s has frame scripts and so needs an export name' % (self.where, name))

    def exports(self):
        """Symbol class name -> symbol name."""
        out = {}
        for name, ex in self.font_exports.items():
            out[ex] = name
        for name, t in self.sprites.items():
            if t.export is not None:
                ex = name if isinstance(t.export, V.Scalar) and t.export.text == 'true' else V.text(t.export)
                out[ex] = name
        return out

    def order(self):
        """Symbols in definition order: bitmaps, fonts, shapes, texts, text fields, then sprites
        after everything they place."""
        order = list(self.bitmaps) + list(self.fonts) + list(self.shapes) + list(self.texts) + list(self.edits)
        done = set(order)
        visiting = set()

        def visit(name):
            if name in done:
                return
            if name in visiting:
                raise V.SourceError('%s: sprite %s places itself' % (self.where, name))
            visiting.add(name)
            for sym in sorted(self.sprites[name].symbols()):
                if sym in self.sprites:
                    visit(sym)
            visiting.discard(name)
            done.add(name)
            order.append(name)

        for name in self.sprites:
            visit(name)
        return order

    def compile(self):
        ids = {}
        order = self.order()
        for i, name in enumerate(order):
            ids[name] = i + 1
        self.ids = ids
        tags = [tag(69, bytes([0x08, 0, 0, 0])),  # file attributes: ActionScript 3
                tag(9, bytes(self.background[:3]))]
        for name in order:
            cid = ids[name]
            if name in self.bitmaps:
                bm = self.bitmaps[name]
                tags.append(tag(36, bitmaps.define_bits_lossless2(cid, bm.width, bm.height, bm.rgba)))
            elif name in self.fonts:
                tags.append(tag(75, self.fonts[name].define_font3(cid)))
            elif name in self.shapes:
                tags.append(tag(83, self.shapes[name].define_shape4(cid, ids)))
            elif name in self.texts:
                t = self.texts[name]
                tags.append(tag(33, t.define_text2(cid, ids[t.font], self.fonts[t.font])))
            elif name in self.edits:
                e = self.edits[name]
                tags.append(tag(37, e.define_edit_text(cid, ids[e.font])))
            else:
                t = self.sprites[name]
                b = Bits()
                b.u16(cid)
                b.u16(t.frame_count)
                body = b.bytes() + b''.join(x for frame in t.control_tags(ids) for x in frame) + tag(0)
                tags.append(tag(39, body))
        exports = self.exports()
        classes = []
        for ex, name in sorted(exports.items(), key=lambda e: ids[e[1]]):
            if name in self.sprites and self.sprites[name].scripts:
                classes.append(abcasm.ClipClass('', ex, self.sprites[name].scripts))
        root_class = None
        if self.root.scripts:
            root_class = self.package + '.MainTimeline'
            classes.append(abcasm.ClipClass(self.package, 'MainTimeline', self.root.scripts))
        if classes:
            tags.append(tag(82, abcasm.doabc_tag_body(abcasm.assemble(classes))))
        symbols = sorted(((ids[name], ex) for ex, name in exports.items()))
        if root_class:
            symbols.insert(0, (0, root_class))
        if symbols:
            b = Bits()
            b.u16(len(symbols))
            for cid, ex in symbols:
                b.u16(cid)
                b.string(ex)
            tags.append(tag(76, b.bytes()))
        for frame in self.root.control_tags(ids):
            tags += frame
        return file_bytes(10, self.width, self.height, self.fps, self.root.frame_count, tags)
