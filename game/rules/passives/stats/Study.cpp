/*
 * Turns a real hit by one of the owner's abilities into knowledge of the target's tags. Each
 * visible tag not yet in the studied list is recorded, announced through a popup, and paid for
 * with intelligence and, if the data asks, marks on enemies sharing it. One hit can teach several
 * tags.
 */
#include "game/rules/passives/stats/Study.h"

#include <algorithm>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/ruk/RukObject.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::passives {

namespace {

// The hits a creature is learnt from: those of abilities, traps, blocks, tramples.
bool teaches(int32_t type) {
    using namespace characters::damage_type;
    for (int32_t t : {physical, spell, status_spell, physical_spell, trap, knockblock, generic_physical, trample})
        if (type == t) return true;
    return false;
}

bool holds(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

void Study::OnDealDamage(DamageInstance& damage, Character* target, bool speculative) {
    if (speculative || !damage.ability || !teaches(damage.type) || !owner || !target || target == owner) return;
    // The loop walks a copy, so a status that changes the target's tags can't invalidate it.
    const std::vector<std::string> tags = target->tags;
    for (const std::string& tag : tags) {
        if (holds(target->hidden_tags, tag) || holds(studied, tag)) continue;
        // Recording comes before the popup and the statuses, so a hit they set off can't teach the
        // same tag again.
        studied.push_back(tag);
        StringsDatabase& db = strings_database();
        std::u16string kind = db.lookup("UNIT_TYPE_" + to_upper(tag), true);
        replace_bracketed_tokens(kind, [&](const std::u16string& token) { return db.do_replacements(token); });
        // The popup's text takes the kind's name from this replacement, so it must be set first.
        db.set_static_replacement(u"{studiedtype}", kind);
        ShowTextPopup("COMBAT_POPUP_STUDY");
        apply_status("IntelligenceUp", owner, stacks, nullptr, nullptr, nullptr, false, true);
        const int marked = data->child("marked").get_int_or(0);
        if (marked <= 0) continue;
        for (Character* c : battlefield::scene_characters(*owner))
            if (c != owner && owner->IsEnemy(c, false) && holds(c->tags, tag))
                apply_status("Marked", c, marked, nullptr, owner, nullptr, false, true);
    }
}

}  // namespace brennic::passives
