// A material that lives and dies with its entity: the entity's renderer draws its art with it, and
// others on the entity (the palette cycler, the map's party pages) find it there.
#pragma once

#include <memory>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/cats/Uses.h"

namespace brennic {
class Material;
}  // namespace brennic

namespace brennic::cats {

class OwnedMaterial : public DeriveComponentWithBoilerplate<OwnedMaterial, Component, 38> {
public:
    OwnedMaterial();
    ~OwnedMaterial() override;
    // Takes the material; the entity's renderer, when it has one, draws its art with it.
    void init(std::unique_ptr<Material> made);

    Material* material = nullptr;

private:
    std::unique_ptr<Material> owned_;
};

}  // namespace brennic::cats
