"""Reads ruk text (the game's data notation) into Python values for the art kit.

Objects keep their keys in order and may repeat a key, so an object reads as a `RukObject`
(a list of (key, value) pairs with lookups); arrays read as lists; scalars as `Scalar`, which
keeps the token's text beside its number reading, because art sources write colours such as
008800 that the notation also reads as numbers.
"""

SEPARATORS = set(',:=')
BRACKETS = set('[]{}')


class RukError(Exception):
    pass


class Scalar:
    __slots__ = ('text', 'number', 'kind')

    def __init__(self, text):
        self.text = text
        self.kind = 'string'
        self.number = None
        if text == 'null':
            self.kind = 'null'
        elif text in ('true', 'false'):
            self.kind = 'bool'
        else:
            value = _read_number(text)
            if value is not None:
                self.kind = 'number'
                self.number = value

    def __repr__(self):
        return 'Scalar(%r)' % self.text

    # A value where an object or a list belongs (a modder's slip): refused as a fault of the source,
    # not left to fail somewhere inside the kit.
    def _not_a_container(self, *args):
        raise RukError('expected an object or a list, got %r' % self.text)

    get = all = keys = __iter__ = __len__ = __getitem__ = _not_a_container


class RukList(list):
    """A list node; asked for keys like an object, it refuses as a fault of the source."""

    def _not_an_object(self, *args):
        raise RukError('expected an object, got a list')

    get = all = keys = _not_an_object


class RukObject:
    """An object node: ordered (key, value) pairs; a repeated key keeps both, lookups find the last."""

    def __init__(self):
        self.items = []

    def get(self, key, default=None):
        for k, v in reversed(self.items):
            if k == key:
                return v
        return default

    def all(self, key):
        return [v for k, v in self.items if k == key]

    def keys(self):
        return [k for k, _ in self.items]

    def __contains__(self, key):
        return any(k == key for k, _ in self.items)

    def __iter__(self):
        return iter(self.items)

    def __repr__(self):
        return 'RukObject(%r)' % self.items


def _read_number(text):
    """The notation's number reading: the whole token must read as an integer or a float."""
    if text == '':
        return 0
    t = text.strip()
    sign = 1
    body = t
    if body[:1] in '+-':
        sign = -1 if body[0] == '-' else 1
        body = body[1:]
    try:
        if body.lower().startswith('0x') and len(body) > 2:
            return sign * int(body[2:], 16)
    except ValueError:
        pass
    try:
        value = float(t)
    except ValueError:
        return None
    if value.is_integer() and all(c.isdigit() for c in body) and body:
        return int(value)
    return value


def tokenize(text, filename='<text>'):
    tokens = []
    buf = []
    in_string = in_comment = escape = False

    def push():
        if buf:
            tokens.append(''.join(buf))
            buf.clear()

    for ch in text:
        if in_string:
            if escape:
                buf.append('\n' if ch == 'n' else ch)
                escape = False
            elif ch == '\\':
                escape = True
            elif ch == '"':
                tokens.append(''.join(buf))
                buf.clear()
                in_string = False
            else:
                buf.append(ch)
        elif in_comment:
            if ch == '\n':
                in_comment = False
        elif ch in SEPARATORS or ch in BRACKETS:
            push()
            if ch in BRACKETS:
                tokens.append(ch)
        elif ch in ' \t\r\n':
            push()
        elif ch == '#':
            push()
            in_comment = True
        elif ch == '"':
            push()
            in_string = True
        else:
            buf.append(ch)
    if in_string:
        raise RukError("%s: a quoted string is not closed" % filename)
    push()
    return tokens


def parse(tokens, filename='<text>'):
    """Reads a whole document (the inside of the root object)."""
    pos = 0

    def value():
        nonlocal pos
        if pos >= len(tokens):
            raise RukError('%s: the text ends where a value is expected' % filename)
        tok = tokens[pos]
        pos += 1
        if tok == '{':
            return obj_body('}')
        if tok == '[':
            items = RukList()
            while True:
                if pos >= len(tokens):
                    raise RukError("%s: missing a ']'" % filename)
                if tokens[pos] == ']':
                    pos += 1
                    return items
                items.append(value())
        return Scalar(tok)

    def obj_body(closer):
        nonlocal pos
        node = RukObject()
        while True:
            if pos >= len(tokens):
                if closer is None:
                    return node
                raise RukError("%s: missing a '}'" % filename)
            if tokens[pos] == closer:
                pos += 1
                return node
            key = tokens[pos]
            pos += 1
            node.items.append((key, value()))

    root = obj_body(None)
    return root


def load_text(text, filename='<text>'):
    return parse(tokenize(text, filename), filename)


def load_file(path):
    with open(path, encoding='utf-8') as f:
        return load_text(f.read(), path)


def quote(text):
    escaped = text.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n')
    if escaped != text or not text or any(c in ' \t\r\n,:=#"[]{}' for c in text):
        return '"' + escaped + '"'
    return text
