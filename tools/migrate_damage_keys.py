#!/usr/bin/python3
"""Rewrites the old "amount" key of damage objects in ruk text to the keys the damage record's
decoder reads: "amount N" becomes "damage N" and "amount -N" becomes "heal N".

Only an "amount" directly inside an object whose key names damage ("damage_instance",
"splash_damage", "self_damage", "bonk_damage", ...) is touched, so the same word in passives,
statuses or particle data stays. Works on .ruk files and on ruk written inside C++ test strings.

    tools/migrate_damage_keys.py FILE...          rewrite in place, print what changed
    tools/migrate_damage_keys.py --check FILE...  exit 1 when a file still needs it
"""
import re
import sys

TOKEN = re.compile(r'([A-Za-z_][A-Za-z0-9_]*)\s*\{|\{|\}|\bamount(\s+)(-?)(\d+(?:\.\d+)?|"[^"\n]*")')


def migrate(text):
    out, stack, last, changes = [], [], 0, 0
    for m in TOKEN.finditer(text):
        whole = m.group(0)
        if whole.endswith('{'):
            stack.append(m.group(1) or '')
            continue
        if whole == '}':
            if stack:
                stack.pop()
            continue
        inside = stack[-1] if stack else ''
        if 'damage' not in inside:
            continue
        space, minus, value = m.group(2), m.group(3), m.group(4)
        if minus and value.startswith('"'):
            continue
        key = 'heal' if minus else 'damage'
        out.append(text[last:m.start()])
        out.append(key + space + value)
        last = m.end()
        changes += 1
    out.append(text[last:])
    return ''.join(out), changes


def main(argv):
    check = '--check' in argv
    paths = [a for a in argv if a != '--check']
    pending = False
    for path in paths:
        with open(path, encoding='utf-8') as f:
            text = f.read()
        new, changes = migrate(text)
        if not changes:
            continue
        pending = True
        print(f'{path}: {changes} damage amount(s)')
        if not check:
            with open(path + '.tmp', 'w', encoding='utf-8') as f:
                f.write(new)
            import os
            os.replace(path + '.tmp', path)
    return 1 if check and pending else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
