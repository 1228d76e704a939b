#!/usr/bin/python3
"""Checks of the art kit's parts against values from outside the kit: the notation's own
examples, PNG files made by ImageMagick, byte patterns of the SWF and ABC formats, and the
geometry the shape writer relies on; and how a bad source is refused.
"""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
KIT = os.path.join(ROOT, 'tools', 'artkit')
sys.path.insert(0, KIT)

import avm2  # noqa: E402
import bitmaps  # noqa: E402
import document  # noqa: E402
import geometry as geo  # noqa: E402
import ruk  # noqa: E402
import shapes  # noqa: E402
import timeline  # noqa: E402
import values as V  # noqa: E402
from swfbits import Bits, ColorTransform, Matrix  # noqa: E402


class Ruk(unittest.TestCase):
    def test_reads_the_notations_own_examples(self):
        doc = ruk.load_text('hp: 10, name = "Tom Cat" # a comment\nflag "true" obj "{" a 1 }\nk 1 k 2')
        self.assertEqual(doc.get('hp').number, 10)
        self.assertEqual(doc.get('name').text, 'Tom Cat')
        self.assertEqual(doc.get('flag').kind, 'bool')
        self.assertEqual(doc.get('obj').get('a').number, 1)  # a quoted brace still opens an object
        self.assertEqual([v.number for v in doc.all('k')], [1, 2])
        self.assertEqual(doc.get('k').number, 2)  # a repeated key: lookups find the later one

    def test_colour_words_keep_their_text(self):
        doc = ruk.load_text('a 008800 b 1e3040')
        self.assertEqual(doc.get('a').text, '008800')
        self.assertEqual(doc.get('b').text, '1e3040')

    def test_unclosed_object_is_an_error_naming_the_file(self):
        with self.assertRaisesRegex(ruk.RukError, 'art.ruk.*missing'):
            ruk.load_text('shapes { a { paths [ ] }', 'art.ruk')


