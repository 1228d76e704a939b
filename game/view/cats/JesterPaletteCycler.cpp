/*
 * Holds a timer and a palette number and writes the number to one material when it changes. init
 * picks that material and sets the first palette, so it has to run before updates have anything to
 * recolour; advance spends the elapsed time and redraws until the palette differs.
 */
#include "game/view/cats/JesterPaletteCycler.h"

#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "game/rules/cats/CatContent.h"
#include "game/view/cats/OwnedMaterial.h"
#include "rendering/Material.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {

JesterPaletteCycler::JesterPaletteCycler() = default;
JesterPaletteCycler::~JesterPaletteCycler() = default;

int32_t JesterPaletteCycler::draw_palette() const {
    const RukObject& list = cat_content().class_definition("Jester").child("graphics").child("palette");
    if (!list.is_container() || list.children.empty()) return list.get_int_or(palette);
    // With four entries a draw of 0.6 gives 2.4, so index 2.
    const auto i = static_cast<size_t>(random_unit(thread_visual_random) * static_cast<double>(list.children.size()));
    return list.children[i].get_int_or(palette);
}

void JesterPaletteCycler::init() {
    // A random phase keeps cats made together from changing in step.
    timer = random_unit(thread_visual_random) * kPeriod;
    // An entity that draws with a material of its own (a head on the map) cycles that one.
    if (auto* own = GetComponent<OwnedMaterial>(); own != nullptr && own->material != nullptr) {
        material = own->material;
    } else {
        Shell* shell = director != nullptr ? director->context.shell : nullptr;
        if (Material* shared = shell != nullptr ? shell->material("paletted", "paletted.shader") : nullptr) {
            // A private copy, since setting the palette on the shared material would reach
            // everything drawn with it.
            owned_ = shared->clone();
            material = owned_.get();
        }
    }
    palette = draw_palette();
    if (material != nullptr) material->set_int("palette", palette);
}

bool JesterPaletteCycler::advance(double dt) {
    timer += dt;
    if (timer <= kPeriod) return false;
    // The excess is carried over: 0.24 + 0.03 leaves 0.02. One call makes one change at most,
    // however long dt is.
    timer -= kPeriod;
    // With fewer than two palettes in the list there is nothing different to draw: keep it.
    const RukObject& list = cat_content().class_definition("Jester").child("graphics").child("palette");
    int distinct = 0;
    if (list.is_container())
        for (const RukObject& p : list.children) distinct += p.get_int_or(palette) != palette ? 1 : 0;
    // This also guards the loop below, which would never end if every entry equalled the current
    // palette.
    if (distinct == 0) return false;
    int32_t next = palette;
    while (next == palette) next = draw_palette();
    palette = next;
    if (material != nullptr) material->set_int("palette", palette);
    return true;
}

void JesterPaletteCycler::update() { advance(scaled_dt()); }

}  // namespace brennic::cats
