"""Reading typed values out of ruk nodes, with errors that name the place in the source."""
from ruk import RukObject, Scalar  # noqa: F401  (re-exported for the other modules)


class SourceError(Exception):
    pass


def text(v, default=None):
    if v is None:
        return default
    if isinstance(v, Scalar):
        return v.text
    if isinstance(v, str):
        return v
    raise SourceError('expected a word or a string, got %r' % (v,))


def num(v, where='', default=None):
    if v is None:
        if default is None:
            raise SourceError('%s: a number is missing' % where)
        return default
    if isinstance(v, (int, float)):
        return v
    if isinstance(v, Scalar) and v.kind == 'number':
        return v.number
    raise SourceError('%s: expected a number, got %r' % (where, v))


def nums(v, where=''):
    if isinstance(v, list):
        return [num(x, where) for x in v]
    return [num(v, where)]


def counted(v, where, what, *counts):
    """The numbers of a list that must hold one of the given counts of them."""
    values = nums(v, where)
    if len(values) not in counts:
        raise SourceError('%s: %s takes %s numbers, got %d' %
                          (where, what, ' or '.join(str(c) for c in counts), len(values)))
    return values


def flag(v, default=False):
    if v is None:
        return default
    if isinstance(v, bool):
        return v
    if isinstance(v, (int, float)):
        return v != 0
    if isinstance(v, Scalar):
        if v.kind == 'bool':
            return v.text == 'true'
        if v.kind == 'number':
            return v.number != 0
    raise SourceError('expected true or false, got %r' % (v,))


def color(v, where=''):
    """rrggbb or rrggbbaa in hexadecimal ("#" would start a comment in ruk)."""
    if isinstance(v, tuple):
        return v
    t = text(v)
    if t is None or len(t) not in (6, 8) or any(c not in '0123456789abcdefABCDEF' for c in t):
        raise SourceError('%s: a colour is rrggbb or rrggbbaa in hexadecimal, got %r' % (where, t))
    r, g, b = int(t[0:2], 16), int(t[2:4], 16), int(t[4:6], 16)
    a = int(t[6:8], 16) if len(t) == 8 else 255
    return (r, g, b, a)
