// Elements that damage, tiles, characters and weather carry (fire, water, electricity ...) and
// the state markers that travel the same way, and the 64-bit set of them that is passed by
// value. Water comes in three grades that imply each other when added to a set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include "game/rules/battlefield/Uses.h"

namespace brennic {
class RukObject;
}  // namespace brennic
namespace brennic::content {
class ContentErrors;
struct ContentSource;
}  // namespace brennic::content

namespace brennic::battlefield {

enum class Element : int32_t {
    none = 0,
    electric = 1,
    fire = 2,
    water = 3,
    grass = 4,
    ice = 5,
    earth = 6,
    wind = 7,
    holy = 8,
    rock = 9,
    metal = 10,
    poison = 11,
    dust = 12,
    shadow = 13,
    blood = 14,
    mutate = 15,
    explosion = 16,
    gravity = 17,
    conducted = 18,
    heavy = 19,
    immobile = 20,
    stunned = 21,
    napalm = 22,
    bloom = 23,
    slide_forever = 24,
    dont_break_tentacles = 25,
    break_web = 26,
    swimming = 27,
    // 28 and 34 are bits that code sets and reads but data cannot name.
    unnamed_28 = 28,
    creep = 29,
    quake = 30,
    freeze_pierce = 31,
    spikes = 32,
    heat = 33,
    unnamed_34 = 34,
    very_hot = 35,
    greater_water = 36,
    lesser_water = 37,
};

struct ElementList {
    uint32_t words[2] = {0, 0};

    ElementList() = default;
    explicit ElementList(Element a) { add(a); }
    ElementList(Element a, Element b) {
        add(a);
        add(b);
    }

    // Adds with the water rule: water or greater water bring all three grades, lesser water
    // brings plain water. Adding none does nothing.
    void add(Element e);
    void clear() { words[0] = words[1] = 0; }
    bool has(Element e) const {
        const auto v = static_cast<uint32_t>(e);
        return v < 64 && (words[v / 32] >> (v % 32) & 1u) != 0;
    }
    bool empty() const { return words[0] == 0 && words[1] == 0; }
    bool shares(const ElementList& o) const { return (words[0] & o.words[0]) != 0 || (words[1] & o.words[1]) != 0; }
    ElementList& operator|=(const ElementList& o) {
        words[0] |= o.words[0];
        words[1] |= o.words[1];
        return *this;
    }
    friend ElementList operator|(ElementList a, const ElementList& b) { return a |= b; }
    friend bool operator==(const ElementList& a, const ElementList& b) {
        return a.words[0] == b.words[0] && a.words[1] == b.words[1];
    }
};

// Builds a set from any number of elements, each added with the water rule.
template <class... E>
ElementList elements_of(E... e) {
    ElementList list;
    (list.add(e), ...);
    return list;
}

// The data name of an element ("fire"), or "" for the two bits without a name and for values
// outside the enum.
std::string_view element_name(Element e);

// The element of a data name, matched after lower-casing; false when no element has that name.
bool find_element(std::string_view name, Element& out);

// The element of a data name, matched after lower-casing. An unknown name is a fatal error:
// "no element named: <lower-cased name>".
Element str_to_element(std::string_view name);

// The element of a passive's data name; an unknown name is warned of, naming the passive, and
// gives none, so a mod's typo leaves that element out instead of ending the battle.
Element passive_element(std::string_view name, std::string_view passive);

// Reads the element names under `key` of a content entry (one name or a list of names) into a
// set. Every unknown name is recorded in `errors`, naming the file and "<entry>.<key>", and is
// left out of the set; the loader makes the load fail when `errors` is not empty.
ElementList read_element_list(const RukObject& entry, std::string_view entry_name, std::string_view key,
                              const ContentSource& source, ContentErrors& errors);

}  // namespace brennic::battlefield
