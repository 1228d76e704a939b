// The scene a shop node opens: its camera, the shop's sounds and the "shop" reverb, and the
// shop screen on an entity of its own.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/shops/Uses.h"

namespace brennic::shops {

class ShopScene : public DeriveComponentWithBoilerplate<ShopScene, Component, 1716> {
public:
    void init(std::string name);
};

}  // namespace brennic::shops
