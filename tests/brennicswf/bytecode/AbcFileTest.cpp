// The ABC file reader on hand-built files (pool entry 0, multiname texts, trait and method
// layouts, damaged counts and indices) and on a real file compiled by haxe from Main.hx.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "brennicswf/tags/AbcFile.h"
#include "brennicswf/tags/DoABC.h"
#include "brennicswf/util/BitStream.h"
#include "tests/brennicswf/bytecode/BytecodeSupport.h"

using namespace brennic;
using bctest::Bytes;

namespace {

Bytes version() { return Bytes().u16(16).u16(46); }
Bytes empty_tables() { return Bytes().u30(0).u30(0).u30(0).u30(0).u30(0); } // methods .. bodies

ABCFILE parse(const std::vector<uint8_t>& bytes) {
    ABCFILE abc;
    BitStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    read_abc_file(in, abc);
    EXPECT_EQ(static_cast<size_t>(in.position), bytes.size()) << "the reader stops at the end of the file";
    return abc;
}

std::string parse_error(const std::vector<uint8_t>& bytes) {
    try {
        parse(bytes);
    } catch (const swf::ReadError& e) {
        return e.what();
    }
    return "no error";
}

uint64_t bits_of(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

TEST(AbcFile, PoolCountsZeroAndOneHoldOnlyEntryZero) {
    for (uint32_t count : {0u, 1u}) {
        Bytes f = version();
        for (int pool = 0; pool < 7; ++pool)
            f.u30(count);
        f.append(empty_tables());
        const ABCFILE abc = parse(f.b);
        const CPOOLINFO& cp = abc.constant_pool;
        EXPECT_EQ(abc.minor_version, 16);
        EXPECT_EQ(abc.major_version, 46);
        ASSERT_EQ(cp.ints.size(), 1u);
        EXPECT_EQ(cp.ints[0], 0);
        ASSERT_EQ(cp.uints.size(), 1u);
        EXPECT_EQ(cp.uints[0], 0u);
        ASSERT_EQ(cp.doubles.size(), 1u);
        EXPECT_EQ(bits_of(cp.doubles[0]), 0x7FF8000000000000ull);
        ASSERT_EQ(cp.strings.size(), 1u);
        EXPECT_EQ(cp.strings[0].text, "");
        EXPECT_EQ(cp.namespaces.size(), 1u);
        EXPECT_EQ(cp.ns_sets.size(), 1u);
        EXPECT_EQ(cp.multinames.size(), 1u);
        // The empty text is entry 0 only when the file states at least one string.
        EXPECT_EQ(abc_string_index(abc, ""), count == 0 ? 0xFFFFFFFFu : 0u);
        EXPECT_EQ(abc_string_index(abc, "stop"), 0xFFFFFFFFu);
    }
}

// Pools with every multiname kind the class names use.
Bytes naming_pools() {
    Bytes f = version();
    f.u30(3).u30(0x7FFFFFFF).u30(0xFFFFFFFF); // ints: 2147483647, -1 (u30 read as 32 bits)
    f.u30(2).u30(4000000000u);                // uints
    f.u30(2).u32(0).u32(0x3FF80000);          // doubles: 1.5
    f.u30(4).astr("a.b").astr("Name").astr("Loose");
    f.u30(3).u8(0x16).u30(1).u8(0x16).u30(0); // namespaces: "a.b", public ""
    f.u30(2).u30(3).u30(1).u30(2).u30(1);     // one set of three namespaces
    f.u30(6);
    f.u8(0x07).u30(2).u30(2);                 // 1: QName public::Name
    f.u8(0x07).u30(1).u30(2);                 // 2: QName a.b::Name
    f.u8(0x1B).u30(1);                        // 3: MultinameL
    f.u8(0x11);                               // 4: RTQNameL, kind byte only
    f.u8(0x09).u30(3).u30(1);                 // 5: Multiname Loose
    return f;
}

TEST(AbcFile, ReadsPoolsAndNamesMultinames) {
    Bytes f = naming_pools();
    f.append(empty_tables());
    const ABCFILE abc = parse(f.b);
    const CPOOLINFO& cp = abc.constant_pool;
    EXPECT_EQ(cp.ints, (std::vector<int32_t>{0, 2147483647, -1}));
    EXPECT_EQ(cp.uints, (std::vector<uint32_t>{0, 4000000000u}));
    EXPECT_EQ(cp.doubles[1], 1.5);
    EXPECT_EQ(cp.strings[2].length, 4u);
    EXPECT_EQ(abc_string_index(abc, "Name"), 2u);
    EXPECT_EQ(abc_string_index(abc, "name"), 0xFFFFFFFFu) << "names compare case-sensitively";
    EXPECT_EQ(abc_multiname_text(abc, 1), "Name");
    EXPECT_EQ(abc_multiname_text(abc, 2), "a.b.Name");
    EXPECT_EQ(abc_multiname_text(abc, 3), "[3 Namespaces]");
    EXPECT_EQ(abc_multiname_text(abc, 4), "");
    EXPECT_EQ(abc_multiname_text(abc, 5), "Loose");
    EXPECT_EQ(abc_multiname_text(abc, 99), "");
    EXPECT_EQ(abc_multiname_name(abc, 2), "Name");
}

TEST(AbcFile, ReadsMethodsTraitsAndBodies) {
    Bytes f = naming_pools();
    // One method, flags 0x88: two parameters, one option, then the parameter names.
    f.u30(1).u30(2).u30(0).u30(1).u30(1).u30(2).u8(0x88).u30(1).u30(1).u8(0x03).u30(3).u30(2);
    f.u30(1).u30(3).u30(1).u30(1).u30(2); // metadata "Loose" with one item (1, 2)
    // One class: a Slot trait with vindex 0 (no vkind byte), then a Method trait with metadata.
    f.u30(1).u30(1).u30(0).u8(0x08).u30(1).u30(0).u30(0).u30(2);
    f.u30(5).u8(0x00).u30(1).u30(0).u30(0);
    f.u30(1).u8(0x41).u30(7).u30(0).u30(1).u30(0);
    f.u30(0).u30(1).u30(2).u8(0x06).u30(1).u30(1).u30(1).u8(0x03); // class: Const with vkind
    f.u30(1).u30(0).u30(1).u30(2).u8(0x04).u30(1).u30(0);           // script: a Class trait
    f.u30(1).u30(0).u30(3).u30(2).u30(1).u30(2).u30(2).raw({0xD0, 0x47}); // body
    f.u30(1).u30(0).u30(2).u30(2).u30(1).u30(1).u30(0);
    const ABCFILE abc = parse(f.b);
    ASSERT_EQ(abc.methods.size(), 1u);
    const METHODINFO& m = abc.methods[0];
    EXPECT_EQ(m.param_types, (std::vector<uint32_t>{1, 1}));
    EXPECT_EQ(m.name, 2u);
    ASSERT_EQ(m.options.size(), 1u);
    EXPECT_EQ(m.options[0].kind, 0x03);
    EXPECT_EQ(m.param_names, (std::vector<uint32_t>{3, 2}));
    ASSERT_EQ(abc.metadata.size(), 1u);
    EXPECT_EQ(abc.metadata[0].items[0], (std::pair<uint32_t, uint32_t>{1, 2}));
    ASSERT_EQ(abc.instances.size(), 1u);
    const swf::INSTANCEINFO& c = abc.instances[0];
    EXPECT_EQ(c.protected_ns, 1u);
    ASSERT_EQ(c.traits.size(), 2u);
    EXPECT_EQ(c.traits[0].name, 5u);
    EXPECT_EQ(c.traits[0].id, 1u);
    EXPECT_EQ(c.traits[0].vkind, 0);
    EXPECT_EQ(c.traits[1].trait_kind(), kTraitMethod);
    EXPECT_EQ(c.traits[1].id, 7u);
    EXPECT_EQ(c.traits[1].index, 0u);
    EXPECT_EQ(c.traits[1].metadata, (std::vector<uint32_t>{0}));
    EXPECT_EQ(abc.classes[0].traits[0].vkind, 0x03);
    EXPECT_EQ(abc.scripts[0].traits[0].trait_kind(), kTraitClass);
    ASSERT_EQ(abc.method_bodies.size(), 1u);
    const METHODBODYINFO& b = abc.method_bodies[0];
    EXPECT_EQ(b.max_stack, 3u);
    EXPECT_EQ(b.code, (std::vector<uint8_t>{0xD0, 0x47}));
    ASSERT_EQ(b.exceptions.size(), 1u);
    EXPECT_EQ(b.exceptions[0].target, 2u);
    EXPECT_EQ(b.exceptions[0].var_name, 1u);
}

struct FaultCase {
    const char* what;
    Bytes bytes;
    const char* message;
};

TEST(AbcFile, RefusesDamagedFiles) {
    const FaultCase cases[] = {
        // A count that would size a vector of 2^31 entries from three bytes.
        {"huge int count", version().u30(0x80000000u).raw({1, 2, 3}), "ABC int pool count 2147483647"},
        {"huge string count", version().u30(0).u30(0).u30(0).u30(0x40000000u).raw({0}), "ABC string pool count"},
        {"huge method count", version().u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(0x3FFFFFFF),
         "ABC method count 1073741823"},
        {"string past the end", version().u30(0).u30(0).u30(0).u30(2).u30(50).raw({'a', 'b'}), "ABC string 1"},
        {"truncated u30", version().u30(0).u30(3).raw({0x80, 0x80}), "read past the end"},
        {"truncated version", Bytes().u8(16), "read past the end"},
        {"multiname names a missing string",
         version().u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(2).u8(0x07).u30(0).u30(9).append(empty_tables()),
         "multiname 1 names string 9 of 1"},
        {"multiname names a missing namespace",
         version().u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(2).u8(0x07).u30(4).u30(0).append(empty_tables()),
         "multiname 1 names namespace 4 of 1"},
        {"class constructor past the methods",
         version().u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(1)
             .u30(0).u30(0).u8(0).u30(0).u30(5).u30(0).u30(0).u30(0).u30(0).u30(0),
         "class 0 names method 5 of 0"},
        {"code past the end",
         version().u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(0).u30(1)
             .u30(0).u30(1).u30(1).u30(0).u30(1).u30(100).raw({0xD0, 0x47, 0, 0, 0, 0, 0, 0}),
         "ABC code byte count 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = parse_error(c.bytes.b);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// ---- The real file ----

const std::vector<uint8_t>& main_abc() {
    static const std::vector<uint8_t> bytes = bctest::read_fixture("main.abc");
    return bytes;
}

TEST(AbcFile, ReadsAFileMadeByARealCompiler) {
    ASSERT_GT(main_abc().size(), 1000u);
    const ABCFILE abc = parse(main_abc());
    const CPOOLINFO& cp = abc.constant_pool;
    EXPECT_EQ(abc.major_version, 46);
    EXPECT_EQ(abc.minor_version, 16);
    // The constants of Main.hx, each in its pool.
    for (const char* s : {"alpha", "beta", "gamma", "zero", "one", "two", "loop", "Clip", "Main"})
        EXPECT_NE(abc_string_index(abc, s), 0xFFFFFFFFu) << s;
    auto has = [](const auto& pool, auto v) { return std::find(pool.begin(), pool.end(), v) != pool.end(); };
    EXPECT_TRUE(has(cp.ints, 0x7FFFFFF0));
    EXPECT_TRUE(has(cp.ints, static_cast<int32_t>(0xEE6B2800u))) << "haxe keeps the cast UInt as an int";
    EXPECT_TRUE(has(cp.doubles, 1.25));
    EXPECT_TRUE(has(cp.doubles, 1.5));
    std::set<std::string> classes;
    for (const auto& c : abc.instances)
        classes.insert(abc_multiname_text(abc, c.name));
    EXPECT_TRUE(classes.count("Clip")) << "classes: " << classes.size();
    EXPECT_TRUE(classes.count("Main"));
    EXPECT_EQ(abc.instances.size(), abc.classes.size());
}

// The display text of a type name as the compiler's source writes it, from the pools alone.
std::string type_text(const ABCFILE& abc, uint32_t index) {
    const MULTINAMEINFO& m = abc.constant_pool.multinames.at(index);
    if (m.kind != kTypeName)
        return abc_multiname_name(abc, index);
    std::string text = type_text(abc, m.type_name) + ".<";
    for (size_t i = 0; i < m.params.size(); ++i)
        text += (i ? "," : "") + type_text(abc, m.params[i]);
    return text + ">";
}

// haxe writes flash.Vector<T> as the parameterised type name kind (0x1D): the generic's name,
// a parameter count and the parameters. Misreading it shifted every later pool entry, so files
// were refused with a wrong reason or lost most method bodies.
TEST(AbcFile, ReadsParameterisedTypeNamesOfCompiledVectors) {
    struct Case {
        const char* fixture;
        std::set<std::string> types;
        std::set<std::string> classes;
    };
    const Case cases[] = {
        {"vec.abc", {"Vector.<int>"}, {"Vec"}},
        {"vectors.abc",
         {"Vector.<int>", "Vector.<String>", "Vector.<Number>", "Vector.<Vector.<Number>>", "Vector.<Point>"},
         {"Vectors", "Point"}},
    };
    for (const Case& c : cases) {
        const auto bytes = bctest::read_fixture(c.fixture);
        ASSERT_GT(bytes.size(), 1000u) << c.fixture;
        swf::DoABC tag;
        BitStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
        ASSERT_NO_THROW(tag.decode_abc(in)) << c.fixture;
        const ABCFILE& abc = tag.abc;
        std::set<std::string> types;
        for (uint32_t i = 1; i < abc.constant_pool.multinames.size(); ++i)
            if (abc.constant_pool.multinames[i].kind == kTypeName)
                types.insert(type_text(abc, i));
        EXPECT_EQ(types, c.types) << c.fixture;
        std::set<std::string> classes;
        for (const auto& instance : abc.instances)
            classes.insert(abc_multiname_text(abc, instance.name));
        for (const std::string& name : c.classes)
            EXPECT_TRUE(classes.count(name)) << c.fixture << " lacks class " << name;
        // Every method haxe compiled has its body, and each decodes.
        EXPECT_EQ(abc.method_bodies.size(), abc.methods.size()) << c.fixture;
        EXPECT_EQ(tag.bytecodes.size(), abc.method_bodies.size()) << c.fixture;
    }
}

// haxe compiles try and catch into exception records (Guard.hx): one per try, catching anything,
// with the typed catches sorted out by the handler's code. Each record must guard a stretch of
// its method's code that starts and ends on instructions, and jump to an instruction after it.
TEST(AbcFile, ReadsTheExceptionHandlersOfCompiledCode) {
    const auto bytes = bctest::read_fixture("guard.abc");
    ASSERT_GT(bytes.size(), 1000u);
    swf::DoABC tag;
    BitStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_NO_THROW(tag.decode_abc(in));
    const ABCFILE& abc = tag.abc;
    // The static methods of class Guard, by name.
    std::map<std::string, uint32_t> statics;
    for (size_t i = 0; i < abc.instances.size(); ++i)
        if (abc_multiname_text(abc, abc.instances[i].name) == "Guard")
            for (const TRAITINFO& t : abc.classes[i].traits)
                if (t.trait_kind() == kTraitMethod)
                    statics[abc_multiname_name(abc, t.name)] = t.index;
    struct Case {
        const char* method;
        std::multiset<std::string> catches; // "*" catches anything
    };
    const Case cases[] = {
        {"parse", {"*"}},
        {"nested", {"*", "*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        ASSERT_TRUE(statics.count(c.method));
        const uint32_t method = statics[c.method];
        ASSERT_LT(method, tag.body_of_method.size());
        ASSERT_GE(tag.body_of_method[method], 0);
        const size_t body_index = static_cast<size_t>(tag.body_of_method[method]);
        const METHODBODYINFO& body = abc.method_bodies[body_index];
        std::set<uint32_t> starts;
        for (const auto& ins : tag.bytecodes[body_index].instructions)
            starts.insert(ins.offset);
        std::multiset<std::string> caught;
        EXPECT_EQ(body.exception_count, body.exceptions.size());
        for (const EXCEPTIONINFO& e : body.exceptions) {
            EXPECT_LT(e.from, e.to);
            EXPECT_LE(e.to, body.code_length);
            EXPECT_TRUE(starts.count(e.from)) << "from " << e.from;
            EXPECT_TRUE(e.to == body.code_length || starts.count(e.to)) << "to " << e.to;
            EXPECT_TRUE(starts.count(e.target)) << "target " << e.target;
            EXPECT_GE(e.target, e.to) << "the handler follows the code it guards";
            caught.insert(e.exc_type == 0 ? "*" : abc_multiname_text(abc, e.exc_type));
        }
        EXPECT_EQ(caught, c.catches);
    }
}

TEST(AbcFile, BlockThatEndsBeforeItsDataIsRefusedWithTheOffset) {
    std::vector<uint8_t> bytes = main_abc();
    const size_t end = bytes.size();
    bytes.insert(bytes.end(), {0x01, 0x02, 0x03});
    EXPECT_EQ(parse_error(bytes), "ABC block ends at byte " + std::to_string(end) + " but its data runs to byte " +
                                      std::to_string(end + 3) + " (3 bytes after the last method body)");
}

TEST(AbcFile, TypeNameIndicesAreChecked) {
    // A pool of one string, one QName and a type name whose parameter is past the pool.
    Bytes f = version();
    f.u30(0).u30(0).u30(0);
    f.u30(2).astr("Vector");
    f.u30(0).u30(0);
    f.u30(3).u8(kQName).u30(0).u30(1).u8(kTypeName).u30(1).u30(1).u30(9);
    f.append(empty_tables());
    EXPECT_EQ(parse_error(f.b), "ABC multiname 2 names multiname 9 of 3");
}

TEST(AbcFile, EveryShorterPrefixOfTheRealFileIsRefused) {
    const auto& full = main_abc();
    for (size_t n = 0; n < full.size(); ++n) {
        const std::vector<uint8_t> prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        ABCFILE abc;
        BitStream in(prefix.data(), static_cast<uint32_t>(prefix.size()));
        EXPECT_THROW(read_abc_file(in, abc), swf::ReadError) << n << " bytes";
    }
}

} // namespace
