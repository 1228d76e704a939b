#include "game/view/menus/CatSelector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "brennicswf/renderer/MovieClip.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilControls.h"
#include "game/view/cats/CatParts.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::menus {

namespace {
constexpr int32_t kFigureLayer = 25, kShadowLayer = 10;
// How far the carousel turns toward its target in one fixed step.
constexpr double kTurnRate = 0.2;
}  // namespace

int32_t CatSelector::wrap(int32_t i, int32_t count) { return count <= 0 ? 0 : (count + i % count) % count; }

double CatSelector::target_angle() const {
    const double n = static_cast<double>(std::max<size_t>(cats.size(), 1));
    return -360.0 * static_cast<double>(index) / n;
}

void CatSelector::init(int64_t first_cat) {
    renderer = GetComponent<Renderer>();
    if (renderer == nullptr) {
        // A screen that forgot its panel shows no cats rather than no game.
        Logger::warning("a cat selector on an entity without a renderer shows no cats", "CatSelector");
        return;
    }
    panel = GetOrAddComponent<MenuPanel>();
    director::QuilDirector* campaign = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    const PooledHandle<CatSelector> self(this);
    if (panel != nullptr) {
        if (Button* left = panel->register_button("left", u"", [self] {
                if (CatSelector* s = self.get()) s->step(-1);
            })) {
            left->style = "CatSelector_Left";
            if (controls != nullptr) left->hotkey = &controls->nbackward;
        }
        if (Button* right = panel->register_button("right", u"", [self] {
                if (CatSelector* s = self.get()) s->step(1);
            })) {
            right->style = "CatSelector_Right";
            if (controls != nullptr) right->hotkey = &controls->nforward;
        }
    }
    Scene* scene = owning_scene();
    // Art without the figure's clips shows the cats without them (or without shadows).
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    const bool figure_art = shell != nullptr && shell->has_symbol("CatTest");
    const bool shadow_art = shell != nullptr && shell->has_symbol("DefaultShadow");
    if (!figure_art) Logger::warning("the art has no clip \"CatTest\": the cat selector shows no cats", "CatSelector");
    if (figure_art && campaign != nullptr && campaign->cat_database != nullptr && scene != nullptr)
        for (int64_t id : campaign->party) {
            cats::CatData* cat = campaign->cat_database->GetCat(id);
            Entity* e = cat != nullptr ? scene->create_entity() : nullptr;
            if (e == nullptr) continue;
            auto* figure = scene->AddComponent<Renderer>(e, std::string("CatTest"));
            if (figure != nullptr) figure->set_layer(kFigureLayer);
            auto* parts = scene->AddComponent<cats::CatParts>(e, cat, std::string(), false);
            if (auto* shadow = shadow_art ? scene->AddComponent<Renderer>(e, std::string("DefaultShadow")) : nullptr) {
                if (swf::MovieClip* clip = shadow->get_movieclip()) clip->setPlaying(false);
                shadow->set_layer(kShadowLayer);
            }
            Animator* animator = scene->AddComponent<Animator>(e);
            if (animator != nullptr) {
                if (!animator->use_state_table(kStateTable) && animator->state_table)
                    animator->state_table->set_state_animation(0, "idle");
                animator->set_state(0, "_DEFAULT");
            }
            Transform* t = figure != nullptr ? figure->GetComponent<Transform>() : nullptr;
            if (t == nullptr) t = scene->AddComponent<Transform>(e);
            cats.push_back(t);
            figures.push_back(parts);
            animators.push_back(animator);
            cat_ids.push_back(id);
        }
    if (first_cat == -1 && !cat_ids.empty()) first_cat = cat_ids.front();
    const auto at = std::find(cat_ids.begin(), cat_ids.end(), first_cat);
    index = at == cat_ids.end() ? -1 : static_cast<int32_t>(at - cat_ids.begin());
    angle = target_angle();
    cat_id = cat_ids.empty() ? 0 : cat_ids[static_cast<size_t>(wrap(index, static_cast<int32_t>(cat_ids.size())))];
    place_figures();
}

void CatSelector::end() {
    cats.clear();
    figures.clear();
    animators.clear();
}

void CatSelector::step(int32_t by) {
    index += by;
    if (!cat_ids.empty()) cat_id = cat_ids[static_cast<size_t>(wrap(index, static_cast<int32_t>(cat_ids.size())))];
}

void CatSelector::SelectCat(int64_t id) {
    const auto at = std::find(cat_ids.begin(), cat_ids.end(), id);
    if (at == cat_ids.end()) return;
    const int32_t n = static_cast<int32_t>(cat_ids.size());
    const int32_t wanted = static_cast<int32_t>(at - cat_ids.begin());
    // The nearer way round from where the carousel stands.
    int32_t delta = wrap(wanted - wrap(index, n), n);
    if (delta > n / 2) delta -= n;
    index += delta;
    cat_id = id;
}

void CatSelector::RefreshCats() {
    for (cats::CatParts* parts : figures)
        if (parts != nullptr) parts->refresh();
}

Animator* CatSelector::GetShownAnimator() const {
    if (animators.empty()) return nullptr;
    return animators[static_cast<size_t>(wrap(index, static_cast<int32_t>(animators.size())))];
}

void CatSelector::update() {
    angle += (target_angle() - angle) * kTurnRate;
    if (!cat_ids.empty()) cat_id = cat_ids[static_cast<size_t>(wrap(index, static_cast<int32_t>(cat_ids.size())))];
    place_figures();
}

void CatSelector::place_figures() {
    if (panel == nullptr || cats.empty()) return;
    const std::array<double, 4> b = panel->child_world_bounds("cats");
    const double cx = (b[0] + b[1]) / 2.0, half_width = (b[1] - b[0]) * 0.4;
    const double near_y = b[3] - 40.0, far_y = b[2] + (b[3] - b[2]) * 0.45;
    const double n = static_cast<double>(cats.size());
    for (size_t k = 0; k < cats.size(); ++k) {
        Transform* t = cats[k];
        if (t == nullptr) continue;
        const double a = (angle + 360.0 * static_cast<double>(k) / n) * std::numbers::pi / 180.0;
        // 1 in front, 0 at the back of the ring.
        const double front = (1.0 + std::cos(a)) / 2.0;
        const double scale = kFrontScale * (kBackScale + (1.0 - kBackScale) * front);
        t->position = {cx + std::sin(a) * half_width, far_y + (near_y - far_y) * front, 0.0};
        t->scale = {scale, scale};
        // The front figure draws over those behind it.
        t->depth = -front;
    }
}

}  // namespace brennic::menus
