"""A small ABC (ActionScript 3 bytecode) assembler for frame scripts.

Each clip class gets the constructor the game's frame-script runner accepts, and nothing
else: getlocal_0, pushscope, getlocal_0, constructsuper 0, findpropstrict addFrameScript, then
per frame script a pushbyte/pushshort frame number, getlocal_0 and getproperty of the method's
name, one callpropvoid addFrameScript with all pairs, returnvoid. A frame script is a list of
calls on the clip: findpropstrict name, the arguments (pushbyte, pushshort or pushstring, or
getlocal_0 for the clip itself), callpropvoid name with the argument count; then returnvoid.

The script initialiser defines the classes the usual way (the base-class chain as scopes,
newclass, initproperty) so the file is a well-formed ABC file for other tools too; the game's
runner never runs it. Method bodies are written in method order, so a method index is also
the position of its body.
"""
import struct

# Namespace kinds
PACKAGE_NS = 0x16
PACKAGE_INTERNAL_NS = 0x17
PROTECTED_NS = 0x18
QNAME = 0x07

# Trait kinds
TRAIT_METHOD = 1
TRAIT_CLASS = 4

# Opcodes
OP = dict(getlocal_0=0xD0, pushscope=0x30, popscope=0x1D, constructsuper=0x49, findpropstrict=0x5D,
          pushbyte=0x24, pushshort=0x25, pushstring=0x2C, getproperty=0x66, callpropvoid=0x4F,
          returnvoid=0x47, getscopeobject=0x65, getlex=0x60, newclass=0x58, initproperty=0x68)

MOVIECLIP_CHAIN = [('', 'Object'), ('flash.events', 'EventDispatcher'), ('flash.display', 'DisplayObject'),
                   ('flash.display', 'InteractiveObject'), ('flash.display', 'DisplayObjectContainer'),
                   ('flash.display', 'Sprite'), ('flash.display', 'MovieClip')]


def u30(v):
    if v < 0 or v >= 1 << 30:
        raise ValueError('u30 out of range: %d' % v)
    out = bytearray()
    while True:
        b = v & 0x7F
        v >>= 7
        if v:
            out.append(b | 0x80)
        else:
            out.append(b)
            return bytes(out)


class Pool:
    def __init__(self):
        self.strings = []
        self.namespaces = []   # (kind, string index)
        self.multinames = []   # (kind, ns index, name index)
        self._s = {}
        self._ns = {}
        self._mn = {}

    def string(self, s):
        if s not in self._s:
            self.strings.append(s)
            self._s[s] = len(self.strings)  # entry 0 is implicit
        return self._s[s]

    def namespace(self, kind, name):
        key = (kind, self.string(name))
        if key not in self._ns:
            self.namespaces.append(key)
            self._ns[key] = len(self.namespaces)
        return self._ns[key]

    def qname(self, ns_kind, ns_name, name):
        key = (QNAME, self.namespace(ns_kind, ns_name), self.string(name))
        if key not in self._mn:
            self.multinames.append(key)
            self._mn[key] = len(self.multinames)
        return self._mn[key]

    def bytes(self):
        out = bytearray()
        out += u30(0)  # ints
        out += u30(0)  # uints
        out += u30(0)  # doubles
        out += u30(len(self.strings) + 1)
        for s in self.strings:
            b = s.encode('utf-8')
            out += u30(len(b)) + b
        out += u30(len(self.namespaces) + 1)
        for kind, name in self.namespaces:
            out += bytes([kind]) + u30(name)
        out += u30(0)  # ns sets
        out += u30(len(self.multinames) + 1)
        for kind, ns, name in self.multinames:
            out += bytes([kind]) + u30(ns) + u30(name)
        return bytes(out)


class Method:
    def __init__(self, name_index=0):
        self.name_index = name_index
        self.code = bytearray()
        self.max_stack = 1
        self.init_scope = 1
        self.max_scope = 2


class ThisClip:
    """A frame script's argument that is the clip running the script (`this`)."""

    def __repr__(self):
        return 'this'


THIS_CLIP = ThisClip()


class ClipClass:
    def __init__(self, package, name, scripts):
        self.package = package
        self.name = name
        self.scripts = scripts  # {frame index: [(call name, [args])]}


def _push_int(code, v):
    if -128 <= v <= 127:
        code += bytes([OP['pushbyte'], v & 0xFF])
    elif -32768 <= v <= 32767:
        code += bytes([OP['pushshort']]) + u30(v & 0xFFFF)  # the runner reads the low 16 bits, signed
    else:
        raise ValueError('frame scripts take numbers from -32768 to 32767, not %d' % v)


