/*
 * Builds one hidden, animated cat per party member and lends its art to the placeholder clips of a
 * cutscene. make_cutscene_figures creates the entities and returns handles in party order, keeping
 * null slots so that index i stays party member i. The cutscene's scripts later reach
 * show_figure_in_place, which puts a reference to a figure's art inside a place instead of moving
 * the art itself. The accessors go through the handle at each call, so a destroyed figure reads as
 * null. destroy_cutscene_figures ends the cycle by destroying the entities and emptying the list.
 */
#include "game/view/menus/CutsceneFigures.h"

#include <string_view>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/content/Tilesets.h"
#include "game/view/cats/CatParts.h"
#include "game/view/menus/CatPetting.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace brennic::menus {

namespace {

constexpr const char* kFigureClip = "CatTest";

Renderer* make_figure(Scene& scene, const cats::CatData& cat, const CutsceneFigureLook& look) {
    Entity* e = scene.create_entity();
    if (e == nullptr) return nullptr;
    auto* figure = scene.AddComponent<Renderer>(e, std::string(kFigureClip));
    if (figure == nullptr) return nullptr;
    // Seen only through the cutscene's places.
    figure->visible = false;
    // Nothing is added to an entity already being destroyed; parts then stays null and the later
    // steps do without it.
    cats::CatParts* parts = e->being_destroyed ? nullptr : scene.AddComponent<cats::CatParts>(e, &cat, std::string(), false);
    if (parts != nullptr && !look.face.empty()) parts->set_face(look.face);
    // The figure's own animations have the cat speak.
    if (swf::DisplayObjectContainer* art = figure->get_container()) {
        // Captured as a handle because the binding sits on the art and may be called after the
        // parts are gone; the call then does nothing.
        const PooledHandle<cats::CatParts> voice(parts);
        art->ensureBindings().bind_function("PlayVoice", [voice](std::string name) {
            if (cats::CatParts* p = voice.get()) p->play_voice(name, false, 1.0, 1.0);
        });
    }
    Animator* animator = e->GetComponent<Animator>();
    if (animator == nullptr && !e->being_destroyed) animator = scene.AddComponent<Animator>(e);
    if (animator == nullptr) return figure;
    if (!animator->use_state_table(look.state_table) && animator->state_table) animator->state_table->set_state_animation(0, "idle");
    // Set before a state is chosen below, since "_DEFAULT" stands for this facing.
    animator->default_state = look.facing;
    animator->start();
    alias_class_animations(*animator, cat.class_name);
    if (look.animation.empty())
        animator->set_state(0, "_DEFAULT");
    else
        animator->set_state_with_animation(0, look.animation, "_DEFAULT");
    if (look.random_start_frame) {
        // The state is shown now, not at the next update: that would put a new inner clip, at its
        // first frame, in place of the one started here.
        animator->commit_state();
        swf::MovieClip* ani = animator->get_ani_clip();
        // A stopped or empty inner clip is left alone. The draw comes from the visual stream, so
        // it does not shift the thread_random draws.
        if (ani != nullptr && ani->playing() && ani->frameCount() > 0)
            ani->gotoAndPlay(random_index(ani->frameCount(), thread_visual_random));
    }
    return figure;
}

}  // namespace

CutsceneFigureList make_cutscene_figures(Scene& scene, const std::vector<const cats::CatData*>& party,
                                         const CutsceneFigureLook& look) {
    CutsceneFigureList figures;
    if (party.empty()) return figures;
    // A renderer of a clip the art lacks would stop the game over a demo or mod without cats.
    Shell* shell = scene.director != nullptr ? scene.director->context.shell : nullptr;
    if (shell == nullptr || !shell->has_symbol(kFigureClip)) {
        Logger::warning("the art has no clip \"CatTest\": the cutscene shows no cats", "CutsceneFigures");
        return figures;
    }
    // A null cat still takes a slot: a party of A, null, B gives B at index 2, which is what
    // "cat2" looks up.
    for (const cats::CatData* cat : party)
        figures.emplace_back(cat != nullptr && !scene.shutting_down ? make_figure(scene, *cat, look) : nullptr);
    return figures;
}

Renderer* figure_at(const CutsceneFigureList& figures, size_t index) {
    return index < figures.size() ? figures[index].get() : nullptr;
}

cats::CatParts* figure_parts(const CutsceneFigureList& figures, size_t index) {
    Renderer* figure = figure_at(figures, index);
    return figure != nullptr ? figure->GetComponent<cats::CatParts>() : nullptr;
}

Animator* figure_animator(const CutsceneFigureList& figures, size_t index) {
    Renderer* figure = figure_at(figures, index);
    return figure != nullptr ? figure->GetComponent<Animator>() : nullptr;
}

void show_figure_in_place(swf::MovieClip* place, const CutsceneFigureList& figures) {
    if (place == nullptr) return;
    int32_t index = -1;
    // Only the exact names "cat0" to "cat3" match; "cat4" or "cat01" leaves index at -1.
    for (int32_t i = 0; i < 4; ++i)
        if (std::string_view(place->name) == "cat" + std::to_string(i)) index = i;
    Renderer* figure = index >= 0 ? figure_at(figures, size_t(index)) : nullptr;
    swf::DisplayObject* art = figure != nullptr ? figure->display : nullptr;
    // The art drawn in the place is there for its authors.
    place->removeAllChildren();
    // The place is already emptied here, so one without a figure shows nothing rather than its
    // authors' art.
    if (art == nullptr) return;
    cats::CatParts* parts = figure->GetComponent<cats::CatParts>();
    const swf::Matrix3x2& m = place->matrix;
    // A negative determinant means that the place mirrors its content: a = -1, d = 1 and b = c = 0
    // give -1.
    if (parts != nullptr && m.a * m.d - m.b * m.c < 0.0f) parts->flip = true;
    auto* reference = new swf::ReferenceRenderer();
    reference->setTarget(art);
    // The size goes on the reference's matrix, so the figure's own art keeps its scale. Without
    // parts or a cat it is 1.
    const float scale = parts != nullptr && parts->cat != nullptr ? static_cast<float>(parts->cat->GetSizeScale(false)) : 1.0f;
    reference->matrix.a = scale;
    reference->matrix.d = scale;
    // The cat keeps its colours inside the cutscene's clip.
    auto* container = dynamic_cast<swf::DisplayObjectContainer*>(art);
    // The art's own override wins over the renderer's material.
    place->material_override = container != nullptr && container->material_override != nullptr ? container->material_override
                                                                                               : figure->material;
    place->addChild(reference, true);
}

void show_tileset_frame(Director* director, swf::MovieClip* background) {
    if (director == nullptr || background == nullptr) return;
    const std::string tileset = content::current_tileset(director->context);
    background->gotoAndStopLabel(content::tileset_content().entry(tileset, "event_piece_frame", "alley"));
}

void destroy_cutscene_figures(CutsceneFigureList& figures) {
    // Figures already gone are skipped, and the cleared list makes a second call do nothing.
    for (const PooledHandle<Renderer>& figure : figures)
        if (Renderer* r = figure.get()) r->destroy_entity();
    figures.clear();
}

}  // namespace brennic::menus
