#include "game/view/battlefield/Lighting.h"

namespace brennic {

Lighting::Lighting() {
    ambient_cells.fill({0.0f, 0.0f, 0.0f, 1.0f});
    light_cells.fill({0.0f, 0.0f, 0.0f, 1.0f});
}

}  // namespace brennic
