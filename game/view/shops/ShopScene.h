// The scene a shop node opens: its camera, the shop's sounds and the "shop" reverb, and the
// shop screen on an entity of its own, or on the keeper's when the shop names a keeper's script.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/shops/Uses.h"

namespace brennic::shops {

class ShopScene : public DeriveComponentWithBoilerplate<ShopScene, Component, 1716> {
public:
    // With `debug` (the developer's shop test) the scene makes its own party with 20 coins, and
    // the R key rebuilds the shop from its definition; a player's shop has neither.
    void init(std::string name, bool debug = false);
    void update() override;

    bool debug = false;
};

}  // namespace brennic::shops
