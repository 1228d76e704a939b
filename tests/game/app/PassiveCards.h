// Reading the cards of a panel that shows a cat's details: the passive cards ("passive0" to
// "passive3", one per passive slot) and the ability cards ("attack", "spell0" to "spell3"), what
// picture each card shows.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatData.h"
#include "util/text/Strings.h"

namespace brennic::program_test {

// The panel's card of that name and its live clip, both null when the panel has no such card.
inline std::pair<Button*, swf::MovieClip*> card_of(MenuPanel* panel, const std::string& child) {
    Button* b = panel->has_child(child) ? panel->get_button(child, false) : nullptr;
    return {b, b != nullptr ? b->live_movieclip() : nullptr};
}

// "ok" when each of the cat's four passive slots has its card and a learnt passive's card shows
// that passive's own picture (the battle's strip of pictures names its frames by passive) while
// an empty slot's card shows none, not even the one another cat left on it; a disorder's card (the
// last two slots hold disorders) has the disorders' rim (its shell's second frame), a passive's
// the passives' rim; else what is amiss.
inline std::string passive_cards(MenuPanel* panel, const cats::CatData* cat) {
    if (panel == nullptr || cat == nullptr) return "no panel";
    std::string out;
    for (size_t t = 0; t < cat->abilities.passive_slots.size(); ++t) {
        const cats::CatPassiveSlot& slot = cat->abilities.passive_slots[t];
        const std::string child = "passive" + std::to_string(t);
        const auto [b, card] = card_of(panel, child);
        if (card == nullptr) {
            out += "no card " + child + "; ";
            continue;
        }
        auto* icon = dynamic_cast<swf::MovieClip*>(card->getChildByName("iconx"));
        const std::string label = icon != nullptr ? icon->currentLabel() : std::string("no picture");
        const std::string wanted = slot.name == "None" ? std::string("no picture") : slot.name;
        if (label != wanted) out += child + " shows " + label + " for " + slot.name + "; ";
        auto* shell = dynamic_cast<swf::MovieClip*>(card->getChildByName("shell"));
        const int32_t rim = t >= size_t(cats::CatAbilitySlots::kDisorder0) ? 1 : 0;
        if (slot.name != "None" && (shell == nullptr || shell->current_frame != rim))
            out += child + " has rim " + (shell != nullptr ? std::to_string(shell->current_frame) : std::string("none")) + " for " +
                   slot.name + "; ";
    }
    return out.empty() ? "ok" : out;
}

// "ok" when the cat's basic attack and each of its four spell slots has its card and a learnt
// ability's card shows that ability's own picture (the battle's strip of ability pictures names
// its frames by the ability's name without its level) and its name, while an empty slot's card
// shows no picture, not even the one another cat left on it; else what is amiss.
inline std::string ability_cards(MenuPanel* panel, const cats::CatData* cat) {
    if (panel == nullptr || cat == nullptr) return "no panel";
    std::vector<std::pair<std::string, std::string>> slots{{"attack", cat->GetBasicAttack()}};
    for (size_t i = 0; i < cat->abilities.spells.size(); ++i) slots.emplace_back("spell" + std::to_string(i), cat->abilities.spells[i]);
    std::string out;
    for (const auto& [child, ability] : slots) {
        const auto [b, card] = card_of(panel, child);
        if (card == nullptr) {
            out += "no card " + child + "; ";
            continue;
        }
        // The picture takes the spot's place under a name of its own; a state change of the card
        // may give it the spot's name back.
        auto* icon = dynamic_cast<swf::MovieClip*>(card->getChildByName("iconx"));
        if (icon == nullptr) icon = dynamic_cast<swf::MovieClip*>(card->getChildByName("icon"));
        std::string label = icon != nullptr ? icon->currentLabel() : std::string();
        if (label.empty()) label = "no picture";
        const bool empty = ability == "None" || ability.empty();
        const std::string wanted = empty ? std::string("no picture") : split_trailing_number(ability, 0).name;
        if (label != wanted) out += child + " shows " + label + " for " + ability + "; ";
        if (!empty && b->label.empty()) out += child + " has no name; ";
    }
    return out.empty() ? "ok" : out;
}

}  // namespace brennic::program_test
