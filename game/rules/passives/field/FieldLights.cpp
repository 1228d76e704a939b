// The battle-wide modifiers that change the battle's light: a dimmer ambient light and shafts
// of light (BattleModifiers.h). The rules keep how dark and how bright; the view applies it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using battlefield::TacticsObject;
using characters::Character;

void LowerAmbientLight::OnInit() {
    GlobalModifier::OnInit();
    const RukObject& amount = data->type == RukObject::Type::Object ? data->child("amount") : *data;
    const double all = amount.get_percent_or(0.25);
    darken = {all, all, all};
    if (amount.is_container() && amount.child_count() == 3)
        for (int i = 0; i < 3; ++i) darken[static_cast<size_t>(i)] = amount.item(i).get_percent_or(0.25);
    // A battle that opens under it is dark from its first frame.
    progress = battle_has_begun(*this) ? 0.0 : 1.0;
}

void LowerAmbientLight::update() {
    const double speed = data->type == RukObject::Type::Object ? data->child("speed").get_number_or(1.0) : 1.0;
    progress = std::clamp(progress + scaled_dt() * speed, 0.0, 1.0);
}

std::array<double, 3> LowerAmbientLight::ambient_factors() const {
    return {1.0 - progress * darken[0], 1.0 - progress * darken[1], 1.0 - progress * darken[2]};
}

namespace {

// A number rounded half up and cut toward zero, as the rays' positions are.
double whole(const RukObject& n) { return std::trunc(n.get_number_or(0.0) + 0.5); }

}  // namespace

void SpecialGodRays::OnInit() {
    // Not a listed battle-wide passive: no registration.
    Scene* own_scene = owning_scene();
    if (own_scene == nullptr || own_scene->shutting_down) return;
    const bool many = data->type == RukObject::Type::Object || data->type == RukObject::Type::Array;
    const int n = many ? data->child_count() : 1;
    for (int i = 0; i < n; ++i) {
        const RukObject& child = many ? data->item(i) : *data;
        const RukObject& at = child.child("position");
        Ray ray;
        ray.position = {whole(at.item(0)), whole(at.item(1))};
        if (child.name == "Big") {
            ray.clip = data->child("bigray_clip").get_string_or("GodRay");
            ray.size = 2;
        } else if (child.name == "Small") {
            ray.clip = data->child("smallray_clip").get_string_or("GodRaySmall");
            ray.size = 1;
        } else {
            continue;
        }
        if (const RukObject& tag = child.child("follow_character_tag"); tag.exists()) {
            std::vector<TacticsObject*> tagged;
            const std::string wanted = tag.get_string_or("");
            for (Character* c : battlefield::scene_characters(*this))
                if (c->grid_object && c->has_tag(wanted)) tagged.push_back(c->grid_object);
            if (!tagged.empty())
                ray.followed = PooledHandle<TacticsObject>(tagged[static_cast<size_t>(random_index(static_cast<int>(tagged.size()), thread_random))]);
        }
        rays.push_back(std::move(ray));
    }
}

void SpecialGodRays::late_update() {
    if (fade < 1.0) fade = std::min(1.0, fade + scaled_dt());
    const TacticsGrid* grid = FindSceneComponent<TacticsGrid>();
    for (Ray& ray : rays) {
        TacticsObject* followed = ray.followed.get();
        if (followed == nullptr || grid == nullptr || !grid->in_bounds(followed->cell)) continue;
        // Where the character is shown, between cells while it walks.
        const Vec3D shown = followed->character ? followed->character->display_position : followed->display_position(followed->cell);
        ray.position = {shown.x, shown.z};
    }
}

void AddPostProcessEffect::OnInit() {
    // Not registered: it changes the picture, not the rules.
    const bool object = data->type == RukObject::Type::Object;
    const std::string material = object ? data->child("shader").get_string_or("") : data->get_string_or("");
    const RukObject& framebuffer = object ? data->child("requires_framebuffer") : RukObject::shared_null;
    if (material.empty()) {
        Logger::warning("AddPostProcessEffect names no shader: no pass is added", "passives");
        return;
    }
    if (add_post_process_effect) add_post_process_effect(*this, material, framebuffer.get_bool_or(true));
}

}  // namespace brennic::passives