class Png(unittest.TestCase):
    """The kit's PNG reader against files ImageMagick writes in each colour type."""

    def make(self, kind):
        path = os.path.join(self.dir, kind + '.png')
        subprocess.run(['convert', '-size', '3x2', 'xc:#ff000080', '-fill', '#00ff00', '-draw', 'point 1,0',
                        '-fill', '#2040ff', '-draw', 'point 2,1', kind + ':' + path], check=True)
        return bitmaps.read_png(path)

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def test_reads_rgba_rgb_grey_and_palette_images(self):
        w, h, px = self.make('PNG32')
        self.assertEqual((w, h), (3, 2))
        self.assertEqual(tuple(px[0:4]), (255, 0, 0, 128))
        self.assertEqual(tuple(px[4:8]), (0, 255, 0, 255))
        self.assertEqual(tuple(px[20:24]), (32, 64, 255, 255))
        _, _, px = self.make('PNG24')
        self.assertEqual(tuple(px[4:8]), (0, 255, 0, 255))
        self.assertEqual(tuple(px[20:24]), (32, 64, 255, 255))
        self.assertEqual(px[3], 255)  # no alpha channel: opaque
        _, _, px = self.make('PNG8')
        self.assertEqual(tuple(px[4:8]), (0, 255, 0, 255))
        self.assertEqual(tuple(px[20:24])[:3], (32, 64, 255))
        path = os.path.join(self.dir, 'clear.png')
        subprocess.run(['convert', '-size', '2x1', 'xc:none', '-fill', '#ff0000', '-draw', 'point 1,0', 'PNG8:' + path],
                       check=True)
        _, _, px = bitmaps.read_png(path)
        self.assertEqual((px[3], tuple(px[4:8])), (0, (255, 0, 0, 255)))  # the palette's transparency chunk
        path = os.path.join(self.dir, 'grey.png')
        subprocess.run(['convert', '-size', '1x3', 'gradient:white-black', '-type', 'Grayscale', '-depth', '8', 'PNG:' + path], check=True)
        _, _, px = bitmaps.read_png(path)
        self.assertEqual(tuple(px[0:4]), (255, 255, 255, 255))
        self.assertEqual(tuple(px[8:12]), (0, 0, 0, 255))

    def test_round_trips_through_the_kits_writer(self):
        rgba = bytes(range(24))
        path = os.path.join(self.dir, 'w.png')
        bitmaps.write_png(path, 3, 2, rgba)
        self.assertEqual(bitmaps.read_png(path), (3, 2, bytearray(rgba)))
        out = subprocess.run(['identify', '-format', '%w %h', path], capture_output=True, text=True, check=True)
        self.assertEqual(out.stdout, '3 2')

    def test_refuses_a_truncated_file(self):
        path = os.path.join(self.dir, 'cut.png')
        subprocess.run(['convert', '-size', '8x8', 'xc:blue', 'PNG24:' + path], check=True)
        data = open(path, 'rb').read()
        open(path, 'wb').write(data[:len(data) // 2])
        with self.assertRaisesRegex(bitmaps.PngError, 'cut.png'):
            bitmaps.read_png(path)

    def test_premultiplies_for_the_lossless_tag(self):
        self.assertEqual(bytes(bitmaps.premultiplied_argb(bytes([200, 100, 50, 128]))), bytes([128, 100, 50, 25]))


class Records(unittest.TestCase):
    def test_rect_matches_the_classic_550_by_400_header(self):
        b = Bits()
        b.rect(0, 11000, 0, 8000)
        self.assertEqual(b.bytes(), bytes([0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00]))

    def test_matrix_and_colour_transform_bits(self):
        b = Bits()
        b.matrix(Matrix())  # no scale, no rotation, no translation
        self.assertEqual(b.bytes(), b'\x00')
        b = Bits()
        b.cxform_alpha(ColorTransform(add=(0, 0, 0, 0)))
        self.assertEqual(b.bytes(), bytes([0x04]))  # no terms, 1 bit each

    def test_frame_script_calls_assemble_to_the_runners_instructions(self):
        code = avm2.assemble([avm2.ClipClass('', 'Clip', {2: [('gotoAndStop', [3])], 0: [('gotoAndPlay', ['loop'])],
                                                            200: [('stop', [])]})])
        # findpropstrict gotoAndStop, pushbyte 3, callpropvoid gotoAndStop (1 argument)
        self.assertRegex(code, rb'\x5d(.)\x24\x03\x4f\1\x01')
        # findpropstrict gotoAndPlay, pushstring "loop", callpropvoid gotoAndPlay (1 argument)
        self.assertRegex(code, rb'\x5d(.)\x2c.\x4f\1\x01')
        # the constructor adds frame 200 with pushshort (the runner reads no pushint)
        self.assertIn(b'\x25\xc8\x01\xd0\x66', code)

    def test_a_frame_script_passes_its_own_clip_as_this(self):
        t = timeline.Timeline('Spot', ruk.load_text('scripts { 0 [initCharacterPlaceholder this] 1 [Say "this one"] }'), 'test')
        self.assertEqual(t.scripts[0], [('initCharacterPlaceholder', [avm2.THIS_CLIP])])
        self.assertEqual(t.scripts[1], [('Say', ['this one'])])
        code = avm2.assemble([avm2.ClipClass('', 'Spot', t.scripts)])
        # findpropstrict initCharacterPlaceholder, getlocal_0 (the clip), callpropvoid with 1 argument
        self.assertRegex(code, rb'\x5d(.)\xd0\x4f\1\x01')

    def test_u30_encodings(self):
        cases = [(0, b'\x00'), (127, b'\x7f'), (128, b'\x80\x01'), (16383, b'\xff\x7f'), (1 << 28, b'\x80\x80\x80\x80\x01')]
        for value, encoded in cases:
            self.assertEqual(avm2.u30(value), encoded, value)


class Geometry(unittest.TestCase):
    def test_cubic_split_stays_within_tolerance(self):
        p0, c1, c2, p3 = (0, 0), (0, 100), (200, -100), (200, 0)
        segs = geo.cubic_to_quads(p0, c1, c2, p3)
        start = p0
        worst = 0.0
        for i, s in enumerate(segs):
            for k in range(1, 8):
                u = k / 8
                t = (i + u) / len(segs)
                cx = (1 - t) ** 3 * p0[0] + 3 * (1 - t) ** 2 * t * c1[0] + 3 * (1 - t) * t * t * c2[0] + t ** 3 * p3[0]
                cy = (1 - t) ** 3 * p0[1] + 3 * (1 - t) ** 2 * t * c1[1] + 3 * (1 - t) * t * t * c2[1] + t ** 3 * p3[1]
                qx = (1 - u) ** 2 * start[0] + 2 * (1 - u) * u * s[1][0] + u * u * s[2][0]
                qy = (1 - u) ** 2 * start[1] + 2 * (1 - u) * u * s[1][1] + u * u * s[2][1]
                worst = max(worst, ((cx - qx) ** 2 + (cy - qy) ** 2) ** 0.5)
            start = s[2]
        self.assertLess(worst, geo.CUBIC_TOLERANCE * 2)
        self.assertEqual(segs[-1][2], p3)

    def test_fill_side_of_outer_contours_and_holes(self):
        # Clockwise on a y-down screen: the inside is on the right (FillStyle1); a hole running
        # the same way has the filled area on its left.
        outer = geo.rect(0, 0, 100, 100)
        hole = geo.rect(25, 25, 50, 50)
        self.assertEqual(shapes._fill_sides([outer, hole]), [(0, 1), (1, 0)])
        reverse = geo.polygon([0, 0, 0, 100, 100, 100, 100, 0])
        self.assertEqual(shapes._fill_sides([reverse]), [(1, 0)])

    def test_a_path_whose_last_command_lacks_numbers_is_refused_with_its_text(self):
        for text in ('M 0 12 C 30 -10 -22', 'M 0', 'L', 'M 0 0 L 5'):
            with self.subTest(text=text), self.assertRaisesRegex(ValueError, 'path text'):
                geo.parse_path(text)


class Timelines(unittest.TestCase):
    def test_layers_place_move_and_remove_only_on_change(self):
        t = timeline.Timeline('T', ruk.load_text(
            'layers [ { symbol A keys [ { f 0 x 0 } { f 2 x 20 ease hold } ] } { symbol B span [1 1] } ]'), 'test')
        kinds = [[op[0] for op in ops] for ops in t.frames]
        self.assertEqual(kinds, [['place'], ['place'], ['move', 'remove']])
        self.assertEqual(t.frames[2][0][2].tx, 400)  # 20 px in twips, held until its key

    def test_a_colour_transform_of_other_than_four_numbers_is_refused(self):
        for key in ('mult [0.8 0.8 0.8]', 'add [40 20]', 'mult 1'):
            with self.subTest(key=key), self.assertRaisesRegex(V.SourceError, 'takes 4 numbers'):
                timeline.Timeline('T', ruk.load_text('layers [ { symbol A keys [ { f 0 %s } ] } ]' % key), 'test')

    def test_a_tint_or_span_of_other_than_two_values_is_refused_with_its_layer(self):
        # A damaged source once stopped the kit with an index error instead of naming the layer.
        for layer, what in (('symbol A tint [ff0000]', 'tint takes a colour and an amount'),
                            ('symbol A keys [ { f 0 tint ff0000 } ]', 'tint takes a colour and an amount'),
                            ('symbol A tint [ff0000 0.5 1]', 'tint takes a colour and an amount'),
                            ('symbol A span [3]', 'span takes a first and a last frame'),
                            ('symbol A span 3', 'span takes a first and a last frame')):
            with self.subTest(layer=layer), self.assertRaisesRegex(V.SourceError, 'timeline T, layer 1: ' + what):
                timeline.Timeline('T', ruk.load_text('layers [ { %s } ]' % layer), 'test')
        timeline.Timeline('T', ruk.load_text('layers [ { symbol A tint [ff0000 0.5] span [0 1] } ]'), 'test')

    def test_a_sprite_given_outlines_or_an_unknown_key_is_refused_by_name(self):
        # Compiled, such a sprite would be an empty clip that shows nothing where it is placed.
        for text, hint in (('paths [ { circle [0 0 9] fill ffffff } ]', 'shapes section'), ('layer [ ]', "'layer'")):
            with self.subTest(text=text), self.assertRaisesRegex(V.SourceError, 'timeline Badge: unknown key .*' + hint):
                timeline.Timeline('Badge', ruk.load_text(text), 'test')
        timeline.Timeline('Fine', ruk.load_text('export Fine frames 2 labels { a 0 } scripts { 0 stop } layers [ ]'), 'test')


class Refusal(unittest.TestCase):
    def test_a_broken_source_leaves_the_old_output_and_names_the_file(self):
        with tempfile.TemporaryDirectory() as d:
            src = os.path.join(d, 'broken.ruk')
            out = os.path.join(d, 'out.swf')
            open(src, 'w').write('shapes { A { paths [ { circle [0 0 5] fill zz0000 } ] } }')
            open(out, 'wb').write(b'old')
            r = subprocess.run([sys.executable, os.path.join(KIT, 'build.py'), 'swf', src, out],
                               capture_output=True, text=True)
            self.assertNotEqual(r.returncode, 0)
            self.assertIn('broken.ruk', r.stderr)
            self.assertIn('colour', r.stderr)
            self.assertEqual(open(out, 'rb').read(), b'old')

    def test_a_section_given_again_further_down_adds_to_it_but_a_name_given_twice_is_refused(self):
        first = 'shapes { Dot { paths [ { circle [0 0 5] fill ff0000 } ] } }\nsprites { Up { layers [ { symbol Dot } ] } }\n'
        for later, said in (('shapes { Ring { paths [ { circle [0 0 9] line [2 00ff00] } ] } }\n'
                              'sprites { Both { export Both layers [ { symbol Up } { symbol Ring } ] } }', None),
                             ('shapes { Dot { paths [ { circle [0 0 9] fill 0000ff } ] } }', 'shapes names Dot twice'),
                             ('sprites { Up { layers [ ] } }', 'sprites names Up twice'),
                             # A sprite placed by the name of a shape was the shape wherever placed.
                             ('sprites { Dot { layers [ { symbol Up } ] } }', 'Dot is the name of a shape and of a sprite')):
            with self.subTest(later=later), tempfile.TemporaryDirectory() as d:
                src = os.path.join(d, 'grouped.ruk')
                out = os.path.join(d, 'out.swf')
                with open(src, 'w') as f:
                    f.write(first + later)
                r = subprocess.run([sys.executable, os.path.join(KIT, 'build.py'), 'swf', src, out],
                                   capture_output=True, text=True)
                if said is None:
                    self.assertEqual(r.returncode, 0, r.stderr)
                    doc = document.Document(src)
                    self.assertEqual(sorted(doc.shapes), ['Dot', 'Ring'])
                    self.assertEqual(sorted(doc.sprites), ['Both', 'Up'])
                    self.assertIn(b'Both', open(out, 'rb').read())
                else:
                    self.assertNotEqual(r.returncode, 0)
                    self.assertIn('grouped.ruk', r.stderr)
                    self.assertIn(said, r.stderr)
                    self.assertNotIn('Traceback', r.stderr)
                    self.assertFalse(os.path.exists(out))

    def test_a_static_text_without_its_words_or_with_an_unknown_alignment_is_named(self):
        for body, said in (('font F size 20', 'has no "text"'), ('font F size 20 text Hi align middle', 'unknown align')):
            with self.subTest(body=body), tempfile.TemporaryDirectory() as d:
                src = os.path.join(d, 'texts.ruk')
                out = os.path.join(d, 'out.swf')
                with open(src, 'w') as f:
                    f.write('fonts { F { file NotoSans-Regular.ttf chars [ascii] } }\ntexts { Greeting { %s } }' % body)
                r = subprocess.run([sys.executable, os.path.join(KIT, 'build.py'), 'swf', src, out],
                                   capture_output=True, text=True)
                self.assertNotEqual(r.returncode, 0)
                self.assertIn('texts.ruk', r.stderr)
                self.assertIn('Greeting', r.stderr)
                self.assertIn(said, r.stderr)
                self.assertNotIn('Traceback', r.stderr)


if __name__ == '__main__':
    unittest.main()
