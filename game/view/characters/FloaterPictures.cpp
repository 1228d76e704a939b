// The pictures of what floats over a battle character besides its numbers: an item it gained,
// rising from it, and its buddy shown in a speech bubble. The rules keep their course (where,
// when, how long); the clips and the art inside them are made here.
#include "game/view/characters/CharacterPictures.h"

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/BuddyCatDisplayBubble.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/ItemBagger.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/ItemIcons.h"
#include "util/diagnostics/Logger.h"

namespace brennic::characters {

namespace {

// The clip on the entity, on the floaters' layer; null (with a warning naming the clip) when no
// loaded file has it, or when the scene draws nothing.
RendererIso* floater_clip(Component& owner, const std::string& clip) {
    Entity* e = owner.entity;
    Scene* scene = e ? e->scene : nullptr;
    Shell* shell = owner.director ? owner.director->context.shell : nullptr;
    if (!scene || scene->shutting_down || e->being_destroyed || !shell) return nullptr;
    if (RendererIso* r = e->GetComponent<RendererIso>()) return r;
    if (!shell->has_symbol(clip)) {
        Logger::warning("no loaded file has the clip \"" + clip + "\"; it is not shown", "characters");
        return nullptr;
    }
    RendererIso* r = scene->AddComponent<RendererIso>(e, clip);
    if (!r) return nullptr;
    r->set_layer(AnimatorCharacterView::kNumberLayer);
    return r;
}

void place(RendererIso& r, Vec3D at, Vec3D depth_offset, bool snap) {
    if (!r.transform) return;
    r.transform->position = at;
    if (snap) r.transform->previous_position = at;
    r.depth_offset = depth_offset;
}

void follow_item(const PooledHandle<ItemBagger>& handle, RendererIso& r) {
    const ItemBagger* b = handle.get();
    if (!b) return;
    const bool was_hidden = !r.visible;
    r.visible = !b->hidden;
    r.paused = b->frozen;
    // The first shown frame starts where the item is, not where it waited unseen.
    place(r, b->position, b->depth_offset, was_hidden);
}

void follow_bubble(const PooledHandle<BuddyCatDisplayBubble>& handle, RendererIso& r) {
    if (const BuddyCatDisplayBubble* b = handle.get()) place(r, b->position, {0.0, 0.0, 0.0}, false);
}

// What the bubble shows of the buddy: its cat art, else its own picture.
swf::DisplayObject* buddy_art(const Character& c) {
    if ((c.grid_object && c.grid_object->removed) || c.destroyed || (c.entity && c.entity->being_destroyed))
        return nullptr;
    if (c.cat_parts && c.cat_parts->renderer && c.cat_parts->renderer->display) return c.cat_parts->renderer->display;
    return c.renderer ? c.renderer->display : nullptr;
}

}  // namespace

void AnimatorCharacterView::show_item_floater(ItemBagger& b) {
    RendererIso* r = floater_clip(b, "CollectItemFloater");
    if (!r) return;
    Shell* shell = b.director->context.shell;
    if (swf::DisplayObject* spot = r->find_child("item")) cats::BuildItemIcon(*shell, b.item.name, &b.item, spot);
    // Ends the entity when the clip has played: that is when the rules' item is done.
    if (!b.entity->GetComponent<AnimationDeleter>()) b.scene->AddComponent<AnimationDeleter>(b.entity);
    const PooledHandle<ItemBagger> handle(&b);
    r->visible = false;
    place(*r, b.position, b.depth_offset, true);
    follow_item(handle, *r);
    r->frame_callback = [handle, r] { follow_item(handle, *r); };
}

void AnimatorCharacterView::item_floater_revealed(ItemBagger& b) {
    if (RendererIso* r = b.entity ? b.entity->GetComponent<RendererIso>() : nullptr) follow_item(PooledHandle<ItemBagger>(&b), *r);
    if (b.director) b.director->presentation().play_sound_event("GetItemInCombat", &b);
}

bool AnimatorCharacterView::item_floater_animating(const ItemBagger& b) const {
    // Its clip's deleter ends the entity when the clip has played; until then it animates.
    return b.entity && b.entity->GetComponent<AnimationDeleter>() != nullptr;
}

void AnimatorCharacterView::show_buddy_bubble(BuddyCatDisplayBubble& b) {
    RendererIso* r = floater_clip(b, "LennySpeechBubble");
    if (!r) return;
    const PooledHandle<BuddyCatDisplayBubble> handle(&b);
    place(*r, b.position, {0.0, 0.0, 0.0}, true);
    r->frame_callback = [handle, r] { follow_bubble(handle, *r); };
    auto* spot = dynamic_cast<swf::DisplayObjectContainer*>(r->find_child("cathead"));
    const Character* pal = b.buddy.get();
    swf::DisplayObject* art = pal ? buddy_art(*pal) : nullptr;
    if (!spot || !art) return;
    // Drawn in place from the buddy's own art, as it looks now; the clip's tree owns the view.
    auto* view = new swf::ReferenceRenderer();
    view->setTarget(art);
    spot->addChild(view, true);
    // The fur's palette is the art's own material; the spot lends it to what it draws.
    if (auto* holder = dynamic_cast<swf::DisplayObjectContainer*>(art); holder && holder->material_override)
        spot->material_override = holder->material_override;
    else if (pal->cat_parts && pal->cat_parts->renderer && art == pal->cat_parts->renderer->display)
        spot->material_override = pal->cat_parts->renderer->material;
    else if (pal->renderer && art == pal->renderer->display)
        spot->material_override = pal->renderer->material;
}

}  // namespace brennic::characters
