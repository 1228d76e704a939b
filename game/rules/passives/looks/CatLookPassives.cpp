#include "game/rules/passives/looks/CatLookPassives.h"

#include <string_view>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"

namespace brennic::passives {

namespace {

// Headless, the installed look does nothing; with art, the owner's cat is drawn again from its
// data, which is where these passives' looks are read.
void rebuild_cat_art_for_look_passive(Passive& p) {
    Character* owner = p.owner;
    if (owner == nullptr || owner->destroyed) return;
    // A character on its way out is not drawn again: its cat parts may have gone before it (a
    // scene that shuts down ends its components latest first).
    const Scene* home = owner->owning_scene();
    if ((owner->entity && owner->entity->being_destroyed) || (home && home->shutting_down)) return;
    character_look(p.director).refresh_cat_parts(*owner);
}

template <class T> Passive* attach_cat_look_passive_as(Character* owner, const RukObject& data) {
    T* p = owner->entity->scene->AddComponent<T>(owner->entity);
    if (p != nullptr) p->init(&data);
    return p;
}

struct CatLookPassiveMaker {
    std::string_view name;
    Passive* (*attach)(Character*, const RukObject&);
};

constexpr CatLookPassiveMaker kCatLookPassiveMakers[] = {
    {"CatPartsSizeScale", &attach_cat_look_passive_as<CatPartsSizeScale>},
    {"SetDefaultFacePassive", &attach_cat_look_passive_as<SetDefaultFacePassive>},
    {"TintItem", &attach_cat_look_passive_as<TintItem>},
};

}  // namespace

void TintItem::OnInit() { rebuild_cat_art_for_look_passive(*this); }

// The tint's item may have gone with it: drawn again without it.
void TintItem::OnRemove() { rebuild_cat_art_for_look_passive(*this); }

void CatPartsSizeScale::OnInit() { rebuild_cat_art_for_look_passive(*this); }

void SetDefaultFacePassive::OnInit() { rebuild_cat_art_for_look_passive(*this); }

Passive* attach_cat_look_passive(const std::string& class_name, Character* owner, const RukObject& data) {
    if (owner == nullptr || owner->entity == nullptr || owner->entity->scene == nullptr) return nullptr;
    for (const CatLookPassiveMaker& m : kCatLookPassiveMakers)
        if (m.name == class_name) return m.attach(owner, data);
    return nullptr;
}

}  // namespace brennic::passives
