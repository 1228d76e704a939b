// What the progression entries queued to be seen: the unlock popups, one at a time while no
// transition runs, and the cutscenes handed to the house at the change of day, which run the
// entries that wait for them.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "util/ruk/RukObject.h"

namespace brennic::director {

// Shows at most one popup and returns whether it did. Entries are tried in queue order, but with
// immediate_only the first one marked "immediate" may overtake earlier ones, which stay queued.
bool GlobalProgressionData::ShowPendingUnlockPopup(bool immediate_only, Scene* calling) {
    QuilDirector* campaign = director ? QuilDirector::live(*director) : nullptr;
    if (campaign == nullptr) return false;
    DirectorView& view = *campaign->view();
    if (view.transition_busy(*campaign) || view.transition_on_screen(*campaign)) return false;
    for (auto it = pending_popups.begin(); it != pending_popups.end(); ++it) {
        const RukObject& entry = progression_unlocks.child(*it);
        const RukObject& popup = entry.child("popup");
        const bool described = popup.type == RukObject::Type::Object;
        if (immediate_only && !(described && popup.child("immediate").get_bool_or(false))) continue;
        // The immediate item wins; a missing or empty one falls back to "unlock_item".
        std::string item = entry.child("unlock_item_immediate").get_string_or("");
        if (item.empty()) item = entry.child("unlock_item").get_string_or("");
        const std::string frame = described ? popup.child("frame").get_string_or("default") : "default";
        // A popup that is not an object is itself the prompt. It takes the default frame and can't
        // be immediate.
        const std::string prompt = described ? popup.child("prompt").get_string() : popup.get_string();
        // A refusal by the view leaves the entry queued for a later call.
        if (!view.show_unlock_popup(*campaign, calling, prompt, frame, item)) return false;
        // Erasing invalidates the iterator, so the loop must end here.
        pending_popups.erase(it);
        return true;
    }
    return false;
}

namespace {

// The callers empty their queues before this runs, so a cutscene queued by RunUnlockEntry stays
// for a later take. A name that occurs twice in `taken` runs its entries twice.
std::vector<std::string> take_cutscenes(GlobalProgressionData& record, std::vector<std::string> taken) {
    for (const std::string& name : taken)
        for (const RukObject& entry : record.progression_unlocks)
            if (entry.child("complete_cutscene").exists() && entry.child("complete_cutscene").get_string_or("") == name)
                record.RunUnlockEntry(entry, false);
    return taken;
}

}  // namespace

std::vector<std::string> GlobalProgressionData::TakeDayCutscenes() {
    return take_cutscenes(*this, std::exchange(queued_day_cutscenes, {}));
}

// Immediate cutscenes come before the night ones, each group in its queued order.
std::vector<std::string> GlobalProgressionData::TakeNightCutscenes() {
    std::vector<std::string> taken = std::exchange(queued_immediate_cutscenes, {});
    for (std::string& name : queued_night_cutscenes) taken.push_back(std::move(name));
    queued_night_cutscenes.clear();
    return take_cutscenes(*this, std::move(taken));
}

}  // namespace brennic::director
