// The status row's link to its character and the end of its icons.
#include "game/view/characters/StatusBar.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/characters/Character.h"

namespace brennic::characters {

void StatusBar::init() { character = entity ? entity->GetComponent<Character>() : nullptr; }

void StatusBar::end() {
    for (PooledHandle<Component>& icon : icons)
        if (Component* c = icon.get(); c && !c->destroyed) c->destroy_entity();
    icons.clear();
}

}  // namespace brennic::characters
