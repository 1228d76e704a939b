// Death, corpses and revival: a character that reaches zero health stays on its cells as a corpse
// that can take a few more hits, can be brought back until the corpse pops, and at the end of a
// won battle heals. Everything the view shows of it (the dying and revive animations, the poof,
// the splat) goes through the director's presentation, so a headless battle dies and revives the
// same way as a drawn one.
#include <algorithm>
#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterLookups.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/rules/passives/items/Pickups.h"
#include "game/rules/statuses/PlainStatuses.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "util/diagnostics/Logger.h"
#include "util/text/StringsDatabase.h"

namespace brennic::characters {

namespace {

std::string log_name(const Character* c) {
    std::string out = c->name;
    if (c->cat) out += " (" + wide_to_utf8(c->cat->name) + ")";
    return out;
}

// The marks an item collects during a battle (a silent break, broken, and the one above them).
constexpr int32_t kVictoryClearedItemMarks = (1 << 6) | (1 << 5) | (1 << 9);

Presentation* presentation_of(const Component* c) { return c->director ? &c->director->presentation() : nullptr; }

}  // namespace

Character* Character::Killer() const {
    TacticsObject* source = last_damage_source.get();
    if (!source) return nullptr;
    if (source->character) return source->character;
    return source->entity ? source->entity->GetComponent<Character>() : nullptr;
}

int Character::CancelQueuedAnimations() {
    const int removed = combat_animation_queue ? combat_animation_queue->CancelQueued(false) : 0;
    if (removed > 0) resolve_overlaps_pending = true;
    return removed;
}

int Character::InterruptActions() {
    const int dropped = CancelQueuedAnimations();
    if (Ability* cast = casting) {
        // Its completion step is never cancelable, so the cast still completes; nothing follows it.
        cast->casting = false;
        cast->chain_pending = false;
        if (pending_action.kind() == TurnActionKind::UseAbility && cast->chain_ability &&
            pending_action.plain.ability == cast->chain_ability.get())
            pending_action.plain.kind = TurnActionKind::None;
    }
    return dropped;
}

void Character::Die(bool no_injury, const KillerList* killers, bool silent) {
    health = 0;
    shield = 0;
    divine_shield = 0;
    CancelPrimed();
    if (dead) return;
    dead = true;

    Character* killer = Killer();
    Logger::log("character died: " + log_name(this), "auto");
    Logger::log(killer ? "killed by: " + log_name(killer) : std::string("killed by: none"), "auto");

    const bool hooks = !suppress_death_hooks && !silent;
    if (hooks) {
        for_each_passive_all([&](Passive* p) { p->OnDeath(killer, killers); });
        auto kill_hooks = [this](Character* by) {
            by->for_each_passive([&](Passive* p) {
                if (kind != CharacterKind::object) p->OnKill(this);
                p->OnKillAny(this);
            });
        };
        if (killer) kill_hooks(killer);
        if (killers)
            for (Character* k : *killers)
                if (k) kill_hooks(k);
        for_every_character_passive(entity ? entity->scene : nullptr, [&](Passive* p) { p->OnCharacterDies(this, killer, killers); });
    }

    tiles_key_ = {};
    mark_passives_dirty();
    if (TacticsGrid* g = grid()) ++g->aura_stamp;

    if (first_component<CharacterLookup::InjuryImmunity>(entity) || first_component<CharacterLookup::TempInjuryImmunity>(entity))
        death_injury = "no_injury";
    if (first_component<CharacterLookup::FadeInsteadOfDie>(entity)) death_injury = "fade";
    // A cat's body falls with its own dying and dead pictures, not the ones an earlier injury lent it.
    if (IsPlayerCatWithData())
        for (const char* alias : {"dying", "dead", "deadhit"}) ClearAnimationAlias(alias);
    take_death_injuries(no_injury);

    if (death_injury != "fade" && !silent) PlayVoice("Death");

    CancelQueuedAnimations();
    recompute_item_effects();

    if (!transforms_on_death && !CanActWhileDead())
        if (TurnControl* control = FindSceneComponent<TurnControl>()) control->RemoveCharacter(this);

    if (hooks) for_each_passive_all([&](Passive* p) { p->OnDeathRattle(killer, killers); });
}

void Character::take_death_injuries(bool no_injury) {
    if (!cat || death_injury == "no_injury" || no_injury) {
        ApplyAltAnimations(death_injury);
        return;
    }
    int32_t passes = 1;
    for (const Passive* p : all_components<CharacterLookup::ExtraInjuryOnDeath>(entity)) passes += std::max(0, p->stacks);
    CharacterLook& look = character_look(director);
    std::vector<std::string> taken;
    for (int32_t i = 0; i < passes; ++i) {
        const RukObject& injury = GiveInjury(death_injury);
        if (!injury.exists()) continue;
        taken.push_back(injury.name);
        const RukObject& text = injury.child("text");
        injury_texts.push_back(text.is_container() ? std::string() : text.get_string_or(""));
        // An injury that names no death sound of its own leaves the fall heard as every other.
        const RukObject& sound = injury.child("deathsound");
        const std::string death_sound = sound.is_container() ? std::string() : sound.get_string_or("");
        if (!death_sound.empty()) look.remap_sound(*this, "DeathSound", death_sound);
    }
    if (taken.empty()) return;
    look.refresh_cat_parts(*this);
    for (const std::string& animation_set : taken) ApplyAltAnimations(animation_set);
    recompute_item_effects();
}

void Character::Revive(int32_t new_health) {
    if (unrevivable && dead) {
        health = 0;
        return;
    }
    health = std::max(health, 1);
    // A mod's revival health below nothing still brings the character back alive, with 1.
    if (new_health != 0) health = std::max(new_health, 1);
    if (!overheal_allowed && max_health >= 0) health = std::min(health, max_health);
    // A life of shields alone comes back with none of the health it never had.
    if (no_health_only_shield) health = 0;
    if (!dead) return;
    dead = false;
    tiles_key_ = {};
    mark_passives_dirty();
    if (TacticsGrid* g = grid()) ++g->aura_stamp;
    if (entity)
        for (Component* c : entity->components)
            if (c && !c->destroyed && c->type_id() == class_id::CorpseCounter) static_cast<Passive*>(c)->Remove();
    corpse_counter_due = false;
    if (death_animation_started) {
        death_animation_started = false;
        if (Presentation* view = presentation_of(this)) view->queue_animation(this, "revive");
    }
}

void Character::RefreshCorpseCounter() {
    if (corpse_health <= 0) {
        PopCorpse(false);
        return;
    }
    if (corpse_health >= 100) return;
    // The count is shown as the status's stacks: set, not added to.
    Status* shown = nullptr;
    if (entity)
        for (Component* c : entity->components)
            if (c && !c->destroyed && c->type_id() == class_id::CorpseCounter && !static_cast<Status*>(c)->removed)
                shown = static_cast<Status*>(c);
    if (shown)
        shown->stacks = corpse_health;
    else
        apply_status("CorpseCounter", this, corpse_health, nullptr, nullptr, nullptr, false, true);
}

void Character::ShowDueCorpseCounter() {
    if (!corpse_counter_due) return;
    corpse_counter_due = false;
    if (dead && !corpse_popped) RefreshCorpseCounter();
}

void Character::PopCorpse(bool force) {
    if (!dead) Die(true, nullptr, false);
    if (force) {
        OnCorpsePop(true);
    } else {
        if (indestructible_corpse) return;
        OnCorpsePop(false);
        if (!corpse_popped) return;
    }
    if (grid_object && !grid_object->removed) grid_object->RemoveFromGrid(!keep_corpse_offset);
}

void Character::VaporizeCorpse() {
    const bool quiet = no_splatter;
    no_splatter = false;
    if (!dead) Die(true, nullptr, false);
    PopCorpse(false);
    no_splatter = quiet;
}

void Character::late_unlocked_update() {
    if (!gibbed) return;
    gibbed = false;
    if (gib_handled) return;
    gib_handled = true;
    keep_corpse_offset = true;
    RefreshCorpseCounter();
    keep_corpse_offset = false;
}

int32_t Character::GibCount(int32_t max_health_value, bool only_shield) {
    const int32_t s = std::max(0, max_health_value + (only_shield ? 10 : 0));
    const int32_t n = 3 * static_cast<int32_t>(std::sqrt(static_cast<double>(s)));
    return std::clamp(n, 3, 15);
}

void Character::OnCorpsePop(bool force) {
    if (corpse_popped) {
        if (gib_handled) PlaySplat();
        return;
    }
    Logger::log("character popped: " + log_name(this), "auto");
    corpse_popped = true;
    // A character that fades leaves without its passives hearing the pop.
    if (!suppress_death_hooks && !fades_instead_of_dying) for_each_passive_all([](Passive* p) { p->OnOwnCorpsePop(); });
    if (force) {
        dead = true;
        corpse_popped = true;
    }
    // A hook that brought the character back has cleared the flag: nothing of the pop happens.
    if (!corpse_popped) return;
    death_animation_started = true;
    injury_texts.clear();
    if (cat) {
        cat->carried_state.dead = true;
        cat->flags |= cat_flags::kCorpseDestroyed;
    }
    if (familiar_index >= 0 && director) {
        std::vector<FamiliarRecord>& familiars = battle_services(*director).adventure.familiars;
        if (static_cast<size_t>(familiar_index) < familiars.size()) familiars[static_cast<size_t>(familiar_index)].health = 0;
    }
    finish_corpse_pop();
}

void Character::finish_corpse_pop() {
    TacticsGrid* g = grid();
    if (held_coins > 0 && g && grid_object && g->in_bounds(grid_object->cell) && director && entity && entity->scene &&
        !entity->scene->shutting_down) {
        const iVec2D cell = g->closest_open_tile(grid_object->occupied_tiles(), 1, TacticsLayer::Pickups, false);
        if (Character* coin = battle_services(*director).create_character(entity->scene->create_entity(), "Coin", false, false)) {
            // The pile's coins are its pickup's stacks; a bare definition without one keeps them
            // as its own held coins.
            if (passives::CoinPickup* pile = coin->entity ? coin->entity->GetComponent<passives::CoinPickup>() : nullptr)
                pile->stacks = held_coins;
            else
                coin->held_coins = held_coins;
            if (coin->grid_object) {
                coin->grid_object->init();
                coin->grid_object->layer = TacticsLayer::Pickups;
                coin->grid_object->Move(cell, true, true);
            }
        }
        held_coins = 0;
    }
    if (!no_splatter && entity && entity->scene && !entity->scene->shutting_down) {
        CharacterView& pictures = director ? character_view(*director) : character_view_headless();
        CorpsePopArt art;
        art.poof_follows = !keep_corpse_offset;
        if (pictures.has_animation(*this, "splat")) {
            art.picture_under_living = true;
            if (!keep_corpse_offset) PlaySplat();
        } else {
            art.poof = "DeathPoof" + std::to_string(deathpoof_size);
            art.ground_splat = "DeathSplat" + std::to_string(deathpoof_size);
            if (Presentation* view = presentation_of(this))
                view->play_sound_event(IsPlayerCatWithData() ? "DeathPoof_PlayerCat" : art.poof, this);
        }
        for (const std::string& tag : tags) art.gibs.push_back("Gibs_" + tag);
        if (kind != CharacterKind::object) art.fallback_gibs = "Gibs_default";
        art.gib_count = GibCount(max_health, no_health_only_shield);
        art.size = grid_object ? grid_object->size : 1.0;
        pictures.show_corpse_pop(*this, art);
    }
    Character* killer = Killer();
    if (killer && !suppress_death_hooks) killer->for_each_passive([this](Passive* p) { p->OnCorpsePop(this); });
    if (TurnControl* control = FindSceneComponent<TurnControl>()) control->RemoveCharacter(this);
}

void Character::PlaySplat() {
    if (splat_played) return;
    splat_played = true;
    if (!director) return;
    CharacterView& pictures = character_view(*director);
    if (!pictures.has_animation(*this, "splat")) return;
    pictures.set_state(*this, kAnimSplat);
    if (entity && entity->scene && !entity->scene->shutting_down) pictures.lay_splat(*this);
}

void Character::OnBattleEnd(bool won) {
    for_each_passive([](Passive* p) { p->OnBattleEnd(); });
    if (won)
        ApplyVictoryHealing(true);
    else if (cat)
        StoreCharacterRecord();
    if (cat) for_each_passive([this](Passive* p) { p->OnUpdateCharacterRecord(*cat); });
}

void Character::StoreCharacterRecord() {
    if (!cat) return;
    cat->carried_state.health = health;
    for_each_passive([this](Passive* p) { p->OnStoreCharacterRecord(*cat); });
}

void Character::ApplyVictoryHealing(bool show) {
    for_each_passive_all([](Passive* p) { p->OnVictory(); });
    if (cat) {
        StoreCharacterRecord();
        const int32_t before = health;
        // The battle is over: what wore out goes now, what survived leaves its battle marks behind.
        bool broke = false;
        for (const Equipment* worn : list_equipped_items(cat->equipment)) {
            Equipment* item = cat->equipment.FindById(worn->id);
            if (!item) continue;
            if (item->ShouldBeDestroyed())
                broke |= BreakEquipment(item, false);
            else
                item->flags &= ~(kVictoryClearedItemMarks);
        }
        // A worn-out item takes its constitution and health with it: the cap below is the maximum
        // the cat keeps without it, or it would carry health its record can no longer hold.
        if (broke) recompute_item_effects();
        int32_t healed = dead ? std::max(victory_heal, 1) : health + victory_heal;
        if (max_health >= 0) healed = std::min(healed, max_health);
        cat->carried_state.health = healed;
        if (is_player_cat && show)
            if (Presentation* view = presentation_of(this)) {
                if (healed != before) PopupAmount(*this, healed - before, "health_gain");
                view->queue_animation(this, dead ? "revive" : "victory");
            }
    }
    if (familiar_index >= 0 && director) {
        std::vector<FamiliarRecord>& familiars = battle_services(*director).adventure.familiars;
        if (static_cast<size_t>(familiar_index) < familiars.size()) {
            FamiliarRecord& record = familiars[static_cast<size_t>(familiar_index)];
            record.health = is_player_cat && cat ? cat->carried_state.health : dead ? 0 : health;
            for_each_passive_all([&record](Passive* p) { p->OnFamiliarRecordUpdate(record); });
        }
    }
}

}  // namespace brennic::characters
