// A cat's seven stats, always in the order str, dex, con, int, spd, cha, lck: the order of the
// data keys, of the text shown for them and of the save record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include "game/rules/cats/Uses.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::cats {

struct CatStats {
    static constexpr int kCount = 7;
    // The data keys, in stat order.
    static constexpr std::array<std::string_view, kCount> kKeys = {"str", "dex", "con", "int", "spd", "cha", "lck"};

    int32_t str = 5;
    int32_t dex = 5;
    int32_t con = 5;
    // "int" in data and text; the field cannot carry the keyword's name.
    int32_t int_ = 5;
    int32_t spd = 5;
    int32_t cha = 5;
    int32_t lck = 5;

    // Every stat at value; a default-built block has all 5 (a cat's own stats start there).
    static CatStats all(int32_t value) { return {value, value, value, value, value, value, value}; }

    // The stat at index i of the stat order (0 str ... 6 lck).
    int32_t& operator[](int i);
    int32_t operator[](int i) const;

    // For each key, the entry's number when it is a number, else the default's value.
    static CatStats load(const RukObject& node, const CatStats& defaults);
    void Add(const CatStats& other);
    CatStats Scaled(int32_t factor) const;
    // The stat of a key; any other name is a fatal error.
    int32_t get_stat(std::string_view name) const;
    // The index of a key in stat order, or -1.
    static int index_of(std::string_view name);
    // Gains first, then losses, each as a signed number and the stat's image, joined by the
    // separator; stats of 0 are left out.
    std::u16string ToText(const std::u16string& separator) const;
    // Shifts stat points at random: increments and decrements land on random stats, then the
    // result must lie in [minimum, maximum] (clamped first unless strict); up to 1000 tries.
    void mutate(int increments, int decrements, int minimum, int maximum, bool strict);

    int32_t sum() const;
    bool operator==(const CatStats&) const = default;
};

// "+0", "+3", "-2".
std::u16string FormatSignedNumber(int value);

}  // namespace brennic::cats
