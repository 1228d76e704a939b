// ABC file reader. Counts come from the file, so each is checked against the bytes left before
// anything is sized by it; indices are checked once the whole file is read.
#include "brennicswf/tags/AbcFile.h"

#include <cstring>
#include <limits>

#include "brennicswf/util/BitStream.h"

namespace brennic {

namespace {

using swf::ReadError;

std::string at_byte(const BitStream& in) { return " at byte " + std::to_string(in.position); }

// A count of entries of at least `min_bytes` each; refused when the bytes left cannot hold it.
uint32_t checked_count(BitStream& in, uint32_t count, uint32_t min_bytes, const char* what) {
    // The product is taken in 64 bits because a 32-bit one could wrap: 536870912 entries of 8
    // bytes would come out as 0 and pass.
    if (static_cast<uint64_t>(count) * min_bytes > in.remaining())
        throw ReadError(std::string("ABC ") + what + " count " + std::to_string(count) + at_byte(in) +
                        " needs at least " + std::to_string(static_cast<uint64_t>(count) * min_bytes) +
                        " bytes but only " + std::to_string(in.remaining()) + " remain");
    return count;
}

uint32_t read_count(BitStream& in, uint32_t min_bytes, const char* what) {
    return checked_count(in, in.read_encoded_u32(), min_bytes, what);
}

// Pool counts include the unstored entry 0.
uint32_t read_pool_count(BitStream& in, uint32_t& stored, uint32_t min_bytes, const char* what) {
    // `stored` keeps the file's own number, while the return value is how many entries to read: 5
    // means four entries follow, and both 0 and 1 mean none.
    stored = in.read_encoded_u32();
    return checked_count(in, stored > 1 ? stored - 1 : 0, min_bytes, what);
}

// The reserve takes `count` at face value, so it must already have passed checked_count, as it has
// in each caller here.
void read_u30s(BitStream& in, uint32_t count, std::vector<uint32_t>& out) {
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        out.push_back(in.read_encoded_u32());
}

// Shared by instances, classes, scripts and method bodies. The floor of 2 bytes per trait is a
// one-byte name index plus the kind byte.
void read_traits(BitStream& in, uint32_t& trait_count, std::vector<TRAITINFO>& traits) {
    trait_count = read_count(in, 2, "trait");
    traits.resize(trait_count);
    for (TRAITINFO& t : traits) {
        t.name = in.read_encoded_u32();
        t.kind = in.read_u8();
        // The kind byte also carries flags: the layout below is chosen by trait_kind(), while the
        // metadata test looks at the whole byte.
        const uint8_t k = t.trait_kind();
        if (k == kTraitSlot || k == kTraitConst) {
            t.id = in.read_encoded_u32();
            t.index = in.read_encoded_u32();
            t.vindex = in.read_encoded_u32();
            // The value's kind byte is stored only when there is a value index; reading it
            // regardless would shift every later field by one byte.
            if (t.vindex != 0)
                t.vkind = in.read_u8();
        } else if (k <= kTraitFunction) {
            // Methods, getters, setters, classes and functions share this two-field layout.
            // Constants are handled above, and other kinds past kTraitFunction take no fields
            // here.
            t.id = in.read_encoded_u32();
            t.index = in.read_encoded_u32();
        }
        if (t.kind & 0x40) {
            t.metadata_count = read_count(in, 1, "trait metadata");
            read_u30s(in, t.metadata_count, t.metadata);
        }
    }
}

// The pools lie back to back with no offsets, so each must be consumed exactly to find the next
// one. Indices are stored unchecked, since an entry may name one that comes later; Checker tests
// them afterwards.
void read_pool(BitStream& in, CPOOLINFO& cp) {
    uint32_t n = read_pool_count(in, cp.int_count, 1, "int pool");
    for (uint32_t i = 0; i < n; ++i)
        cp.ints.push_back(static_cast<int32_t>(in.read_encoded_u32()));
    n = read_pool_count(in, cp.uint_count, 1, "uint pool");
    for (uint32_t i = 0; i < n; ++i)
        cp.uints.push_back(in.read_encoded_u32());
    n = read_pool_count(in, cp.double_count, 8, "double pool");
    for (uint32_t i = 0; i < n; ++i) {
        // The low word comes first. Separate statements fix the order of the two reads, which a
        // single expression would leave open. For 1.0 the words are 0 and 0x3FF00000. Both are
        // held in 64 bits so that the shift by 32 is defined.
        const uint64_t lo = in.read_u32();
        const uint64_t hi = in.read_u32();
        const uint64_t bits = hi << 32 | lo;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        cp.doubles.push_back(d);
    }
    n = read_pool_count(in, cp.string_count, 1, "string pool");
    for (uint32_t i = 0; i < n; ++i) {
        STRINGINFO s;
        s.length = in.read_encoded_u32();
        // The copy below takes its bytes straight from the reader's buffer, so the length has to
        // be tested before it.
        if (s.length > in.remaining())
            throw ReadError("ABC string " + std::to_string(i + 1) + at_byte(in) + " has " +
                            std::to_string(s.length) + " bytes but only " + std::to_string(in.remaining()) +
                            " remain");
        // The explicit length keeps any zero bytes inside the string.
        s.text.assign(reinterpret_cast<const char*>(in.here()), s.length);
        in.skip(s.length);
        cp.strings.push_back(std::move(s));
    }
    n = read_pool_count(in, cp.namespace_count, 2, "namespace pool");
    for (uint32_t i = 0; i < n; ++i) {
        NAMESPACEINFO ns;
        ns.kind = in.read_u8();
        ns.name = in.read_encoded_u32();
        cp.namespaces.push_back(ns);
    }
    n = read_pool_count(in, cp.ns_set_count, 1, "namespace set pool");
    for (uint32_t i = 0; i < n; ++i) {
        NSSETINFO set;
        set.count = read_count(in, 1, "namespace set");
        read_u30s(in, set.count, set.ns);
        cp.ns_sets.push_back(std::move(set));
    }
    // The floor is one byte because some multinames consist of the kind byte alone.
    n = read_pool_count(in, cp.multiname_count, 1, "multiname pool");
    for (uint32_t i = 0; i < n; ++i) {
        MULTINAMEINFO m;
        m.kind = in.read_u8();
        // Field order depends on the kind: a QName stores its namespace before its name, a
        // Multiname its name before its namespace set.
        switch (m.kind) {
        case kQName: case kQNameA:
            m.ns = in.read_encoded_u32();
            m.name = in.read_encoded_u32();
            break;
        case kRTQName: case kRTQNameA:
            m.name = in.read_encoded_u32();
            break;
        case kMultiname: case kMultinameA:
            m.name = in.read_encoded_u32();
            m.ns_set = in.read_encoded_u32();
            break;
        case kMultinameL: case kMultinameLA:
            m.ns_set = in.read_encoded_u32();
            break;
        // A parameterised type: the base type and its parameters are themselves indices into the
        // multiname pool, and may point further ahead in it.
        case kTypeName: {
            m.type_name = in.read_encoded_u32();
            const uint32_t count = read_count(in, 1, "type parameter");
            read_u30s(in, count, m.params);
            break;
        }
        // Any kind not listed consumes nothing beyond its kind byte.
        default:
            break;
        }
        cp.multinames.push_back(m);
    }
}

// Index checks, done once the whole file is known. The place of an entry is only spelled out
// when it is reported.
struct Where {
    const char* table;
    size_t index;
    // Appended without a separator, so a detail brings its own leading space: {"class", 3, "
    // trait"} reads "class 3 trait".
    const char* detail = "";
    std::string text() const { return std::string(table) + " " + std::to_string(index) + detail; }
};

// A read-only pass that throws at the first index outside its table. Operands inside method code
// are not examined here; avm2_check_operands deals with those.
struct Checker {
    const ABCFILE& abc;
    // An index equal to the size is refused too, so even index 0 fails on an empty table. A bad
    // string index 12 in multiname 4, with ten strings, reports "ABC multiname 4 names string 12
    // of 10".
    void check(uint64_t index, size_t size, const char* what, const Where& where) const {
        if (index >= size)
            throw ReadError("ABC " + where.text() + " names " + what + " " + std::to_string(index) + " of " +
                            std::to_string(size));
    }
    void string(uint32_t i, const Where& where) const { check(i, abc.constant_pool.strings.size(), "string", where); }
    void multiname(uint32_t i, const Where& where) const {
        check(i, abc.constant_pool.multinames.size(), "multiname", where);
    }
    void method(uint32_t i, const Where& where) const { check(i, abc.methods.size(), "method", where); }
    void traits(const std::vector<TRAITINFO>& traits, const Where& owner) const {
        for (const TRAITINFO& t : traits) {
            multiname(t.name, owner);
            // What `index` points into depends on the trait kind: a type multiname for slots and
            // constants, a method for the function-like kinds, a class for class traits.
            switch (t.trait_kind()) {
            case kTraitSlot: case kTraitConst: multiname(t.index, owner); break;
            case kTraitMethod: case kTraitGetter: case kTraitSetter: case kTraitFunction: method(t.index, owner); break;
            case kTraitClass: check(t.index, abc.classes.size(), "class", owner); break;
            default: break;
            }
        }
    }
    // The pool loops start at 1 because entry 0 is not stored in the file; methods, metadata,
    // classes, scripts and bodies have no such reserved entry and start at 0.
    void run() const {
        const CPOOLINFO& cp = abc.constant_pool;
        for (size_t i = 1; i < cp.namespaces.size(); ++i)
            string(cp.namespaces[i].name, {"namespace", i});
        for (size_t i = 1; i < cp.ns_sets.size(); ++i)
            for (uint32_t ns : cp.ns_sets[i].ns)
                check(ns, cp.namespaces.size(), "namespace", {"namespace set", i});
        for (size_t i = 1; i < cp.multinames.size(); ++i) {
            const MULTINAMEINFO& m = cp.multinames[i];
            const Where where{"multiname", i};
            // The fields are tested whatever the multiname's kind, so one that the kind does not
            // store must still hold an index its table accepts.
            check(m.ns, cp.namespaces.size(), "namespace", where);
            string(m.name, where);
            check(m.ns_set, cp.ns_sets.size(), "namespace set", where);
            check(m.type_name, cp.multinames.size(), "multiname", where);
            for (uint32_t p : m.params)
                check(p, cp.multinames.size(), "multiname", where);
        }
        for (size_t i = 0; i < abc.methods.size(); ++i) {
            const METHODINFO& m = abc.methods[i];
            const Where where{"method", i};
            multiname(m.return_type, where);
            for (uint32_t p : m.param_types)
                multiname(p, where);
            string(m.name, where);
            for (uint32_t p : m.param_names)
                string(p, where);
        }
        for (size_t i = 0; i < abc.metadata.size(); ++i) {
            const Where where{"metadata", i};
            string(abc.metadata[i].name, where);
            for (const auto& [key, value] : abc.metadata[i].items) {
                string(key, where);
                string(value, where);
            }
        }
        for (size_t i = 0; i < abc.instances.size(); ++i) {
            const swf::INSTANCEINFO& c = abc.instances[i];
            const Where where{"class", i};
            multiname(c.name, where);
            multiname(c.super_name, where);
            check(c.protected_ns, cp.namespaces.size(), "namespace", where);
            for (uint32_t itf : c.interfaces)
                multiname(itf, where);
            method(c.iinit, where);
            traits(c.traits, {"class", i, " trait"});
            // Indexing classes by an instance's number is valid because both vectors are resized
            // to class_count.
            method(abc.classes[i].cinit, where);
            traits(abc.classes[i].traits, {"class", i, " static trait"});
        }
        for (size_t i = 0; i < abc.scripts.size(); ++i) {
            method(abc.scripts[i].init, {"script", i});
            traits(abc.scripts[i].traits, {"script", i, " trait"});
        }
        for (size_t i = 0; i < abc.method_bodies.size(); ++i) {
            const METHODBODYINFO& b = abc.method_bodies[i];
            const Where where{"method body", i};
            method(b.method, where);
            // Only the two multinames are table indices; from, to and target are positions in the
            // code.
            for (const EXCEPTIONINFO& e : b.exceptions) {
                multiname(e.exc_type, where);
                multiname(e.var_name, where);
            }
            traits(b.traits, {"method body", i, " trait"});
        }
    }
};

} // namespace

// Seeds entry 0 of the double pool with NaN, so the first double pushed by read_pool lands at
// index 1, as the file numbers it.
CPOOLINFO::CPOOLINFO() : doubles{std::numeric_limits<double>::quiet_NaN()} {}

// Reads the sections in their fixed order, then checks the end position and the indices. A
// ReadError can leave `abc` partly filled, so its contents are usable only after a normal return.
void read_abc_file(BitStream& in, ABCFILE& abc) {
    // The reset matters when `abc` is reused: read_pool appends, so old entries would push the new
    // ones to wrong indices.
    abc = ABCFILE();
    abc.minor_version = in.read_u16();
    abc.major_version = in.read_u16();
    read_pool(in, abc.constant_pool);

    // Four bytes at least: parameter count, return type and name as one-byte numbers, plus the
    // flags byte.
    abc.method_count = read_count(in, 4, "method");
    abc.methods.resize(abc.method_count);
    for (METHODINFO& m : abc.methods) {
        m.param_count = read_count(in, 1, "parameter");
        m.return_type = in.read_encoded_u32();
        read_u30s(in, m.param_count, m.param_types);
        m.name = in.read_encoded_u32();
        m.flags = in.read_u8();
        if (m.flags & 0x08) {
            m.option_count = read_count(in, 2, "option");
            m.options.resize(m.option_count);
            for (OPTIONDETAIL& o : m.options) {
                o.val = in.read_encoded_u32();
                o.kind = in.read_u8();
            }
        }
        if (m.flags & 0x80) {
            // Parameter names have no count of their own in the file. The parameter count is
            // tested again because other fields have been consumed since it was first checked.
            checked_count(in, m.param_count, 1, "parameter name");
            read_u30s(in, m.param_count, m.param_names);
        }
    }

    abc.metadata_count = read_count(in, 2, "metadata");
    abc.metadata.resize(abc.metadata_count);
    for (METADATAINFO& md : abc.metadata) {
        md.name = in.read_encoded_u32();
        md.item_count = read_count(in, 2, "metadata item");
        md.items.reserve(md.item_count);
        for (uint32_t i = 0; i < md.item_count; ++i) {
            // The key is read in its own statement because two reads within one argument list
            // could run in either order.
            const uint32_t key = in.read_encoded_u32();
            md.items.emplace_back(key, in.read_encoded_u32());
        }
    }

    // Each class has an instance record (6 bytes at least) and a class record (2 at least).
    abc.class_count = read_count(in, 8, "class");
    // All instance records come first and all class records follow, hence two loops; the same
    // index in both vectors describes one class.
    abc.instances.resize(abc.class_count);
    for (swf::INSTANCEINFO& c : abc.instances) {
        c.name = in.read_encoded_u32();
        c.super_name = in.read_encoded_u32();
        c.flags = in.read_u8();
        if (c.flags & 0x08)
            c.protected_ns = in.read_encoded_u32();
        c.interface_count = read_count(in, 1, "interface");
        read_u30s(in, c.interface_count, c.interfaces);
        c.iinit = in.read_encoded_u32();
        read_traits(in, c.trait_count, c.traits);
    }
    abc.classes.resize(abc.class_count);
    for (CLASSINFO& c : abc.classes) {
        c.cinit = in.read_encoded_u32();
        read_traits(in, c.trait_count, c.traits);
    }

    abc.script_count = read_count(in, 2, "script");
    abc.scripts.resize(abc.script_count);
    for (SCRIPTINFO& s : abc.scripts) {
        s.init = in.read_encoded_u32();
        read_traits(in, s.trait_count, s.traits);
    }

    // The floor of 8 is five leading numbers plus the code length, exception count and trait
    // count, at one byte each.
    abc.method_body_count = read_count(in, 8, "method body");
    abc.method_bodies.resize(abc.method_body_count);
    for (METHODBODYINFO& b : abc.method_bodies) {
        b.method = in.read_encoded_u32();
        b.max_stack = in.read_encoded_u32();
        b.local_count = in.read_encoded_u32();
        b.init_scope_depth = in.read_encoded_u32();
        b.max_scope_depth = in.read_encoded_u32();
        // Treating the length as a count of one-byte entries ensures that the whole code lies in
        // the buffer before it is copied out.
        b.code_length = read_count(in, 1, "code byte");
        b.code.assign(in.here(), in.here() + b.code_length);
        in.skip(b.code_length);
        b.exception_count = read_count(in, 5, "exception");
        b.exceptions.resize(b.exception_count);
        for (EXCEPTIONINFO& e : b.exceptions) {
            e.from = in.read_encoded_u32();
            e.to = in.read_encoded_u32();
            e.target = in.read_encoded_u32();
            e.exc_type = in.read_encoded_u32();
            e.var_name = in.read_encoded_u32();
        }
        read_traits(in, b.trait_count, b.traits);
    }
    // A kind the reader does not know, or a miscounted table, leaves it off its place: what
    // follows would be read as the wrong fields. Ending anywhere but the block's end shows that.
    if (in.remaining() != 0)
        throw ReadError("ABC block ends at byte " + std::to_string(in.position) + " but its data runs to byte " +
                        std::to_string(in.size) + " (" + std::to_string(in.remaining()) +
                        " bytes after the last method body)");
    // This has to wait until every table is loaded, since indices point forward: an instance's
    // class trait names a record read after it. Running after the end check also means that a
    // misplaced read is reported as such and not as a stray index.
    Checker{abc}.run();
}

// A linear search from the front, so duplicates resolve to the lowest index. 0xFFFFFFFF means not
// found and must be tested before the result is used as an index.
uint32_t abc_string_index(const ABCFILE& abc, const std::string& text) {
    const auto& strings = abc.constant_pool.strings;
    // Limited by the file's own count as well as the vector: a stored count of 0 searches nothing,
    // even if the vector holds an entry.
    const size_t n = std::min<size_t>(abc.constant_pool.string_count, strings.size());
    for (size_t i = 0; i < n; ++i)
        if (strings[i].text == text)
            return static_cast<uint32_t>(i);
    return 0xFFFFFFFFu;
}

// Returns a reference into the pool, valid only while `abc` and its strings stay unchanged. The
// shared static string covers indices outside the tables, so no reference to a temporary escapes.
const std::string& abc_multiname_name(const ABCFILE& abc, uint32_t multiname) {
    static const std::string empty;
    const CPOOLINFO& cp = abc.constant_pool;
    if (multiname >= cp.multinames.size() || cp.multinames[multiname].name >= cp.strings.size())
        return empty;
    return cp.strings[cp.multinames[multiname].name].text;
}

// For a qualified name the namespace is put in front: "flash.display" and "Sprite" give
// "flash.display.Sprite". An index out of range gives an empty text instead of an error.
std::string abc_multiname_text(const ABCFILE& abc, uint32_t multiname) {
    const CPOOLINFO& cp = abc.constant_pool;
    if (multiname >= cp.multinames.size())
        return {};
    const MULTINAMEINFO& m = cp.multinames[multiname];
    switch (m.kind) {
    case kQName: case kQNameA: {
        const std::string& name = abc_multiname_name(abc, multiname);
        if (m.ns >= cp.namespaces.size() || cp.namespaces[m.ns].name >= cp.strings.size())
            return name;
        const std::string& ns = cp.strings[cp.namespaces[m.ns].name].text;
        // With an empty namespace name the dot is dropped too, leaving the bare name.
        return ns.empty() ? name : ns + "." + name;
    }
    case kMultiname: case kMultinameA: case kRTQName: case kRTQNameA:
        return abc_multiname_name(abc, multiname);
    // These kinds carry no name, only a namespace set, so the text gives its size: a set of three
    // reads "[3 Namespaces]".
    case kMultinameL: case kMultinameLA: {
        const uint32_t count = m.ns_set < cp.ns_sets.size() ? cp.ns_sets[m.ns_set].count : 0;
        // Built piecewise: "[" + to_string(...) trips a false -Wrestrict in GCC 12 release builds.
        std::string text(1, '[');
        text += std::to_string(count);
        text += " Namespaces]";
        return text;
    }
    // Remaining kinds, parameterised types among them, have no text here, so callers must allow
    // for an empty result even from a valid index.
    default:
        return {};
    }
}

} // namespace brennic
