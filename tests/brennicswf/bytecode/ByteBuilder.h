// A little-endian byte builder with u30 integers, for hand-made ABC files and action records in
// tests, benchmarks and fuzz targets. Needs nothing of the test framework.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace bctest {

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Bytes& u16(uint32_t v) { return u8(v).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return u16(v).u16(v >> 16); }
    Bytes& u30(uint32_t v) {
        do {
            uint8_t byte = v & 0x7F;
            v >>= 7;
            if (v != 0)
                byte |= 0x80;
            b.push_back(byte);
        } while (v != 0);
        return *this;
    }
    Bytes& raw(std::initializer_list<uint8_t> bytes) {
        b.insert(b.end(), bytes);
        return *this;
    }
    Bytes& cstr(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        return *this;
    }
    // An ABC pool string: u30 length and the bytes.
    Bytes& astr(const std::string& s) {
        u30(static_cast<uint32_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& append(const Bytes& o) {
        b.insert(b.end(), o.b.begin(), o.b.end());
        return *this;
    }
};

} // namespace bctest
