/*
 * Builds a small test scene in init and drives its one cat from update. Setup goes in steps,
 * several of which may end it early; cat_transform is stored last, so update does nothing unless
 * the cat was made. From then on the select control alone decides between following the mouse and
 * resetting the pose.
 */
#include "game/view/cats/RagdollTest.h"

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Collision/CatRagdoll.h"
#include "engine/UtilComponents/Widgets/Canvas.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "game/view/app/QuilControls.h"
#include "game/view/cats/CatParts.h"
#include "util/diagnostics/Logger.h"

namespace brennic::cats {

void RagdollTest::init() {
    Scene* s = scene;
    // A scene being torn down gets no new entities.
    if (s == nullptr || s->shutting_down) return;
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), 48)) {
        core->default_layer = 13;
        core->pixels_per_unit = kZoom;
    }
    s->AddComponent<Camera>(s->create_entity());
    canvas = s->AddComponent<Canvas>(s->create_entity());
    if (canvas != nullptr) {
        LineStyle style;
        style.color = {0.0f, 0.0f, 0.0f, 1.0f};
        style.width = 0.1;
        style.join = LineStyle::kJoinRound;
        style.cap = LineStyle::kCapRound;
        style.miter_limit = 2.0;
        style.hairline = false;
        canvas->SetLineStyle(style);
        canvas->MoveTo(-100, -10);
        canvas->LineTo(100, -10);
        canvas->ClosePath();
    }
    // Art without the flat cat leaves the line alone on screen rather than ending the program.
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (shell == nullptr || !shell->has_symbol(kClip)) {
        Logger::warning(std::string("ragdoll test: the art has no clip \"") + kClip + "\"", "cats");
        return;
    }
    Entity* cat_entity = s->create_entity();
    auto* renderer = cat_entity != nullptr ? s->AddComponent<Renderer>(cat_entity, std::string(kClip)) : nullptr;
    if (renderer == nullptr) return;
    if (cat_entity->GetComponent<CatParts>() == nullptr && !cat_entity->being_destroyed)
        if (auto* parts = s->AddComponent<CatParts>(cat_entity)) parts->init_default(std::string());
    // Started by hand before its transform is read, so that the scale is set before the ragdoll is
    // added.
    renderer->start();
    if (renderer->transform != nullptr) renderer->transform->scale = {kCatScale, kCatScale};
    if (!cat_entity->being_destroyed) s->AddComponent<CatRagdoll>(cat_entity);
    cat_transform = renderer->transform;
}

void RagdollTest::update() {
    auto* controls = FindOrCreateSharedComponent<QuilControls>();
    if (controls == nullptr || cat_transform == nullptr) return;
    Renderer* renderer = cat_transform->GetComponent<Renderer>();
    // The pose is entered once, on the press; the block after this one runs for as long as the
    // control is held.
    if (controls->select.just_pressed()) {
        if (renderer != nullptr) renderer->gotoAndStopLabel("ragdoll");
        grab_offset = {0, 0.5};
    }
    if (controls->select.is_down()) {
        Camera* camera = FindSceneComponent<Camera>();
        const Vec2D mouse = camera != nullptr ? camera->mouse_position() : Vec2D{};
        // With grab_offset (0, 0.5) a mouse at (2, 3) puts the cat's origin at (2, 2.5).
        cat_transform->position.x = mouse.x - grab_offset.x;
        cat_transform->position.y = mouse.y - grab_offset.y;
        cat_transform->rotation = 0;
        request_cursor("grabr", 2);
        // Returning here keeps the reset below from overwriting the ragdoll pose while the cat is
        // held.
        return;
    }
    if (swf::MovieClip* clip = renderer != nullptr ? renderer->get_movieclip() : nullptr) {
        clip->gotoFrame(0);
        // Done on each frame the control is up, not just on release; without the playing flag the
        // clip stays on frame 0.
        clip->clip_flags = static_cast<decltype(clip->clip_flags)>(clip->clip_flags & ~swf::kPlaying);
    }
}

}  // namespace brennic::cats
