#include "game/rules/passives/movement/LeftBehind.h"

#include <memory>
#include <string>

#include "engine/ComponentSystem/Entity.h"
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
    Character* owner = this->owner;
    if (!armed || !owner || !owner->grid_object) return;
    armed = false;
    TacticsGrid* grid = owner->grid();
    const iVec2D cell = owner->grid_object->previous_cell;
    if (!grid || !grid->in_bounds(cell)) return;
    for (const TacticsObject* o : grid->occupants(cell))
        if (o->layer == TacticsLayer::Characters || o->layer == TacticsLayer::Any) return;
    Scene* scene = owner->entity ? owner->entity->scene : nullptr;
    if (!scene || scene->shutting_down) return;
    std::string name = this->data ? this->data->child("object").get_string_or("") : "";
    owner->OnPreSpawnCharacter(name);
    std::unique_ptr<cats::CatData> copy;
    if (Image && owner->cat) {
        copy = std::make_unique<cats::CatData>(*owner->cat);
        copy->id = -1;
        copy->ResetCarriedBattleState();
    }
    Character* left = copy ? characters::SpawnCharacterFromCatData(name, copy.get(), scene) : characters::SpawnCharacter(name, scene);
    if (!left) return;
    if (Image) left->faction = owner->faction;
    if (left->grid_object) left->grid_object->Move(cell, true, false);
    left->Face(owner->facing, true, false);
    left->held_coins = 0;
    owner->OnSpawnCharacter(left, nullptr);
}

template class StepOffLeaver<AfterImage, class_id::AfterImage, true>;
template class StepOffLeaver<LeaveBehindOnceEachMove, class_id::LeaveBehindOnceEachMove, false>;

}  // namespace brennic::passives
