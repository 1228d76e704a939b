// A small ActionScript 3 bytecode assembler and ABC file writer for the frame-script tests,
// benchmarks and fuzz seeds, written from the published ABC format: method bodies from
// mnemonics with named branch labels, classes whose constructors call addFrameScript, and the
// DoABC tag that carries them. The compiler the tests could use (haxe) writes constructors and
// frame scripts through instructions the player refuses (findproperty, coerce, setlocal), so
// accepted code is assembled here.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/brennicswf/bytecode/ByteBuilder.h"

namespace abcasm {

using bctest::Bytes;

// One method body's code. Branches name labels, resolved when the code is taken.
class Code {
public:
    Code& op(uint8_t opcode) {
        bytes_.u8(opcode);
        return *this;
    }
    Code& op_u30(uint8_t opcode, uint32_t operand) {
        bytes_.u8(opcode).u30(operand);
        return *this;
    }
    Code& op_u30_u30(uint8_t opcode, uint32_t a, uint32_t b) {
        bytes_.u8(opcode).u30(a).u30(b);
        return *this;
    }
    Code& pushbyte(int8_t v) {
        bytes_.u8(0x24).u8(static_cast<uint8_t>(v));
        return *this;
    }
    Code& pushshort(int16_t v) { return op_u30(0x25, static_cast<uint16_t>(v)); }
    Code& label(const std::string& name) {
        labels_[name] = static_cast<uint32_t>(bytes_.b.size());
        return *this;
    }
    // A branch opcode (0x0C-0x1A) to a label, before or after it.
    Code& branch(uint8_t opcode, const std::string& target) {
        bytes_.u8(opcode);
        fixups_.push_back({static_cast<uint32_t>(bytes_.b.size()), target});
        bytes_.u8(0).u8(0).u8(0);
        return *this;
    }
    // A branch with a literal offset, for targets that land on no instruction.
    Code& branch_raw(uint8_t opcode, int32_t offset) {
        bytes_.u8(opcode).u8(offset & 0xFF).u8((offset >> 8) & 0xFF).u8((offset >> 16) & 0xFF);
        return *this;
    }
    Code& raw(std::initializer_list<uint8_t> b) {
        bytes_.raw(b);
        return *this;
    }
    Code& raw(const std::vector<uint8_t>& b) {
        bytes_.b.insert(bytes_.b.end(), b.begin(), b.end());
        return *this;
    }

    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out = bytes_.b;
        for (const auto& [at, target] : fixups_) {
            const auto found = labels_.find(target);
            if (found == labels_.end())
                throw std::logic_error("no label " + target);
            const int32_t offset = static_cast<int32_t>(found->second) - static_cast<int32_t>(at + 3);
            out[at] = static_cast<uint8_t>(offset & 0xFF);
            out[at + 1] = static_cast<uint8_t>((offset >> 8) & 0xFF);
            out[at + 2] = static_cast<uint8_t>((offset >> 16) & 0xFF);
        }
        return out;
    }

private:
    Bytes bytes_;
    std::map<std::string, uint32_t> labels_;
    std::vector<std::pair<uint32_t, std::string>> fixups_;
};

// An ABC file: pools filled on demand, one method per body, classes with method traits.
class Abc {
public:
    Abc() {
        string("");                // the public namespace's name
        namespaces_.push_back(1);  // namespace 1: package namespace ""
    }

    uint32_t string(const std::string& s) {
        for (size_t i = 0; i < strings_.size(); ++i)
            if (strings_[i] == s)
                return static_cast<uint32_t>(i + 1);
        strings_.push_back(s);
        return static_cast<uint32_t>(strings_.size());
    }
    // A QName in the public namespace.
    uint32_t name(const std::string& s) {
        const uint32_t str = string(s);
        for (size_t i = 0; i < multinames_.size(); ++i)
            if (multinames_[i] == str)
                return static_cast<uint32_t>(i + 1);
        multinames_.push_back(str);
        return static_cast<uint32_t>(multinames_.size());
    }
    uint32_t int_const(int32_t v) { return add(ints_, v); }
    uint32_t uint_const(uint32_t v) { return add(uints_, v); }
    uint32_t double_const(double v) {
        doubles_.push_back(v);
        return static_cast<uint32_t>(doubles_.size());
    }

    // A method with a body; returns the method index.
    uint32_t method(const Code& code, uint32_t max_stack = 8) {
        bodies_.push_back({static_cast<uint32_t>(bodies_.size()), max_stack, code.bytes()});
        return bodies_.back().method;
    }

    struct Trait {
        std::string name;
        uint32_t method;
    };
    void add_class(const std::string& class_name, uint32_t constructor, const std::vector<Trait>& traits) {
        classes_.push_back({name(class_name), constructor, {}});
        for (const Trait& t : traits)
            classes_.back().traits.push_back({name(t.name), t.method});
    }

