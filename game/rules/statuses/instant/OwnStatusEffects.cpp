// Instant statuses that pick the character's own statuses: a debuff drawn at random, a passive
// group taken off by its stack key, a mended moon head.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CharacterLookups.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/characters/Transformation.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/statuses/BattleLookHooks.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/minds/HitGovernedAggro.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/instant/CatRecordData.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::passives {

namespace own_status_rows {

using items::Equipment;

using cat_record_data::field;
using cat_record_data::field_or_self;
using cat_record_data::is_text;
using cat_record_data::shutting_down;
using cat_record_data::turn_control_of;

// --- The statuses of the character.

// Every registered debuff with an icon that a cleanse may take, one stack each, and a point off
// each stat; made on the first draw and kept.
const std::vector<std::pair<std::string_view, int>>& negative_status_pool() {
    static const std::vector<std::pair<std::string_view, int>> pool = [] {
        std::vector<std::pair<std::string_view, int>> p;
        for (const StatusRow& row : kStatusRows)
            if (row.type == StatusType::Debuff && row.icon.has_icon() && !(row.flags & 0x02)) p.emplace_back(row.name, 1);
        for (std::string_view stat : {"StrengthUp", "DexterityUp", "ConstitutionUp", "IntelligenceUp", "SpeedUp",
                                      "CharismaUp", "LuckUp", "AllStatsUp", "DamageUp"})
            p.emplace_back(stat, -1);
        return p;
    }();
    return pool;
}

void random_negative_status(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    const auto& pool = negative_status_pool();
    const auto& [name, stacks] = pool[static_cast<size_t>(random_index(static_cast<int>(pool.size()), thread_random))];
    apply_status(std::string(name), target, stacks, nullptr, source, nullptr, false, true);
}

// Every passive of the stack key ("key", the empty key for those without one), of the class
// "type" when the data names one.
void remove_status_by_stack_key(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const RukObject& key_value = field_or_self(data, "key");
    const std::string key = is_text(key_value) ? key_value.get_string_or("") : std::string();
    const RukObject& type_value = field(data, "type");
    const std::string type = is_text(type_value) ? type_value.get_string_or("") : std::string();
    target->for_each_passive([&](Passive* p) {
        if (p->removed || p->GetStackKey("") != key) return;
        if (!type.empty() && !p->IsA(type)) return;
        p->Remove();
    });
}

// The cracked head closes again, and its forms lose the cracked look.
void reform_moon_head(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    MoonHeadCrackedVisual* head = target->GetComponent<MoonHeadCrackedVisual>();
    if (!head) return;
    head->cracked = false;
    if (FormChanger* forms = target->GetComponent<FormChanger>()) forms->SetAnimationSuffixTail("");
}

constexpr InstantEffect kOwnStatusEffects[] = {
    {"RandomNegativeStatus", &random_negative_status},
    {"ReformMoonHead", &reform_moon_head},
    {"RemoveStatusByStackKey", &remove_status_by_stack_key},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kOwnStatusEffects); ++i) {
        if (i > 0 && !(kOwnStatusEffects[i - 1].name < kOwnStatusEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kOwnStatusEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace own_status_rows

std::span<const InstantEffect> own_status_effects() { return own_status_rows::kOwnStatusEffects; }

}  // namespace brennic::passives
