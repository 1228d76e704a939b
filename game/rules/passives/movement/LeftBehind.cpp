/*
 * Spawns a character on the cell its owner has just left, at most once per arming. The armed flag
 * carries the state between hooks: start, the idle upkeep and, without "skilltemp", the end of a
 * move set it, and the first step clears it. A four-cell walk therefore leaves one object, on the
 * cell where the walk began.
 */
#include "game/rules/passives/movement/LeftBehind.h"

#include <memory>
#include <string>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/Lobbing.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

template <class Self, int32_t Id, bool Image> bool StepOffLeaver<Self, Id, Image>::skilltemp() const {
    return this->data && this->data->child("skilltemp").get_bool_or(false);
}

template <class Self, int32_t Id, bool Image> void StepOffLeaver<Self, Id, Image>::OnInit() {
    this->priority = skilltemp() ? 1 : 0;
}

template <class Self, int32_t Id, bool Image> void StepOffLeaver<Self, Id, Image>::start() {
    Passive::start();
    armed = true;
}

template <class Self, int32_t Id, bool Image> void StepOffLeaver<Self, Id, Image>::OnEndMove() {
    if (!skilltemp()) armed = true;
}

template <class Self, int32_t Id, bool Image> void StepOffLeaver<Self, Id, Image>::OnMove() {
    Character* holder = this->owner;
    if (!armed || !holder || !holder->grid_object) return;
    // Disarmed before the checks below, so a first step that cannot leave anything still uses up
    // the chance, and later steps of the move do not try again.
    armed = false;
    TacticsGrid* grid = holder->grid();
    const iVec2D cell = holder->grid_object->previous_cell;
    if (!grid || !grid->in_bounds(cell)) return;
    for (const TacticsObject* o : grid->occupants(cell))
        if (o->layer == TacticsLayer::Characters || o->layer == TacticsLayer::Any) return;
    Scene* own_scene = holder->entity ? holder->entity->scene : nullptr;
    if (!own_scene || own_scene->shutting_down) return;
    std::string name = this->data ? this->data->child("object").get_string_or("") : "";
    holder->OnPreSpawnCharacter(name);
    std::unique_ptr<cats::CatData> copy;
    if (Image && holder->cat) {
        // The image gets its own cat data, so the reset of id and battle state does not touch the
        // living cat. The copy is freed when this function returns.
        copy = std::make_unique<cats::CatData>(*holder->cat);
        copy->id = -1;
        copy->ResetCarriedBattleState();
    }
    Character* left = copy ? characters::SpawnCharacterFromCatData(name, copy.get(), own_scene) : characters::SpawnCharacter(name, own_scene);
    if (!left) return;
    if (Image) left->faction = holder->faction;
    if (left->grid_object) left->grid_object->Move(cell, true, false);
    left->Face(holder->facing, true, false);
    left->held_coins = 0;
    holder->OnSpawnCharacter(left, nullptr);
}

// The member bodies live in this source file, so both uses must be instantiated here or the linker
// would not find them.
template class StepOffLeaver<AfterImage, class_id::AfterImage, true>;
template class StepOffLeaver<LeaveBehindOnceEachMove, class_id::LeaveBehindOnceEachMove, false>;

}  // namespace brennic::passives
