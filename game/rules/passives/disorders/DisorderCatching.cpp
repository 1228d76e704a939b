// Catching, gaining and curing disorders in battle: the four instant statuses that change a cat's
// disorder slots (the change is the cat's record, so it is saved with the cat), the status that
// waits for the cast that caused it, and the floating texts they show.
#include <string>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/passives/disorders/Disorders.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::passives {

namespace {

using cats::CatData;

bool shutting_down(const Character* c) {
    return !c || !c->entity || !c->entity->scene || c->entity->scene->shutting_down;
}

// The key's text with "{disorder}" as the slot's shown name (scrambled for a dyslexic cat).
void popup(Character* at, const char* key, const char* style, const std::string& name, int level) {
    if (shutting_down(at)) return;
    std::u16string text = strings_database().lookup(key, true);
    const std::u16string shown = content::SpawnDatabase::PassiveName(name, level, at->cat);
    const std::u16string mark = u"{disorder}";
    for (size_t at_pos = text.find(mark); at_pos != std::u16string::npos; at_pos = text.find(mark, at_pos + shown.size()))
        text.replace(at_pos, mark.size(), shown);
    PopupText(*at, text, style);
}

// The name under `key` when the data is an object that has it, else the data's own text.
std::string name_in(const RukObject& data, const char* key) {
    if (data.type == RukObject::Type::Object && data.contains(key)) return data.child(key).get_string_or("");
    return data.get_string_or("");
}

// A slot of a battling cat changed: its passives go, the new name's come, the abilities and
// passives are built again.
void reapply_slot(Character* c, cats::CatPassiveSlot* slot) {
    c->RemovePassiveEntry(slot);
    c->ApplyPassiveEntry(slot);
    c->recompute_item_effects();
}

// Re-applies every one of the cat's four slots that now holds the name, with the popup.
void reapply_named(Character* c, const std::string& name, const char* key, const char* style) {
    for (cats::CatPassiveSlot& slot : c->cat->abilities.passive_slots)
        if (slot.name == name) {
            reapply_slot(c, &slot);
            popup(c, key, style, slot.name, slot.level);
        }
}

bool has_component_named(const Character* c, std::string_view class_name) {
    if (!c || !c->entity) return false;
    for (const Component* comp : c->entity->components)
        if (comp && !comp->destroyed && comp->IsA(std::string(class_name))) return true;
    return false;
}

}  // namespace

void spread_disease(DamageInstance*, Character* target, Character* source, int, const RukObject& data) {
    if (!target || has_component_named(source, "CantSpreadDiseases") || has_component_named(target, "CantCatchDiseases"))
        return;
    const std::string disease = name_in(data, "disease");
    if (target->cat) {
        if (target->cat->AddDisorder(disease, false, true))
            reapply_named(target, disease, "COMBAT_POPUP_CAUGHT_DISEASE", "caught_disease");
        return;
    }
    if (!data.child("can_apply_to_anything").get_bool_or(false)) return;
    for (const characters::PassiveEntryRecord& r : target->passive_entries)
        if (r.entry && r.entry->name == disease) return;
    target->AddExtraPassive({disease, 1});
    popup(target, "COMBAT_POPUP_CAUGHT_DISEASE", "caught_disease", disease, 1);
}

void gain_disorder(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target || !target->cat) return;
    std::string disorder = data.get_string_or("");
    if (data.type == RukObject::Type::Object) {
        disorder = data.child("disorder").get_string_or("");
        if (disorder.empty()) Logger::warning("GainDisorder: its data has no text under \"disorder\"", "construction");
    }
    if (target->cat->AddDisorder(disorder, false, true))
        reapply_named(target, disorder, "COMBAT_POPUP_GOT_DISORDER", "gained_disorder");
}

void gain_disorder_from_pool(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target || !target->cat) return;
    const auto before = target->cat->abilities.passive_slots;
    const RukObject& pool = cats::cat_content().GetPassivePool(data.child("pool").get_string_or(""));
    if (!target->cat->LearnRandomDisorder(pool)) return;
    for (size_t i = 0; i < before.size(); ++i) {
        cats::CatPassiveSlot& slot = target->cat->abilities.passive_slots[i];
        if (slot == before[i]) continue;
        reapply_slot(target, &slot);
        popup(target, "COMBAT_POPUP_GOT_DISORDER", "gained_disorder", slot.name, slot.level);
    }
}

void cure_disease(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target || !target->cat) return;
    const std::string disease = name_in(data, "disease");
    for (cats::CatPassiveSlot& slot : target->cat->abilities.passive_slots) {
        if (slot.name != disease) continue;
        popup(target, "COMBAT_POPUP_CURED_DISEASE", "cured_disease", slot.name, slot.level);
        target->RemovePassiveEntry(&slot);
        slot = cats::CatPassiveSlot{};
        target->recompute_item_effects();
    }
}

void GainDisorderFromPool_PostCast::give() {
    if (removed || !owner) return;
    Character* from = get_source();
    if (from && from->dead) from = nullptr;
    apply_status("GainDisorderFromPool", owner, stacks, data, from, nullptr, false, true);
    Remove();
}

void GainDisorderFromPool_PostCast::OnAbilityComplete(Ability*, int repeat_pending) {
    if (repeat_pending == 0) give();
}

void GainDisorderFromPool_PostCast::OnIdleUpkeep() { give(); }

}  // namespace brennic::passives
