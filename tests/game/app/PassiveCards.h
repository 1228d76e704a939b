// Reading the passive cards of a panel that shows a cat's details ("passive0" to "passive3", one
// per passive slot): what picture each card shows.
#pragma once

#include <string>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatData.h"

namespace brennic::program_test {

// "ok" when each of the cat's four passive slots has its card and a learnt passive's card shows
// that passive's own picture (the battle's strip of pictures names its frames by passive) while
// an empty slot's card shows none, not even the one another cat left on it; else what is amiss.
inline std::string passive_cards(MenuPanel* panel, const cats::CatData* cat) {
    if (panel == nullptr || cat == nullptr) return "no panel";
    std::string out;
    for (size_t t = 0; t < cat->abilities.passive_slots.size(); ++t) {
        const cats::CatPassiveSlot& slot = cat->abilities.passive_slots[t];
        const std::string child = "passive" + std::to_string(t);
        Button* b = panel->has_child(child) ? panel->get_button(child, false) : nullptr;
        swf::MovieClip* card = b != nullptr ? b->live_movieclip() : nullptr;
        if (card == nullptr) {
            out += "no card " + child + "; ";
            continue;
        }
        auto* icon = dynamic_cast<swf::MovieClip*>(card->getChildByName("iconx"));
        const std::string label = icon != nullptr ? icon->currentLabel() : std::string("no picture");
        const std::string wanted = slot.name == "None" ? std::string("no picture") : slot.name;
        if (label != wanted) out += child + " shows " + label + " for " + slot.name + "; ";
    }
    return out.empty() ? "ok" : out;
}

}  // namespace brennic::program_test
