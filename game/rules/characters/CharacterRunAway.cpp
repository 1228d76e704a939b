// Leaving a fight without dying: running away (by choice or by the brain's decision), the hooks
// of transformations and spawning, capture as a familiar or a cat, and party membership.
#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/characters/FactionIds.h"
#include "game/rules/statuses/PlainStatuses.h"
#include "util/core/Random.h"

namespace brennic::characters {

namespace {


bool allied_with_player(const Character& c) { return Faction::AreAllied(faction_id::allies, c.base_faction); }

// A living character whose leaving the battle the victory waits for, on the other side.
bool hostile_kill_required(const Character& c) { return !c.dead && c.kill_required_now && !allied_with_player(c); }

// The id the party knows the character's cat by: the battle's cat set-up fills cat_id; a
// character bound to its record otherwise (by a spawn record naming a cat, or spawned from cat
// data) has only the record's own id.
int64_t party_id(const Character& c) {
    if (c.cat_id != -1) return c.cat_id;
    return c.cat ? c.cat->id : -1;
}

// Whether the adventure's party or its reserve holds the cat of this id.
bool holds_cat(const AdventureState& adventure, int64_t id) {
    auto in = [id](const std::vector<AdventureCat>& cats) {
        return std::any_of(cats.begin(), cats.end(), [id](const AdventureCat& c) { return c.id == id; });
    };
    return in(adventure.cats) || in(adventure.extra_cats);
}

}  // namespace

void Character::RunAway(bool count_as_escape) {
    if (!grid_object || grid_object->removed) return;
    for_each_passive_all([](Passive* p) { p->OnRunAway(); });
    if (cat) {
        StoreCharacterRecord();
        if (count_as_escape) cat->carried_state.ran_away = true;
    }
    CancelPrimed();
    CancelQueuedAnimations();
    if (TurnControl* control = FindSceneComponent<TurnControl>()) control->RemoveCharacter(this);
    if (kill_required_now && !allied_with_player(*this))
        if (Level* level = FindSceneComponent<Level>()) {
            ++level->runaway_count;
            level->runaway_penalty += kind == CharacterKind::boss ? 6 : kind == CharacterKind::small ? 1 : 2;
        }
    if (director && entity && entity->scene && !entity->scene->shutting_down) {
        PopupKey(*this, "COMBAT_POPUP_RUN", "run_away");
        director->presentation().queue_animation(this, "runAway");
    }
    // The view plays "runAway" (or a dust cloud when the character has none); the rules take the
    // character off the grid now, so a drawn and a headless battle go on alike.
    grid_object->RemoveFromGrid(true);
}

int Character::ShouldAutoRun() {
    if (!may_flee || !kill_required_now) return 0;
    if (allied_with_player(*this)) return 0;
    const std::vector<Character*> everyone = entity ? scene_characters(*this) : std::vector<Character*>{};
    Level* level = FindSceneComponent<Level>();
    if (level && level->has_hostile_boss && level->boss_minions_flee) {
        const bool boss_alive = std::any_of(everyone.begin(), everyone.end(), [](const Character* c) {
            return c->kind == CharacterKind::boss && hostile_kill_required(*c);
        });
        if (!boss_alive) return 1;
    }
    if (TurnControl* control = FindSceneComponent<TurnControl>())
        if (control->flee_countdown <= 0 && level && level->EnemiesOutnumbered()) {
            const double chance = 0.34 - 0.33 * control->flee_countdown;
            if (random_unit(thread_random) < chance) return 1;
        }
    if (auto_run_priority == 0) return 0;
    for (const Character* c : everyone)
        if (c != this && hostile_kill_required(*c) && c->auto_run_priority < auto_run_priority) return 0;
    return auto_run_priority == 1 ? 2 : 1;
}

void Character::OnCharacterTransforms(Character* from, Character* into) {
    // An ability in flight that follows the old form must follow the new one.
    if (casting) casting->ReplaceTrackedCharacter(from, into);
    for_each_passive([&](Passive* p) { p->OnCharacterTransforms(from, into); });
}

void Character::OnPreSpawnCharacter(std::string& spawn_name) {
    if (spawn_name == "twin") spawn_name = name;
    for_each_passive([&](Passive* p) { p->OnPreSpawnCharacter(spawn_name); });
    if ((is_champion || is_elite) && director) {
        // What the spawn's content allows (its champion rule, its kind, its pools), not only
        // whether the name already is a stronger form.
        const std::string copy = spawn_name;
        if (UpgradeSpawnToChampion(copy, IsBoss())) {
            spawn_name += is_elite && !force_champion_spawn ? "_Elite" : "_Champion";
            force_champion_spawn = false;
        }
    }
}

void Character::OnSpawnCharacter(Character* spawned, Ability* ability) {
    if (!spawned) return;
    spawned->spawner = PooledHandle<Character>(this);
    if (spawned->allied_to_illusion_link) spawned->illusion_link = spawned->spawner;
    if (ability && ability->owner != this) ability = nullptr;
    if (is_elite && spawned->is_elite && spawned->inherit_elite_buffs) {
        spawned->elite_buff_count = elite_buff_count;
        spawned->elite_buffs = elite_buffs;
        // A minion takes the minion form of each buff, where the buff has one.
        if (!spawned->keep_elite_buff_names) {
            const CharacterContent& content = character_content();
            for (std::string& buff : spawned->elite_buffs) {
                const bool boss_form = buff.starts_with("Boss") && (kind == CharacterKind::boss || !content.elite_buffs.child(buff).exists());
                const RukObject& entry = boss_form ? content.boss_elite_buffs.child(buff.substr(4)) : content.elite_buffs.child(buff);
                const RukObject& alt = entry.child("minion_alt");
                if (alt.exists()) buff = (boss_form ? "Boss" : "") + alt.get_string_or("");
            }
        }
    }
    for_each_passive([&](Passive* p) { p->OnSpawnCharacter(spawned, ability); });
    if (spawned->inherit_faction) spawned->base_faction = spawned->faction = faction;
    spawned->RefreshDisplayName();
}

void Character::Capture() {
    const bool can = familiar_index == -1 && grid_object && !grid_object->removed && !uncapturable;
    if (!can || !director) return;
    AdventureState& adventure = battle_services(*director).adventure;
    if (!capture_as_cat) {
        FamiliarRecord record;
        record.name = name;
        record.health = dead ? 0 : health;
        record.flags = 2;
        if (is_champion) record.flags |= 4;
        if (champion_or_elite) record.flags |= 8;
        if (is_elite) {
            record.flags |= 16;
            record.elite_buffs = elite_buffs;
        }
        for_each_passive_all([&record](Passive* p) { p->OnCaptured(record); });
        adventure.familiars.push_back(std::move(record));
        familiar_index = static_cast<int32_t>(adventure.familiars.size()) - 1;
        apply_status("CapturedFamiliarIcon", this, 1, nullptr, nullptr, nullptr, false, true);
        return;
    }
    if (!cat) return;
    const int64_t captured_id = party_id(*this);
    if (captured_id == -1 || holds_cat(adventure, captured_id)) return;
    AdventureCat joined;
    joined.id = captured_id;
    (adventure.cats.size() <= 3 ? adventure.cats : adventure.extra_cats).push_back(joined);
}

bool Character::IsPartyCat() const {
    if (!IsPlayerCatWithData() || !director) return false;
    return holds_cat(battle_services(*director).adventure, party_id(*this));
}

bool Character::IsActivePartyCat() const {
    if (Faction::AreEnemies(faction_id::allies, base_faction)) return false;
    if (turned && !Faction::AreAllied(faction_id::allies, faction) && faction != faction_id::solitary_enemies) return false;
    return !dead && IsPartyCat();
}

bool Character::IsFamiliarOf(const Character* owner) const {
    if (force_not_familiar) return false;
    if (kind == CharacterKind::boss && base_faction != faction_id::birds && Faction::AreEnemies(faction_id::allies, base_faction)) return false;
    if (IsPlayerCatWithData()) return false;
    return !owner || owner->IsAlly(this);
}

}  // namespace brennic::characters
