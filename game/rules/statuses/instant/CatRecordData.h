// The readers the effects on a cat's record and on the field share: a value as text or as an
// object's field, and whether a character's scene is going away (its effects then do nothing).
#pragma once

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Uses.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives::cat_record_data {

inline bool is_text(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}
// The key's value of an object, else the data itself.
inline const RukObject& field_or_self(const RukObject& data, const char* key) {
    return data.type == RukObject::Type::Object ? data.child(key) : data;
}
inline const RukObject& field(const RukObject& data, const char* key) {
    return data.type == RukObject::Type::Object ? data.child(key) : RukObject::shared_null;
}

inline bool shutting_down(const Character* c) { return !c->entity || !c->entity->scene || c->entity->scene->shutting_down; }

inline TurnControl* turn_control_of(Character* c) {
    return c->entity && c->entity->scene ? c->FindSceneComponent<TurnControl>() : nullptr;
}

}  // namespace brennic::passives::cat_record_data
