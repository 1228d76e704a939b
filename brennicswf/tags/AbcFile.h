// The ABC file carried by a DoABC tag: constant pools, method signatures, classes, scripts and
// method bodies, held as data. The reader bounds every count by the bytes left and checks every
// index the tables hold, so later lookups can index the pools directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brennic {

class BitStream;

struct STRINGINFO {
    uint32_t length = 0;
    std::string text;
};

struct NAMESPACEINFO {
    uint8_t kind = 0;
    uint32_t name = 0;
};

struct NSSETINFO {
    uint32_t count = 0;
    std::vector<uint32_t> ns;
};

struct MULTINAMEINFO {
    uint8_t kind = 0;
    uint32_t ns = 0;
    uint32_t name = 0;
    uint32_t ns_set = 0;
    // TypeName only (Vector.<int>): the generic type's multiname and its parameters' multinames.
    uint32_t type_name = 0;
    std::vector<uint32_t> params;
};

// Multiname kinds.
enum : uint8_t {
    kQName = 0x07,
    kQNameA = 0x0D,
    kMultiname = 0x09,
    kMultinameA = 0x0E,
    kRTQName = 0x0F,
    kRTQNameA = 0x10,
    kRTQNameL = 0x11,
    kRTQNameLA = 0x12,
    kMultinameL = 0x1B,
    kMultinameLA = 0x1C,
    kTypeName = 0x1D,
};

struct CPOOLINFO {
    // Every vector holds an entry 0 that the file does not store.
    uint32_t int_count = 0;
    std::vector<int32_t> ints{0};
    uint32_t uint_count = 0;
    std::vector<uint32_t> uints{0};
    uint32_t double_count = 0;
    std::vector<double> doubles; // entry 0 is NaN, set by the reader
    uint32_t string_count = 0;
    std::vector<STRINGINFO> strings{STRINGINFO{}};
    uint32_t namespace_count = 0;
    std::vector<NAMESPACEINFO> namespaces{NAMESPACEINFO{}};
    uint32_t ns_set_count = 0;
    std::vector<NSSETINFO> ns_sets{NSSETINFO{}};
    uint32_t multiname_count = 0;
    std::vector<MULTINAMEINFO> multinames{MULTINAMEINFO{}};

    CPOOLINFO();
};

struct OPTIONDETAIL {
    uint32_t val = 0;
    uint8_t kind = 0;
};

struct METHODINFO {
    uint32_t param_count = 0;
    uint32_t return_type = 0;
    std::vector<uint32_t> param_types;
    uint32_t name = 0;
    uint8_t flags = 0;
    uint32_t option_count = 0;
    std::vector<OPTIONDETAIL> options;
    std::vector<uint32_t> param_names;
};

struct METADATAINFO {
    uint32_t name = 0;
    uint32_t item_count = 0;
    std::vector<std::pair<uint32_t, uint32_t>> items; // key, value
};

enum TraitKind : uint8_t {
    kTraitSlot = 0,
    kTraitMethod = 1,
    kTraitGetter = 2,
    kTraitSetter = 3,
    kTraitClass = 4,
    kTraitFunction = 5,
    kTraitConst = 6,
};

struct TRAITINFO {
    uint32_t name = 0; // multiname index
    uint8_t kind = 0;  // low four bits the kind, high four the attributes
    // Slot and Const: slot_id and type_name; Method, Getter, Setter: disp_id and method;
    // Class: slot_id and class index; Function: slot_id and function (method) index.
    uint32_t id = 0;
    uint32_t index = 0;
    uint32_t vindex = 0;
    uint8_t vkind = 0;
    uint32_t metadata_count = 0;
    std::vector<uint32_t> metadata;

    uint8_t trait_kind() const { return kind & 0x0F; }
};

struct CLASSINFO {
    uint32_t cinit = 0;
    uint32_t trait_count = 0;
    std::vector<TRAITINFO> traits;
};

struct SCRIPTINFO {
    uint32_t init = 0;
    uint32_t trait_count = 0;
    std::vector<TRAITINFO> traits;
};

struct EXCEPTIONINFO {
    uint32_t from = 0, to = 0, target = 0, exc_type = 0, var_name = 0;
};

struct METHODBODYINFO {
    uint32_t method = 0;
    uint32_t max_stack = 0;
    uint32_t local_count = 0;
    uint32_t init_scope_depth = 0;
    uint32_t max_scope_depth = 0;
    uint32_t code_length = 0;
    std::vector<uint8_t> code;
    uint32_t exception_count = 0;
    std::vector<EXCEPTIONINFO> exceptions;
    uint32_t trait_count = 0;
    std::vector<TRAITINFO> traits;
};

namespace swf {
struct INSTANCEINFO {
    uint32_t name = 0; // multiname index
    uint32_t super_name = 0;
    uint8_t flags = 0;
    uint32_t protected_ns = 0;
    uint32_t interface_count = 0;
    std::vector<uint32_t> interfaces;
    uint32_t iinit = 0; // method index of the class constructor
    uint32_t trait_count = 0;
    std::vector<TRAITINFO> traits;
};
} // namespace swf

struct ABCFILE {
    uint16_t minor_version = 0;
    uint16_t major_version = 0;
    CPOOLINFO constant_pool;
    uint32_t method_count = 0;
    std::vector<METHODINFO> methods;
    uint32_t metadata_count = 0;
    std::vector<METADATAINFO> metadata;
    uint32_t class_count = 0;
    std::vector<swf::INSTANCEINFO> instances;
    std::vector<CLASSINFO> classes;
    uint32_t script_count = 0;
    std::vector<SCRIPTINFO> scripts;
    uint32_t method_body_count = 0;
    std::vector<METHODBODYINFO> method_bodies;
};

// Reads an ABC file from the reader's position to the reader's end. Throws swf::ReadError, naming
// the table and entry, on data past the reader's end, a count the bytes left cannot hold, an
// index past its pool or table, or bytes left over after the last method body.
void read_abc_file(BitStream& in, ABCFILE& abc);

// Index of the first pool string equal to `text`; 0xFFFFFFFF when none is.
uint32_t abc_string_index(const ABCFILE& abc, const std::string& text);

// Display text of a multiname (used to name classes); empty for an index past the pool.
std::string abc_multiname_text(const ABCFILE& abc, uint32_t multiname);

// The multiname's bare name string ("" when it has none or the index is past the pool).
const std::string& abc_multiname_name(const ABCFILE& abc, uint32_t multiname);

} // namespace brennic
