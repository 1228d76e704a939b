// The instant status that changes the parts and the palette a cat is drawn with.
#include "game/rules/statuses/StatusApply.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/statuses/SharedStatusClasses.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace cat_parts_rows {

// The palette a cat class's looks name; 0, told as a data error, when the class or its palette is
// missing.
int32_t class_palette(const std::string& cat_class) {
    const RukObject& palette = cats::cat_content().class_definition(cat_class).child("graphics").child("palette");
    if (palette.type == RukObject::Type::Number) return palette.get_int();
    report_ruk_error("data/classes: cat class \"" + cat_class + "\" has no graphics palette (CatPartsTransform)");
    return 0;
}

// Each entry of the data draws one part of the target's cat otherwise: a part name its frame,
// "palette" a palette, given as a number or as the cat class whose palette it is.
void cat_parts_transform(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target || !target->cat_parts) return;
    std::vector<const RukObject*> entries;
    if (data.is_container())
        for (const RukObject& e : data) entries.push_back(&e);
    else if (data.type != RukObject::Type::Null)
        entries.push_back(&data);
    std::vector<std::pair<std::string, int32_t>> settings;
    for (const RukObject* e : entries) {
        const int32_t value = e->name == "palette" && e->type == RukObject::Type::String ? class_palette(e->get_string())
                                                                                       : e->get_int_or(0);
        settings.emplace_back(e->name, value);
    }
    characters::character_look(target->director).override_cat_parts(*target, settings);
}

constexpr InstantEffect kCatPartsEffects[] = {
    {"CatPartsTransform", &cat_parts_transform},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kCatPartsEffects); ++i) {
        if (i > 0 && !(kCatPartsEffects[i - 1].name < kCatPartsEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kCatPartsEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace cat_parts_rows

std::span<const InstantEffect> cat_parts_effects() { return cat_parts_rows::kCatPartsEffects; }

}  // namespace brennic::passives
