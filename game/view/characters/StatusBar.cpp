// The status row's link to its character, the end of its icons, and the rows drawn from records.
#include "game/view/characters/StatusBar.h"

#include <algorithm>
#include <cstdlib>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/characters/Character.h"

namespace brennic::characters {

void StatusBar::init() { character = entity ? entity->GetComponent<Character>() : nullptr; }

void StatusBar::end() {
    for (PooledHandle<Component>& icon : icons)
        if (Component* c = icon.get(); c && !c->destroyed) c->destroy_entity();
    icons.clear();
}

std::vector<StatusIconEntry> StatusBar::collect_icons(const std::vector<passives::StatusIconInfo>& records) {
    struct Shown {
        passives::StatusIconInfo info;
        StatusIconEntry entry;
    };
    const auto same = [](const passives::StatusIconInfo& a, const passives::StatusIconInfo& b) {
        return a.frame == b.frame && a.negative_frame == b.negative_frame && a.display_order == b.display_order &&
               a.hide_number == b.hide_number && a.number_threshold == b.number_threshold && a.merge_group == b.merge_group;
    };
    std::vector<passives::StatusIconInfo> merged;
    // Groups no record of the data can hold, one per record that never merges.
    int32_t own_group = -1000000;
    for (passives::StatusIconInfo info : records) {
        if (!info.has_icon()) continue;
        if (info.merge_group == -1 || info.frame == 0) info.merge_group = own_group--;
        const auto have = std::find_if(merged.begin(), merged.end(), [&](const auto& m) { return same(m, info); });
        if (have != merged.end())
            have->stacks += info.stacks;
        else
            merged.push_back(info);
    }
    std::vector<Shown> shown;
    for (const passives::StatusIconInfo& info : merged) {
        StatusIconEntry e{info.frame, info.stacks, false, info.show_percent};
        // A negative count on an icon with a frame for it shows that frame and the count's size.
        if (info.stacks < 0 && info.negative_frame >= 0) {
            e.frame = info.negative_frame;
            e.number = -info.stacks;
        }
        e.number_shown = !info.hide_number && (e.number < 0 || std::abs(e.number) >= info.number_threshold);
        if (info.display_order == 12 || (info.display_order == 5 && !e.number_shown)) continue;
        shown.push_back({info, e});
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Shown& a, const Shown& b) { return a.info.display_order < b.info.display_order; });
    // The panel has four places: past them, the last shown icon gives way to a "+N" that counts
    // every status left out (those only an inspected row shows among them).
    std::vector<bool> hidden(shown.size(), false);
    int32_t visible = 0, left_out = 0;
    bool overflow = false;
    size_t last = shown.size();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].info.display_order == 11) {
            hidden[i] = true;
            ++left_out;
            if (visible >= kPanelIcons) overflow = true;
        } else if (visible >= kPanelIcons) {
            hidden[i] = true;
            overflow = true;
            ++left_out;
        } else {
            ++visible;
            last = i;
        }
    }
    std::vector<StatusIconEntry> out;
    out.reserve(shown.size() + 1);
    if (overflow && last < shown.size()) {
        hidden[last] = true;
        ++left_out;
    }
    for (size_t i = 0; i < shown.size(); ++i)
        if (!hidden[i]) out.push_back(shown[i].entry);
    if (overflow) out.push_back({kOverflowFrame, left_out, left_out >= 2, false});
    return out;
}

}  // namespace brennic::characters
