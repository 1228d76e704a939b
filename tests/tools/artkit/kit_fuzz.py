#!/usr/bin/python3
"""Generated art sources against the art kit: a modder's broken source must be refused with one
of the kit's own errors (which the command line turns into a message naming the file), never end
in another exception; and what the kit accepts must be a SWF file that an independent parser
(python3-yaswfp) reads whole.

Two kinds of input: sources assembled from the format's sections with values of every type in
every place (numbers where colours belong, lists where numbers belong, unknown names), and the
demo's own sources cut short or with bytes changed. The runs are derandomized: CI and a developer
see the same cases.
"""
import io
import os
import shutil
import sys
import tempfile
import unittest

from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
KIT = os.path.join(ROOT, 'tools', 'artkit')
sys.path.insert(0, KIT)

import document  # noqa: E402
import yaswfp.swfparser as swfparser  # noqa: E402

# What the command line reports as a refusal naming the source; anything else would end the kit
# in a traceback.
from build import REFUSALS  # noqa: E402

CASES = int(os.environ.get('QUILL_KIT_FUZZ_CASES', '100'))
FUZZ = settings(max_examples=CASES, deadline=None, derandomize=True, database=None,
                suppress_health_check=[HealthCheck.too_slow, HealthCheck.data_too_large])

words = st.sampled_from(['a', 'Body', 'Head', 'NotoSans', 'root', 'missing', 'linear', 'round', 'hold',
                         'ffffff', '1d1b3a80', 'zz00zz', 'M 0 0 L 10 10 Z', 'M 0', 'Q 1 2', 'true', '-'])
numbers = st.one_of(st.integers(-3, 300), st.sampled_from([0, -1, 1e9, -1e9, 0.5, 65536, 1e300]))


def atom():
    return st.one_of(numbers.map(lambda n: repr(n) if isinstance(n, float) else str(n)),
                     words.map(lambda w: '"%s"' % w if ' ' in w else w))


def value(depth=2):
    if depth <= 0:
        return atom()
    return st.one_of(atom(),
                     st.lists(value(depth - 1), max_size=6).map(lambda xs: '[' + ' '.join(xs) + ']'),
                     obj(depth - 1))


def obj(depth):
    keys = st.sampled_from(['paths', 'd', 'circle', 'rect', 'ellipse', 'poly', 'polyline', 'star', 'fill',
                            'line', 'width', 'color', 'cap', 'join', 'move', 'rotate', 'scale', 'linear',
                            'radial', 'focal', 'stops', 'spread', 'bitmap', 'symbol', 'name', 'span',
                            'keys', 'f', 'x', 'y', 'ease', 'mask', 'blend', 'frames', 'labels', 'scripts',
                            'layers', 'export', 'font', 'size', 'text', 'align', 'tint', 'alpha', 'mult',
                            'add', 'rect', 'multiline', 'margins', 'png', 'file', 'chars'])
    return st.lists(st.tuples(keys, value(depth)), max_size=5).map(
        lambda kvs: '{ ' + ' '.join('%s %s' % kv for kv in kvs) + ' }')


@st.composite
def sources(draw):
    """A whole source: a few of the format's sections, each with symbols of generated bodies."""
    parts = ['swf { name fuzz.swf width %s height %s fps %s }' % (draw(numbers), draw(numbers), draw(numbers))]
    for section in draw(st.lists(st.sampled_from(['shapes', 'sprites', 'texts', 'edits', 'bitmaps', 'root',
                                                  'fonts', 'cursors']), max_size=4)):
        if section == 'root':
            parts.append('root ' + draw(obj(2)))
            continue
        names = draw(st.lists(st.sampled_from(['A', 'B', 'Body', 'Head']), max_size=3, unique=True))
        parts.append(section + ' { ' + ' '.join('%s %s' % (n, draw(obj(2))) for n in names) + ' }')
    return '\n'.join(parts) + '\n'


def demo_sources():
    folder = os.path.join(ROOT, 'demo', 'art')
    return sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith('.ruk'))


@st.composite
def damaged_demo_sources(draw):
    """A demo source cut short, or with a few bytes changed."""
    with open(draw(st.sampled_from(demo_sources())), 'rb') as f:
        data = bytearray(f.read())
    if draw(st.booleans()):
        data = data[:draw(st.integers(0, len(data)))]
    for _ in range(draw(st.integers(0, 4))):
        if data:
            data[draw(st.integers(0, len(data) - 1))] = draw(st.sampled_from(b'{}[]"# 0-9xq.\n'))
    return bytes(data)


class KitFuzz(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        # A copy of the demo's art folder: relative bitmap paths of the damaged sources resolve
        # as in the real one, and the source tree is never written.
        self.art = os.path.join(self.tmp.name, 'art')
        shutil.copytree(os.path.join(ROOT, 'demo', 'art'), self.art)

    def tearDown(self):
        self.tmp.cleanup()

    def compile(self, data, folder):
        path = os.path.join(folder, 'fuzz_source.ruk')
        with open(path, 'wb') as f:
            f.write(data)
        try:
            doc = document.Document(path)
            out = doc.compile()
        except REFUSALS:
            return None
        except RecursionError:
            self.fail('the source nests deeper than the kit can read:\n' + data.decode('utf-8', 'replace')[:400])
        finally:
            os.remove(path)
        return out

    def check_output(self, out, data):
        try:
            parser = swfparser.SWFParser(io.BytesIO(out))
        except Exception as e:  # the other parser's own errors: any of them means a bad file
            self.fail('the kit wrote a file the independent parser refuses (%s) for:\n%s' %
                      (e, data.decode('utf-8', 'replace')[:400]))
        # The parser stops at the end tag without listing it: the file must hold what its header
        # says, with every tag a known one.
        self.assertEqual(parser.header.FileLength, len(out))
        self.assertTrue(parser.tags)
        self.assertNotIn('UnknownTag', [t.name for t in parser.tags])

    @FUZZ
    @given(sources())
    def test_generated_sources_are_refused_by_the_kit_or_make_a_readable_file(self, text):
        data = text.encode('utf-8')
        try:
            out = self.compile(data, self.tmp.name)
        except AssertionError:
            raise
        except Exception as e:
            self.fail('%s: %s\nfor the source:\n%s' % (type(e).__name__, e, text[:600]))
        if out is not None:
            self.check_output(out, data)

    @FUZZ
    @given(damaged_demo_sources())
    def test_damaged_demo_sources_are_refused_by_the_kit_or_make_a_readable_file(self, data):
        try:
            out = self.compile(data, self.art)
        except AssertionError:
            raise
        except Exception as e:
            self.fail('%s: %s\nfor the source (first bytes):\n%s' %
                      (type(e).__name__, e, data.decode('utf-8', 'replace')[:600]))
        if out is not None:
            self.check_output(out, data)


if __name__ == '__main__':
    unittest.main()
