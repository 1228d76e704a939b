// What the battle's tooltips say: the side boxes that explain the keywords and abilities a text
// names, the small box of each status a character carries, and the boxes of the character and the
// tile under the pointer. Each builder asks the single tooltip for its boxes in the frame it runs;
// nothing is kept between frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/passives/PassiveTypes.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/battleui/Uses.h"

namespace brennic {
class RukObject;
}  // namespace brennic
namespace brennic::cats {
class CatData;
}  // namespace brennic::cats

namespace brennic::battleui {

// A live passive hides parts of the interface (health among them), in the scene of `c` or the
// shared one.
bool hud_hidden_by_a_passive(const Component& c);

// What a status icon shows: a negative count on an icon with a negative frame shows that frame
// and the count's size; the number shows when that count reaches the icon's threshold or is
// still negative (an icon without a negative frame), unless the icon hides its number.
struct ShownStatusIcon {
    int32_t frame = -1;
    int32_t count = 0;
    bool count_shows = false;
};
ShownStatusIcon shown_status_icon(const StatusIconInfo& info);
// Entries no list keeps: group 12, and group 5 while its number would not show.
bool dropped_from_status_lists(const StatusIconInfo& info);
// Two entries are one icon (their counts merge) when all but the count and the flags agree.
bool same_status_icon(const StatusIconInfo& a, const StatusIconInfo& b);

// The text of a strings key in the player's language.
std::u16string localised(const std::string& key);

// The keyword table's ("data/keyword_tooltips.ruk") entry for a name, its aliases followed: the
// name becomes the last alias. A chain that comes back to a name already seen stops there. A name
// the table lacks reads as the shared null entry.
const RukObject& resolve_keyword(std::string& name);

// One side box per ability entry ("AuxAbilityTooltip") and per distinct keyword ("KeywordTooltip")
// under the keys "kw_tooltip_" + n; each waits `delay` seconds. The main box must have been asked
// for in this frame already.
void ShowSecondaryKeywordTooltips(ToolTip& tip, const std::vector<content::KeywordEntry>& entries,
                                  const cats::CatData* cat, double delay);

// One "StatusTooltip" side box per elite buff and per status icon the character shows, with the
// texts of its keyword entry; the main box must have been asked for in this frame already.
void do_status_tooltips(Character& c, ToolTip& tip);

// The box of a character under the pointer: its clip by kind and side, its stats, its name and
// description; null clip "ObjectTooltip" for an object that shows no stats.
TooltipRequest character_tooltip(Character& focus);

// Asks for the box of the character (and its keyword and status boxes) and of the trap or tile on
// the cell under the pointer. `cell_on_grid` says whether `cell` lies on the board.
void show_inspection_tooltips(Component& from, ToolTip& tip, Character* focus, bool cell_on_grid, iVec2D cell);

}  // namespace brennic::battleui
