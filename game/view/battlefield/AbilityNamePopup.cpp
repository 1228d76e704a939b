#include "game/view/battlefield/AbilityNamePopup.h"

#include <algorithm>

#include "brennicswf/renderer/DisplayDraw.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "game/rules/characters/Character.h"
#include "game/view/battlefield/Lighting.h"

namespace brennic::battlefield {

namespace {
constexpr int32_t kBannerLayer = 42;
}

void AbilityNamePopup::init(std::u16string shown_name) {
    name = std::move(shown_name);
    if (!entity || entity->being_destroyed) return;
    if (auto* r = scene->AddComponent<Renderer>(entity, std::string("AbilityNamePopup"))) {
        r->set_layer(kBannerLayer);
        if (auto* field = dynamic_cast<swf::DynamicTextBox*>(r->find_child("name"))) field->set_text(name, true, false);
    }
    scene->AddComponent<AnimationDeleter>(entity);
    AudioSource* audio = entity->GetComponent<AudioSource>();
    if (!audio) audio = scene->AddComponent<AudioSource>(entity);
    if (audio) audio->play_sound_event("AbilityBanner", 1.0, 1.0, 0.0);
}

void BattleAbilityPresentation::show_name_popup(Character* caster, const std::u16string& name) {
    Scene* scene = caster && caster->entity ? caster->entity->scene : nullptr;
    if (!scene || scene->shutting_down) return;
    scene->AddComponent<AbilityNamePopup>(scene->create_entity(), name);
}

namespace {
ScreenDarkener* darkener_of(Character* caster) {
    Scene* scene = caster && caster->entity ? caster->entity->scene : nullptr;
    if (!scene || scene->shutting_down) return nullptr;
    if (ScreenDarkener* d = caster->entity->FindSceneComponent<ScreenDarkener>()) return d;
    return scene->AddComponent<ScreenDarkener>(scene->create_entity());
}
}  // namespace

void BattleAbilityPresentation::darken(Character* caster, double hold_time, const std::vector<Character*>& bright) {
    ScreenDarkener* d = darkener_of(caster);
    if (!d) return;
    if (hold_time > 0.0) d->hold = hold_time;
    for (Character* c : bright)
        if (c && c->renderer && !d->is_excluded(c->renderer)) d->exclude(c->renderer);
}

void BattleAbilityPresentation::release_darkness(Character* caster) {
    ScreenDarkener* d = darkener_of(caster);
    if (d && d->hold > 0.01) d->hold = 0.01;
}

}  // namespace brennic::battlefield