def assemble(classes):
    """classes: list of ClipClass. Returns the ABC file's bytes."""
    pool = Pool()
    methods = []
    instances = []
    class_infos = []
    chain = [pool.qname(PACKAGE_NS, ns, n) for ns, n in MOVIECLIP_CHAIN]
    movieclip = chain[-1]
    add_frame_script = pool.qname(PACKAGE_NS, '', 'addFrameScript')
    scope_base = len(MOVIECLIP_CHAIN) + 2

    for cls in classes:
        class_mn = pool.qname(PACKAGE_NS, cls.package, cls.name)
        protected = pool.namespace(PROTECTED_NS, (cls.package + ':' if cls.package else '') + cls.name)
        frames = sorted(cls.scripts)
        frame_mns = {f: pool.qname(PACKAGE_INTERNAL_NS, cls.package, 'frame%d' % (f + 1)) for f in frames}

        ctor = Method()
        c = ctor.code
        c += bytes([OP['getlocal_0'], OP['pushscope'], OP['getlocal_0'], OP['constructsuper']]) + u30(0)
        if frames:
            c += bytes([OP['findpropstrict']]) + u30(add_frame_script)
            for f in frames:
                _push_int(c, f)
                c += bytes([OP['getlocal_0'], OP['getproperty']]) + u30(frame_mns[f])
            c += bytes([OP['callpropvoid']]) + u30(add_frame_script) + u30(2 * len(frames))
        c += bytes([OP['returnvoid']])
        ctor.max_stack = max(1, 2 * len(frames) + 2)
        ctor.init_scope, ctor.max_scope = scope_base, scope_base + 1
        ctor_index = len(methods)
        methods.append(ctor)

        cinit = Method()
        cinit.code += bytes([OP['getlocal_0'], OP['pushscope'], OP['returnvoid']])
        cinit.init_scope, cinit.max_scope = scope_base - 1, scope_base
        cinit_index = len(methods)
        methods.append(cinit)

        traits = []
        for f in frames:
            m = Method()
            m.code += bytes([OP['getlocal_0'], OP['pushscope']])
            stack = 1
            for name, args in cls.scripts[f]:
                mn = pool.qname(PACKAGE_NS, '', name)
                m.code += bytes([OP['findpropstrict']]) + u30(mn)
                for a in args:
                    if a is THIS_CLIP:
                        m.code += bytes([OP['getlocal_0']])
                    elif isinstance(a, str):
                        m.code += bytes([OP['pushstring']]) + u30(pool.string(a))
                    else:
                        _push_int(m.code, int(a))
                m.code += bytes([OP['callpropvoid']]) + u30(mn) + u30(len(args))
                stack = max(stack, 1 + len(args))
            m.code += bytes([OP['returnvoid']])
            m.max_stack = stack
            m.init_scope, m.max_scope = scope_base, scope_base + 1
            traits.append((frame_mns[f], TRAIT_METHOD, len(methods)))
            methods.append(m)

        instances.append((class_mn, movieclip, protected, ctor_index, traits))
        class_infos.append(cinit_index)

    script = Method()
    s = script.code
    s += bytes([OP['getlocal_0'], OP['pushscope']])
    for i, (class_mn, _, _, _, _) in enumerate(instances):
        s += bytes([OP['getscopeobject']]) + u30(0)
        for mn in chain:
            s += bytes([OP['getlex']]) + u30(mn) + bytes([OP['pushscope']])
        s += bytes([OP['getlex']]) + u30(movieclip)
        s += bytes([OP['newclass']]) + u30(i)
        s += bytes([OP['popscope']]) * len(chain)
        s += bytes([OP['initproperty']]) + u30(class_mn)
    s += bytes([OP['returnvoid']])
    script.max_stack = 2
    script.init_scope, script.max_scope = 1, 2 + len(chain)
    script_index = len(methods)
    methods.append(script)

    out = bytearray(struct.pack('<HH', 16, 46))
    out += pool.bytes()
    out += u30(len(methods))
    for m in methods:
        out += u30(0) + u30(0) + u30(m.name_index) + bytes([0])  # no parameters, any return type
    out += u30(0)  # metadata
    out += u30(len(instances))
    for class_mn, super_mn, protected, ctor_index, traits in instances:
        out += u30(class_mn) + u30(super_mn) + bytes([0x09]) + u30(protected)  # sealed, protected ns
        out += u30(0) + u30(ctor_index) + u30(len(traits))
        for name, kind, method in traits:
            out += u30(name) + bytes([kind]) + u30(0) + u30(method)
    for cinit_index in class_infos:
        out += u30(cinit_index) + u30(0)
    out += u30(1)  # one script
    out += u30(script_index) + u30(len(instances))
    for i, (class_mn, _, _, _, _) in enumerate(instances):
        out += u30(class_mn) + bytes([TRAIT_CLASS]) + u30(i + 1) + u30(i)
    out += u30(len(methods))
    for i, m in enumerate(methods):
        out += u30(i) + u30(m.max_stack) + u30(1) + u30(m.init_scope) + u30(m.max_scope)
        out += u30(len(m.code)) + bytes(m.code) + u30(0) + u30(0)
    return bytes(out)


def doabc_tag_body(abc_bytes, name='frame1'):
    # Flag 1: lazy initialisation, as authoring tools write it.
    return struct.pack('<I', 1) + name.encode('utf-8') + b'\0' + abc_bytes
