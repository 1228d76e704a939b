// What the item engine answers when a run is continued after it was left in the middle of an
// encounter (the run goes back to its save from before it): the count, the "DejaVu" it earns,
// and the guide's line about it.
#include <algorithm>

#include "game/rules/cats/CatData.h"
#include "game/rules/director/CampaignComponents.h"
#include "util/core/Random.h"

namespace brennic::director {

namespace {

constexpr const char* kDejaVu = "DejaVu";

void give(cats::CatData& cat) { cat.AddDisorder(kDejaVu, false, true); }

void give_or_raise(cats::CatData& cat, int32_t most) {
    if (cat.AddDisorder(kDejaVu, false, true)) return;
    for (int slot : {cats::CatAbilitySlots::kDisorder0, cats::CatAbilitySlots::kDisorder1}) {
        cats::CatPassiveSlot& held = cat.abilities.passive_slots[size_t(slot)];
        if (held.name == kDejaVu) held.level = std::min(held.level + 1, most);
    }
}

std::string numbered(const char* stem, int32_t count, int32_t last) {
    if (count >= 100) return std::string(stem) + "100";
    return std::string(stem) + std::to_string(std::clamp(count, 1, last));
}

}  // namespace

int32_t TrollEngine::max_dejavu_level(const RukObject& passive_definitions) {
    const RukObject& definition = passive_definitions.child(kDejaVu);
    int32_t n = 0;
    while (definition.contains(std::to_string(n + 1))) ++n;
    return n;
}

TrollEngine::SaveScumAnswer TrollEngine::OnSaveScum(int32_t location, const std::vector<cats::CatData*>& cats,
                                                    bool intro_done, int32_t most, Random& r) {
    savescum_count += 1;
    SaveScumAnswer answer;
    const bool intro = !intro_done && savescum_count == 1;
    if (location == 2) {
        // A house defence continued draws nothing: the fight it goes back to is the same one.
        const Random kept = r;
        const Random kept_thread = thread_random;
        if (savescum_count >= 2)
            for (cats::CatData* cat : cats)
                for (int times = savescum_count == 2 ? 2 : 1; times > 0; --times) give_or_raise(*cat, most);
        answer.sequence = intro ? "steven_savescum_intro_houseboss" : numbered("steven_savescum_houseboss_", savescum_count, 3);
        answer.mark = intro;
        r = kept;
        thread_random = kept_thread;
        return answer;
    }
    if (savescum_count == 2 && !cats.empty()) {
        answer.subject = cats[size_t(random_index(int(cats.size()), r))];
        give(*answer.subject);
    }
    if (savescum_count == 3)
        for (cats::CatData* cat : cats) give(*cat);
    if (savescum_count >= 3)
        for (cats::CatData* cat : cats) give_or_raise(*cat, most);
    if (intro) {
        answer.sequence = "steven_savescum_intro";
        answer.subject = nullptr;
        answer.mark = true;
    } else {
        answer.sequence = numbered("steven_savescum_", savescum_count, 4);
    }
    return answer;
}

}  // namespace brennic::director
