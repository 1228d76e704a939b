/*
 * Works out colours from content data and hands them to the character view in two ways. The
 * EliteTintBase classes parse their data once in OnInit, turn it into multiply and add factors
 * through their own set, and compose those onto the owner's tint at each update. IllusionTint and
 * AdvancedTint set the art's colour a single time in OnInit and keep no state for it. Data in a
 * wrong form falls back to white or to no change instead of stopping the battle.
 */
#include "game/rules/passives/looks/EliteTints.h"

#include <string>

#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "util/diagnostics/Logger.h"
#include "util/geometry/Color.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

bool is_plain(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}

// A name of the colour table; one it does not hold is reported and read as white, so that a
// mod's typing mistake never ends the game.
void named(const RukObject& v, const std::string& who, float (&colour)[3]) {
    // An entry that is itself a list or an object reads as white without a warning; only an
    // unknown name is reported.
    const std::string name = is_plain(v) ? v.get_string_or("white") : "white";
    // A marker with negative channels cannot be mistaken for a real colour of the table, white and
    // black included.
    static const Color kUnknown(-1.0f, -1.0f, -1.0f);
    Color c = color_from_name(name, kUnknown);
    if (c == kUnknown) {
        Logger::warning(who + ": no colour named \"" + name + "\"; white is used", "passives");
        c = Color(1.0f, 1.0f, 1.0f);
    }
    colour[0] = c.r;
    colour[1] = c.g;
    colour[2] = c.b;
}

float component(const RukObject& v) { return v.type == RukObject::Type::Number ? static_cast<float>(v.number_value) : 1.0f; }

}  // namespace

// Tells the data's forms apart by type and length: a plain value or a list of one is a colour
// name, two add an amount, three are channels and four are channels with an amount. An amount that
// is not a number becomes the class's kAmount.
template <class Self, int32_t Id> void EliteTintBase<Self, Id>::OnInit() {
    this->active_while_dead = true;
    const RukObject* tint_data = this->data;
    if (!tint_data) return;
    const std::string who = std::string(Self::kTypeName) + " of " + (this->owner ? this->owner->name : std::string("nobody"));
    float colour[3] = {1.0f, 1.0f, 1.0f};
    double amount = Self::kAmount;
    const auto amount_of = [](const RukObject& v) {
        return v.type == RukObject::Type::Number ? v.number_value : Self::kAmount;
    };
    // Stays 0 for anything but a list, so an object falls through to the last branch.
    const size_t n = tint_data->type == RukObject::Type::Array ? tint_data->children.size() : 0;
    if (is_plain(*tint_data)) {
        named(*tint_data, who, colour);
    } else if (n == 1) {
        named(tint_data->children[0], who, colour);
    } else if (n == 2) {
        named(tint_data->children[0], who, colour);
        amount = amount_of(tint_data->children[1]);
    } else if (n == 3 || n == 4) {
        for (int i = 0; i < 3; ++i) colour[i] = component(tint_data->children[static_cast<size_t>(i)]);
        if (n == 4) amount = amount_of(tint_data->children[3]);
    } else {
        // The factors keep their starting values of 1 and 0, so update goes on composing a tint
        // that changes nothing.
        return;
    }
    // Self supplies kAmount and set at compile time; the cast holds because Self derives from this
    // base.
    Self::set(static_cast<Self&>(*this), colour, amount);
}

template <class Self, int32_t Id> void EliteTintBase<Self, Id>::update() {
    if (this->removed || !this->owner || !this->owner->director) return;
    characters::character_view(*this->owner->director).compose_tint(*this->owner, multiply, add);
}

// With red (1, 0, 0) and 0.25, multiply is 0.75 throughout and add is (0.25, 0, 0): an art channel
// of 0.4 becomes 0.55 in red and 0.3 in green and blue.
void EliteFlatTint::set(EliteFlatTint& t, const float (&colour)[3], double amount) {
    for (int i = 0; i < 3; ++i) {
        t.multiply[i] = static_cast<float>(1.0 - amount);
        t.add[i] = static_cast<float>(colour[i] * amount);
    }
}

// With red and 0.5, multiply is (1, 0.5, 0.5): red stays and the others are halved. Nothing is
// added, so black art stays black.
void EliteTint::set(EliteTint& t, const float (&colour)[3], double amount) {
    for (int i = 0; i < 3; ++i) t.multiply[i] = static_cast<float>(1.0 - (1.0 - colour[i]) * amount);
}

// The template's bodies live in this source file, so a further tint class needs its own
// instantiation here to link.
template class EliteTintBase<EliteFlatTint, class_id::EliteFlatTint>;
template class EliteTintBase<EliteTint, class_id::EliteTint>;

void IllusionTint::OnInit() {
    if (!owner || !owner->director) return;
    const float alpha = data && data->type == RukObject::Type::Number ? static_cast<float>(data->number_value) : 0.7f;
    const float multiply[4] = {0.8f, 0.8f, 1.0f, alpha};
    const float add[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    characters::character_view(*owner->director).set_art_colour(*owner, multiply, add);
}

void AdvancedTint::OnInit() {
    if (!owner || !owner->director) return;
    float values[8];
    for (int i = 0; i < 8; ++i) {
        const RukObject* v = data && data->is_container() && i < data->child_count() ? &data->item(i) : nullptr;
        // A missing or wrong entry would turn a channel off (an alpha of 0 hides the character):
        // the data is reported and the art keeps its colour.
        if (!v || v->type != RukObject::Type::Number) {
            Logger::warning("AdvancedTint of " + owner->name + ": entry " + std::to_string(i) +
                                " of its data is not a number (eight are needed); the colour is left as it is",
                            "content");
            return;
        }
        // All eight numbers are gathered before the view is called, so a bad entry at the end
        // cannot leave the colour half set.
        values[i] = static_cast<float>(v->number_value);
    }
    const float multiply[4] = {values[0], values[1], values[2], values[3]};
    const float add[4] = {values[4], values[5], values[6], values[7]};
    characters::character_view(*owner->director).set_art_colour(*owner, multiply, add);
}

}  // namespace brennic::passives
