// Element names and the water rule of the element set.
#include "game/rules/battlefield/Elements.h"

#include <array>

#include "game/rules/content/ContentSource.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::battlefield {
namespace {

// Indexed by the Element value, so the order must follow the enum: "creep" sits at 29 because
// Element::creep is 29. The empty entries at 28 and 34 keep the later names in place.
constexpr std::array<std::string_view, 38> kElementNames = {
    "none",    "electric",  "fire",      "water",     "grass",          "ice",           "earth",
    "wind",    "holy",      "rock",      "metal",     "poison",         "dust",          "shadow",
    "blood",   "mutate",    "explosion", "gravity",   "conducted",      "heavy",         "immobile",
    "stunned", "napalm",    "bloom",     "slide_forever", "dont_break_tentacles", "break_web", "swimming",
    "",        "creep",     "quake",     "freeze_pierce", "spikes",     "heat",          "",
    "very_hot", "greater_water", "lesser_water",
};

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Expects e below 64, since the array has two words; 37 lands in word 1, bit 5.
void set_bit(ElementList& list, uint32_t e) { list.words[e / 32] |= 1u << (e % 32); }

}  // namespace

void ElementList::add(Element e) {
    // The unsigned cast turns a negative value into a huge one, so the single upper bound rejects
    // it too.
    const auto v = static_cast<uint32_t>(e);
    if (v == 0 || v >= 64) return;
    set_bit(*this, v);
    // The implied grades are set as bare bits, not through add, because water and greater water
    // name each other and would recurse without end. The rule is one-sided for lesser water:
    // adding it sets bits 37 and 3 but not 36, so has(greater_water) stays false.
    if (e == Element::water) {
        set_bit(*this, static_cast<uint32_t>(Element::greater_water));
        set_bit(*this, static_cast<uint32_t>(Element::lesser_water));
    } else if (e == Element::greater_water) {
        set_bit(*this, static_cast<uint32_t>(Element::water));
        set_bit(*this, static_cast<uint32_t>(Element::lesser_water));
    } else if (e == Element::lesser_water) {
        set_bit(*this, static_cast<uint32_t>(Element::water));
    }
}

std::string_view element_name(Element e) {
    const auto v = static_cast<uint32_t>(e);
    return v < kElementNames.size() ? kElementNames[v] : std::string_view();
}

// Leaves `out` untouched on failure, which the callers rely on when they start from none. The name
// "none" itself is found and returns true, so a caller must tell an unknown name by the result and
// not by the value.
bool find_element(std::string_view name, Element& out) {
    const std::string low = lowered(name);
    // The unnamed bits have an empty name, which no data name can match.
    if (low.empty()) return false;
    for (size_t i = 0; i < kElementNames.size(); ++i) {
        if (kElementNames[i] == low) {
            out = static_cast<Element>(i);
            return true;
        }
    }
    return false;
}

Element passive_element(std::string_view name, std::string_view passive) {
    Element e = Element::none;
    // On a failed lookup e is still none, and adding that to a set changes nothing.
    if (!find_element(name, e))
        Logger::warning(std::string(passive) + ": no element named " + lowered(name) + "; it is left out", "construction");
    return e;
}

Element str_to_element(std::string_view name) {
    Element e = Element::none;
    if (!find_element(name, e)) Logger::raise_error("no element named: " + lowered(name), "elements");
    return e;
}

ElementList read_element_list(const RukObject& entry, std::string_view entry_name, std::string_view key,
                              const ContentSource& source, ContentErrors& errors) {
    ElementList list;
    const RukObject& node = entry.child(key);
    const std::string where = std::string(entry_name) + "." + std::string(key);
    // Handles one value. One that yields no string becomes the empty name, which find_element
    // refuses, so it ends up in `errors` like a misspelt name, and the remaining values are still
    // read.
    auto one = [&](const RukObject& value) {
        const std::string name = value.get_string_or(std::string());
        Element e = Element::none;
        if (find_element(name, e))
            list.add(e);
        else
            errors.add(source, where, "no element named: " + lowered(name));
    };
    // A Null node means no elements and records no error.
    if (node.type == RukObject::Type::Null) return list;
    if (node.type == RukObject::Type::Array || node.type == RukObject::Type::Object) {
        // Only the values of an Object are looked at, as if they were the items of a list.
        for (const RukObject& item : node) one(item);
    } else {
        one(node);
    }
    return list;
}

}  // namespace brennic::battlefield
