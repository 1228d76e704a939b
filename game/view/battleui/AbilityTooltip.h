// The tooltips of buttons, items, injuries and classes. A button carries what its tooltip says
// (its title, its text and what it explains besides); the scene's AbilityTooltip turns the
// selected or hovered button into boxes in every frame. The other builders ask for their boxes
// in the frame they run; nothing is kept between frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/battleui/Uses.h"

namespace brennic::cats {
class CatData;
}  // namespace brennic::cats
namespace brennic::items {
struct Equipment;
}  // namespace brennic::items

namespace brennic::battleui {

class AbilityTooltip : public DeriveComponentWithBoilerplate<AbilityTooltip, Component, 117> {
public:
    // After the buttons (51) have taken the pointer.
    int32_t update_priority() const override { return 52; }
    void update() override;

    // The button kinds of Button::tooltip_kind.
    static constexpr int32_t kAbility = 1001, kPassive = 1002, kFirstStat = 2000, kLastStat = 2006;
    // The stat a kind of 2000 ... 2006 explains ("str", "dex", "con", "int", "cha", "spd", "lck").
    static const char* stat_of_kind(int32_t kind);
};

// The boxes of one item: its own, the hint of a quest it cannot finish yet, one per set bonus
// named, its wear, and the keywords of the item and of the ability it gives.
void ShowItemTooltips(ToolTip& tip, const items::Equipment* item, const std::vector<std::string>& set_bonuses);

// The title of a set bonus's box: the text of the "name" key in its entry of the set bonus table,
// that of "Set Bonus!" when the entry names none.
std::u16string SetBonusTitle(const std::string& bonus);

// One side box per injury of the cat that changes the stat, its effect times its count.
void ShowInjuryTooltips(ToolTip& tip, const std::string& stat, const cats::CatData* cat);

// The box of a class: its name, its description and what it does to the stats.
void ShowCatClassTooltip(ToolTip& tip, const std::string& class_name);

}  // namespace brennic::battleui
