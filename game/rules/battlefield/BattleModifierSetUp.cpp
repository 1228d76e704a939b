// The battle-wide modifiers a battle's set-up brings in: the adventure's per-battle modifiers,
// the battle-wide passives of the items it carries, and the next battle's weathers.
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveByName.h"
#include "util/ruk/RukObject.h"

namespace brennic::battlefield {

// Accepts either a list or a single value. A map without the key gives an empty list, and repeated
// names are kept.
std::vector<std::string> innate_weathers(const RukObject& map) {
    std::vector<std::string> names;
    const RukObject& innate = map.child("innate_weather");
    if (innate.is_container()) {
        for (const RukObject& weather : innate) names.push_back(weather.get_string_or(""));
    } else if (innate.exists()) {
        names.push_back(innate.get_string_or(""));
    }
    return names;
}

void take_chapter_battle_rules(AdventureState& adventure, const RukObject& map) {
    for (std::string& weather : innate_weathers(map)) adventure.weathers.push_back(std::move(weather));
    take_chapter_battle_modifiers(adventure, map);
}

// Entries are appended to those the adventure already holds, so calling this twice for one map
// adds its modifiers twice. An entry without a battle count lasts for one battle.
void take_chapter_battle_modifiers(AdventureState& adventure, const RukObject& map) {
    for (const RukObject& entry : map.child("battle_modifiers")) {
        AdventureState::BattleModifier& m = adventure.battle_modifiers.emplace_back();
        m.name = entry.child("class").get_string_or("");
        m.data = entry.child("data");
        m.battles_left = entry.child("battles").get_int_or(1);
    }
}

void take_adventure_items(AdventureState& adventure, const std::vector<const cats::CatData*>& party,
                          const items::Inventory* inventory) {
    // The list is rebuilt on each call, so items no longer carried drop out. Duplicates stay: two
    // cats wearing the same item give two entries, and AttachBattleModifiers then attaches its
    // global passives twice.
    adventure.items.clear();
    for (const cats::CatData* cat : party) {
        if (!cat) continue;
        for (const items::Equipment& worn : cat->equipment.slots)
            if (!worn.empty()) adventure.items.push_back(worn.name);
    }
    if (!inventory) return;
    for (const auto& [id, item] : inventory->backpack)
        if (!item.empty()) adventure.items.push_back(item.name);
}

bool TacticsGrid::AddWeather(const std::string& name, bool force) {
    // Without force, a weather already present is refused before anything is attached, so its
    // effects do not stack.
    if (!force && std::find(weathers.begin(), weathers.end(), name) != weathers.end()) return false;
    weathers.push_back(name);
    const RukObject& effects = content::spawn_content().weather.child(name).child("effects");
    const auto attach = [this](const std::string& key, const RukObject& child) {
        // Each passive gets its battle start as soon as it is attached, before the next effect is
        // added. A null result is skipped.
        if (Passive* p = attach_global_passive(key, this, child)) p->OnBattleStart();
    };
    if (effects.is_container()) {
        for (const RukObject& child : effects) attach(child.name, child);
    } else if (effects.exists()) {
        attach(effects.name, effects);
    }
    return true;
}

void Level::AddPersistentWeatherElements() {
    const RukObject& table = content::spawn_content().weather;
    // Reads the adventure's weathers, not the grid's, so this does not depend on
    // AttachBattleModifiers having run. Unknown element names and none are ignored.
    for (const std::string& weather : battle_services(*director).adventure.weathers)
        for (const RukObject& hint : table.child(weather).child("hint_persistent_elements")) {
            Element e = Element::none;
            if (find_element(hint.get_string_or(""), e) && e != Element::none) persistent_elements.add(e);
        }
}

void Level::AttachBattleModifiers() {
    // Leaving before the loop means that a battle without a grid uses up no modifier's count.
    if (!grid) return;
    AdventureState& adventure = battle_services(*director).adventure;
    for (AdventureState::BattleModifier& m : adventure.battle_modifiers) {
        if (m.battles_left <= 0) continue;
        // The count lives in the adventure and drops even if no passive results. With 2 battles
        // left, this battle leaves 1 and the next leaves 0; after that the entry stays in the list
        // but is skipped.
        m.battles_left -= 1;
        if (Passive* p = attach_global_passive(m.name, grid, m.data)) p->OnBattleStart();
    }
    const RukObject& items = cats::cat_content().items;
    for (const std::string& item : adventure.items)
        for (const RukObject& child : items.child(item).child("global_passives"))
            if (Passive* p = attach_global_passive(child.name, grid, child)) p->OnBattleStart();
    // Forced, so a weather listed twice, or already on the grid, is still added and its effects
    // attached again.
    for (const std::string& weather : adventure.weathers) grid->AddWeather(weather, true);
}

}  // namespace brennic::battlefield
