#!/usr/bin/env python3
"""Writes a JSON file in ruk form, for the reader benchmark: same content, ruk notation.

Usage: json_to_ruk.py INPUT.json OUTPUT.ruk
The top-level JSON object becomes the document's keys; the output is written to a temporary
file next to OUTPUT and renamed over it.
"""
import json
import os
import sys

PLAIN_BREAKERS = set(' \t\r\n,:=#"[]{}')


def quote(text):
    escaped = text.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n')
    if escaped != text or not text or any(c in PLAIN_BREAKERS for c in text):
        return '"' + escaped + '"'
    return text


def write(value, indent, out):
    inner = indent + '  '
    if isinstance(value, dict):
        out.append('{\n')
        for key, child in value.items():
            out.append(inner + quote(key) + ' ')
            write(child, inner, out)
            out.append('\n')
        out.append(indent + '}')
    elif isinstance(value, list):
        out.append('[\n')
        for child in value:
            out.append(inner)
            write(child, inner, out)
            out.append('\n')
        out.append(indent + ']')
    elif value is True:
        out.append('true')
    elif value is False:
        out.append('false')
    elif value is None:
        out.append('null')
    elif isinstance(value, (int, float)):
        out.append(repr(value))
    else:
        out.append(quote(str(value)))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding='utf-8') as f:
        document = json.load(f)
    if not isinstance(document, dict):
        sys.exit('json_to_ruk: the top level must be an object')
    out = []
    for key, child in document.items():
        out.append(quote(key) + ' ')
        write(child, '', out)
        out.append('\n')
    target = sys.argv[2]
    temporary = target + '.tmp'
    with open(temporary, 'w', encoding='utf-8') as f:
        f.write(''.join(out))
    os.replace(temporary, target)


if __name__ == '__main__':
    main()
