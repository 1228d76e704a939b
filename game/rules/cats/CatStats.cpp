// The stat block's reading, text and random shifting.
#include "game/rules/cats/CatStats.h"

#include <algorithm>
#include <string>

#include "util/diagnostics/Logger.h"
#include "util/core/HeldInt.h"
#include "util/core/Random.h"
#include "util/text/StringsDatabase.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {

// Reads, combines, prints and randomly shifts a block of seven stats. The loops reach the named
// fields through this index operator, whose cases must follow the order of kKeys, because load,
// get_stat and ToText pair a key with a field by position alone. An index outside 0 to 5 lands on
// lck, so callers keep to the range 0 to 6.
int32_t& CatStats::operator[](int i) {
    switch (i) {
        case 0: return str;
        case 1: return dex;
        case 2: return con;
        case 3: return int_;
        case 4: return spd;
        case 5: return cha;
        default: return lck;
    }
}

// The cast reuses the one switch; nothing is written through the reference, which is copied out as
// a value at once.
int32_t CatStats::operator[](int i) const { return const_cast<CatStats&>(*this)[i]; }

CatStats CatStats::load(const RukObject& node, const CatStats& defaults) {
    CatStats out = defaults;
    for (int i = 0; i < kCount; ++i) {
        const RukObject& v = node.child(kKeys[static_cast<size_t>(i)]);
        if (v.type == RukObject::Type::Number) out[i] = v.int_value;
    }
    return out;
}

void CatStats::Add(const CatStats& other) {
    for (int i = 0; i < kCount; ++i) hold_add((*this)[i], other[i]);
}

CatStats CatStats::Scaled(int32_t factor) const {
    CatStats out;
    for (int i = 0; i < kCount; ++i) out[i] = held_product((*this)[i], factor);
    return out;
}

int CatStats::index_of(std::string_view name) {
    for (int i = 0; i < kCount; ++i)
        if (kKeys[static_cast<size_t>(i)] == name) return i;
    return -1;
}

int32_t CatStats::get_stat(std::string_view name) const {
    const int i = index_of(name);
    if (i < 0) Logger::raise_error("Asked for stat that doesnt exist: " + std::string(name));
    return (*this)[i];
}

int32_t CatStats::sum() const {
    // Seven int32 values can add up to about 15 billion, so the total is kept in 64 bits until
    // held brings it back.
    int64_t total = 0;
    for (int i = 0; i < kCount; ++i) total += (*this)[i];
    return held(total);
}

std::u16string FormatSignedNumber(int value) {
    std::string text = std::to_string(value);
    if (value >= 0) text.insert(text.begin(), '+');
    return utf8_to_wide(text);
}

std::u16string CatStats::ToText(const std::u16string& separator) const {
    std::u16string text;
    auto append = [&](int i) {
        if (!text.empty()) text += separator;
        text += FormatSignedNumber((*this)[i]);
        text += u"[nbsp][img:";
        text += utf8_to_wide(kKeys[static_cast<size_t>(i)]);
        text += u"]";
    };
    // Two passes put the gains first: str 2, dex -1, con 1 comes out as str, con, dex.
    for (int i = 0; i < kCount; ++i)
        if ((*this)[i] > 0) append(i);
    for (int i = 0; i < kCount; ++i)
        if ((*this)[i] < 0) append(i);
    return text;
}

void CatStats::mutate(int increments, int decrements, int minimum, int maximum, bool strict) {
    // Every try starts again from this copy, so rejected draws do not pile up, and the block stays
    // unchanged if all tries fail.
    const CatStats kept = *this;
    // A character's data may ask for billions of points, each a draw on each of the thousand tries.
    increments = repetitions(increments);
    decrements = repetitions(decrements);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        CatStats work = kept;
        for (int i = 0; i < increments; ++i) hold_add(work[random_index(kCount, thread_random)], 1);
        for (int i = 0; i < decrements; ++i) hold_add(work[random_index(kCount, thread_random)], -1);
        bool ok = true;
        for (int i = 0; i < kCount && ok; ++i) {
            // std::clamp is undefined when its upper bound is below the lower one, hence the inner
            // max. A reversed range such as 5 to 3 clamps to 5 and then fails the check below.
            if (!strict) work[i] = std::clamp(work[i], minimum, std::max(minimum, maximum));
            ok = work[i] >= minimum && work[i] <= maximum;
        }
        if (ok) {
            *this = work;
            return;
        }
    }
    Logger::warning("Stat mutation failed to find valid stats after 1000 tries, check mutation min & max");
}

}  // namespace brennic::cats
