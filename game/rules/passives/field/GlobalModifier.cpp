/*
 * Puts battle-wide passives on the grid's shared list when they start, and takes a weather's drawn
 * effect away when they end. The free functions tell whether the battle has begun and how a
 * faction stands to faction 1, the players' side. A faction number outside the table is never
 * looked up in it: there 1 alone counts as friendly and the rest as hostile.
 */
#include "game/rules/passives/field/GlobalModifier.h"

#include <utility>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/passives/field/BattleModifiers.h"

namespace brennic::passives {

void GlobalModifier::OnInit() { RegisterGlobal(); }

void GlobalAuraBase::OnInit() { RegisterGlobal(); }

void GlobalModifier::end() {
    if (WeatherLook* look = weather_look())
        if (Component* drawn = look->drawn.get()) drawn->destroy_entity();
    Passive::end();
}

bool battle_has_begun(const Component& c) {
    const TurnControl* control = c.FindSceneComponent<TurnControl>();
    return control && control->battle_began;
}

bool marked_hostile_to_allies(int32_t faction) {
    if (faction < 0 || faction >= Faction::kCount) return faction != 1;
    return Faction::AreEnemies(static_cast<int16_t>(faction), 1);
}
// Faction 7 is never hostile here, whatever the table holds; enemy_of_players makes no such
// exception.
bool hostile_to_player_side(int32_t faction) { return faction != 7 && marked_hostile_to_allies(faction); }

bool allied_with_players(int32_t faction) {
    if (faction < 0 || faction >= Faction::kCount) return faction == 1;
    return Faction::AreAllied(static_cast<int16_t>(faction), 1);
}
bool enemy_of_players(int32_t faction) {
    if (faction < 0 || faction >= Faction::kCount) return faction != 1;
    return Faction::AreEnemies(static_cast<int16_t>(faction), 1);
}

}  // namespace brennic::passives
