// The content audits a modder runs from the battle's console: the statuses whose icon is the art's
// placeholder frame ("missing_status_icons.txt"), and every status or passive that shows an icon
// but has no keyword tooltip, as placeholder entries to fill in ("missing_keyword_tooltips.ruk").
// Both files go into the user folder and are replaced whole on every run.
#pragma once

#include <string>
#include <vector>

#include "game/view/debug/Uses.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::debug {

inline constexpr const char* kMissingStatusIconsFile = "missing_status_icons.txt";
inline constexpr const char* kMissingKeywordTooltipsFile = "missing_keyword_tooltips.ruk";

// The registered statuses whose icon record names frame 0, in byte order. "Status" is asked
// too: it is no registered status, so its record is the no-icon one and it is never listed.
std::vector<std::string> missing_status_icon_names();
// Every name that shows an icon (a status whose record has a frame, a status whose class works
// its icon out itself, a passive that shows its own or an aura's icon) less the top-level keys
// of the keyword tooltip table, in byte order.
std::vector<std::string> missing_keyword_tooltip_names(const RukObject& keyword_tooltips);
// The placeholder entries of the names, in the keyword tooltips' own notation.
std::string keyword_tooltip_placeholders(const std::vector<std::string>& names);

// Write the reports into the folder (a path ending in a separator); false when the file could
// not be written whole.
bool write_missing_status_icons(const std::string& folder);
bool write_missing_keyword_tooltips(const RukObject& keyword_tooltips, const std::string& folder);

}  // namespace brennic::debug