    std::vector<uint8_t> bytes() const {
        Bytes f;
        f.u16(16).u16(46);
        pool(f, ints_, [](Bytes& b, int32_t v) { b.u30(static_cast<uint32_t>(v)); });
        pool(f, uints_, [](Bytes& b, uint32_t v) { b.u30(v); });
        pool(f, doubles_, [](Bytes& b, double v) {
            uint64_t bits;
            std::memcpy(&bits, &v, 8);
            b.u32(static_cast<uint32_t>(bits)).u32(static_cast<uint32_t>(bits >> 32));
        });
        pool(f, strings_, [](Bytes& b, const std::string& s) { b.astr(s); });
        pool(f, namespaces_, [](Bytes& b, uint32_t n) { b.u8(0x16).u30(n); });
        f.u30(0); // namespace sets
        pool(f, multinames_, [](Bytes& b, uint32_t n) { b.u8(0x07).u30(1).u30(n); });
        // Every method has no parameters and no name; one more, empty, serves as static init.
        const auto methods = static_cast<uint32_t>(bodies_.size() + 1);
        f.u30(methods);
        for (uint32_t m = 0; m < methods; ++m)
            f.u30(0).u30(0).u30(0).u8(0);
        f.u30(0); // metadata
        f.u30(static_cast<uint32_t>(classes_.size()));
        for (const Class& c : classes_) {
            f.u30(c.name).u30(0).u8(0).u30(0).u30(c.constructor).u30(static_cast<uint32_t>(c.traits.size()));
            for (const auto& [trait_name, method] : c.traits)
                f.u30(trait_name).u8(0x01).u30(0).u30(method);
        }
        for (size_t i = 0; i < classes_.size(); ++i)
            f.u30(methods - 1).u30(0);
        f.u30(0); // scripts
        f.u30(methods);
        for (const Body& body : bodies_) {
            f.u30(body.method).u30(body.max_stack).u30(1).u30(0).u30(1);
            f.u30(static_cast<uint32_t>(body.code.size()));
            f.b.insert(f.b.end(), body.code.begin(), body.code.end());
            f.u30(0).u30(0);
        }
        f.u30(methods - 1).u30(1).u30(1).u30(0).u30(1).u30(1).u8(0x47).u30(0).u30(0);
        return f.b;
    }

    // The DoABC tag body: flags, an empty name, the file.
    std::vector<uint8_t> doabc_body() const {
        Bytes b;
        b.u32(1).cstr("");
        const auto abc = bytes();
        b.b.insert(b.b.end(), abc.begin(), abc.end());
        return b.b;
    }

private:
    struct Body {
        uint32_t method;
        uint32_t max_stack;
        std::vector<uint8_t> code;
    };
    struct Class {
        uint32_t name;
        uint32_t constructor;
        std::vector<std::pair<uint32_t, uint32_t>> traits;
    };
    template <class T> static uint32_t add(std::vector<T>& pool_values, T v) {
        for (size_t i = 0; i < pool_values.size(); ++i)
            if (pool_values[i] == v)
                return static_cast<uint32_t>(i + 1);
        pool_values.push_back(v);
        return static_cast<uint32_t>(pool_values.size());
    }
    template <class T, class W> static void pool(Bytes& f, const std::vector<T>& values, W write) {
        f.u30(values.empty() ? 0 : static_cast<uint32_t>(values.size() + 1));
        for (const T& v : values)
            write(f, v);
    }

    std::vector<int32_t> ints_;
    std::vector<uint32_t> uints_;
    std::vector<double> doubles_;
    std::vector<std::string> strings_;
    std::vector<uint32_t> namespaces_;
    std::vector<uint32_t> multinames_;
    std::vector<Body> bodies_;
    std::vector<Class> classes_;
};

// Opcodes by name, for readable scripts.
enum Op : uint8_t {
    ifnlt = 0x0C, ifnle = 0x0D, ifngt = 0x0E, ifnge = 0x0F, jump = 0x10, iftrue = 0x11, iffalse = 0x12,
    ifeq = 0x13, ifne = 0x14, iflt = 0x15, ifle = 0x16, ifgt = 0x17, ifge = 0x18, lookupswitch = 0x1B,
    pushnull = 0x20, pushundefined = 0x21, pushtrue = 0x26, pushfalse = 0x27, pushnan = 0x28, pop = 0x29,
    dup = 0x2A, pushstring = 0x2C, pushint = 0x2D, pushuint = 0x2E, pushdouble = 0x2F, pushscope = 0x30,
    callproperty = 0x46, returnvoid = 0x47, returnvalue = 0x48, constructsuper = 0x49, callpropvoid = 0x4F,
    findpropstrict = 0x5D, findproperty = 0x5E, getlex = 0x60, setlocal = 0x63, getproperty = 0x66,
    convert_b = 0x76, coerce = 0x80, add = 0xA0, subtract = 0xA1, multiply = 0xA2, divide = 0xA3, modulo = 0xA4,
    add_i = 0xC5, subtract_i = 0xC6, multiply_i = 0xC7, getlocal_0 = 0xD0, getlocal_1 = 0xD1, debug = 0xEF,
};

// A frame script's start: this on the scope stack.
inline Code script() {
    Code c;
    c.op(getlocal_0).op(pushscope);
    return c;
}

// this.name(args...) for a call whose arguments the caller pushes with `args`.
template <class Args> Code& call_void(Code& c, Abc& abc, const std::string& name, uint32_t count, Args&& args) {
    c.op_u30(findpropstrict, abc.name(name));
    args(c);
    return c.op_u30_u30(callpropvoid, abc.name(name), count);
}
inline Code& call_void(Code& c, Abc& abc, const std::string& name) {
    return call_void(c, abc, name, 0, [](Code&) {});
}

// A constructor in the pattern the reader accepts: super(), then one addFrameScript call with
// a (frame, function) pair per entry, as the authoring tool writes it.
inline uint32_t frame_script_constructor(Abc& abc, const std::vector<std::pair<int, std::string>>& frames) {
    Code c;
    c.op(getlocal_0).op(pushscope).op(getlocal_0).op_u30(constructsuper, 0);
    c.op_u30(findpropstrict, abc.name("addFrameScript"));
    for (const auto& [frame, function] : frames) {
        c.pushshort(static_cast<int16_t>(frame));
        c.op_u30(findpropstrict, abc.name(function)).op_u30(getproperty, abc.name(function));
    }
    c.op_u30_u30(callpropvoid, abc.name("addFrameScript"), static_cast<uint32_t>(frames.size() * 2));
    c.op(returnvoid);
    return abc.method(c);
}

} // namespace abcasm
