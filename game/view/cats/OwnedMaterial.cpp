/*
 * Keeps a material alive for its component and makes the entity's current art draw with it.
 */
#include "game/view/cats/OwnedMaterial.h"

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/CoreComponents/Renderer.h"
#include "rendering/Material.h"

namespace brennic::cats {

OwnedMaterial::OwnedMaterial() = default;
OwnedMaterial::~OwnedMaterial() = default;

void OwnedMaterial::init(std::unique_ptr<Material> made) {
    owned_ = std::move(made);
    material = owned_.get();
    // Only the art present now gets the override, as a plain pointer that owns nothing; another
    // display object would need it set again.
    if (auto* renderer = GetComponent<Renderer>())
        if (auto* art = dynamic_cast<swf::DisplayObjectContainer*>(renderer->display)) art->material_override = material;
}

}  // namespace brennic::cats
