#include "game/rules/passives/PassiveByName.h"

#include <type_traits>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageConstructionPassives.h"
#include "game/rules/content/Family.h"
#include "game/rules/passives/CatLookPassives.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/passives/StatusApply.h"
#include "game/rules/passives/StatusRegistry.h"
#include "util/diagnostics/Logger.h"

namespace brennic::passives {

namespace {

struct PassiveClassRow {
    std::string_view name;
    Passive* (*with_data)(Character* owner, const RukObject& data);
    Passive* (*with_level)(Character* owner, int level);
};

template <class T> Passive* make_with_data(Character* owner, const RukObject& data) {
    static_assert(std::is_base_of_v<Passive, T> && !std::is_base_of_v<Status, T>,
                  "PassiveClasses.inc names passive classes; statuses land through their apply functions");
    T* p = owner->entity->scene->template AddComponent<T>(owner->entity);
    if (p) p->init(&data);
    return p;
}

template <class T> Passive* make_at_level(Character* owner, int level) {
    T* p = owner->entity->scene->template AddComponent<T>(owner->entity);
    if (p) p->init(level, nullptr, true);
    return p;
}

constexpr PassiveClassRow kPassiveClassTable[] = {
#define QUILL_PASSIVE_CLASS(Name) {#Name, &make_with_data<Name>, &make_at_level<Name>},
#include "game/rules/passives/PassiveClasses.inc"
#undef QUILL_PASSIVE_CLASS
};
constexpr auto kPassiveClasses = make_family(kPassiveClassTable);
static_assert(kPassiveClasses.well_formed(), "PassiveClasses.inc: a name is empty or repeated");

bool can_take(const Character* owner) {
    return owner && owner->entity && owner->entity->scene && !owner->entity->scene->shutting_down;
}

void report_unknown(const std::string& name) { Logger::log("NO PASSIVE NAMED " + name, "construction"); }

}  // namespace

Passive* attach_passive_of_class(const std::string& name, Character* owner, const RukObject& data, bool separate) {
    if (!can_take(owner)) return nullptr;
    if (const PassiveClassRow* row = kPassiveClasses.find(name)) return row->with_data(owner, data);
    if (is_status(name)) {
        const int amount = data.type == RukObject::Type::Number ? data.get_int_or(1) : 1;
        return apply_status(name, owner, amount, &data, owner, nullptr, separate, false);
    }
    report_unknown(name);
    return nullptr;
}

Passive* attach_passive_at_level(const std::string& name, Character* owner, int level) {
    if (!can_take(owner)) return nullptr;
    if (const PassiveClassRow* row = kPassiveClasses.find(name)) return row->with_level(owner, level);
    if (is_status(name)) return apply_status(name, owner, level, nullptr, owner, nullptr, false, false);
    report_unknown(name);
    return nullptr;
}

std::vector<std::string_view> buildable_passive_names() {
    std::vector<std::string_view> names;
    for (const PassiveClassRow& row : kPassiveClasses) names.push_back(row.name);
    // The status names that leave an instance; the others act once and leave nothing to build.
    for (const StatusRow& row : kStatusRows)
        if (row.stack_mode != StackMode::NoInstance) names.push_back(row.name);
    return names;
}

void install_passive_makers() {
    character_makers().passive_with_data = [](const std::string& name, Character* owner, const RukObject& data,
                                              bool separate) { return attach_passive_of_class(name, owner, data, separate); };
    character_makers().passive_with_level = [](const std::string& name, Character* owner, int level) {
        return attach_passive_at_level(name, owner, level);
    };
    abilities::attach_passive_by_name = &attach_passive_of_class;
}

}  // namespace brennic::passives
