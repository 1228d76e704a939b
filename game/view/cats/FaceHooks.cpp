/*
 * Lets the scripts of a character's clip add components to the entity that draws it.
 * FaceHooks::init binds the script names; a call then adds a Face, which records a name and a
 * number, or a RandomizedPart, which holds a child clip on one frame each time it is prepared for
 * rendering. Names already present on the entity are skipped, so a script that runs again on every
 * loop of its clip adds nothing twice.
 */
#include "game/view/cats/FaceHooks.h"

#include <cmath>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/CoreComponents/Renderer.h"
#include "util/core/Random.h"

namespace brennic::cats {

// Binds to the display the renderer holds at this moment, so the renderer and its clip must be
// there first. The functions capture this component, which therefore has to outlive the script
// calls.
void FaceHooks::init() {
    Renderer* r = GetComponent<Renderer>();
    auto* holder = r != nullptr ? dynamic_cast<swf::DisplayObjectContainer*>(r->display) : nullptr;
    if (holder == nullptr) return;
    swf::ScriptBindings& b = holder->ensureBindings();
    // The number arrives as a script number and is cut to a whole number as arguments are.
    b.bind_function("AddFace", [this](std::string name, int32_t value) { AddFace(name, value); });
    b.bind_function("AddRandomPart", [this](std::string name, bool forget) { AddRandomPart(name, forget); });
    b.bind_function("SetControllerDisplay", [this](swf::MovieClip*) { SetControllerDisplay(); });
}

// The first value recorded for a name stays: after "angry" with 2, a call for "angry" with 5
// changes nothing.
void FaceHooks::AddFace(const std::string& name, double value) {
    for (Face* f : entity->GetComponents<Face>())
        if (f->face_name == name) return;
    if (!entity->being_destroyed) AddComponent<Face>(name, value);
}

void FaceHooks::AddRandomPart(const std::string& name, bool forget_when_missing) {
    for (RandomizedPart* p : entity->GetComponents<RandomizedPart>())
        if (p->part_name == name) return;
    if (!entity->being_destroyed) AddComponent<RandomizedPart>(name, forget_when_missing);
}

void Face::init(std::string name, double value) {
    renderer = GetComponent<Renderer>();
    face_name = std::move(name);
    face_value = value;
}

void RandomizedPart::init(std::string name, bool forget) {
    renderer = GetComponent<Renderer>();
    part_name = std::move(name);
    deep_search = !part_name.empty() && part_name[0] == '*';
    // Drops the star and the one character after it, so "*.eye" searches for "eye". The min keeps
    // a lone "*" from asking for a substring past the end, which would throw; it gives an empty
    // path.
    clip_path = deep_search ? part_name.substr(std::min<size_t>(2, part_name.size())) : part_name;
    forget_when_missing = forget;
}

void RandomizedPart::prerender() {
    auto* holder = renderer != nullptr ? dynamic_cast<swf::DisplayObjectContainer*>(renderer->display) : nullptr;
    swf::DisplayObject* found = nullptr;
    if (holder != nullptr) found = deep_search ? holder->findChild(clip_path) : holder->getChildByPath(clip_path);
    auto* clip = dynamic_cast<swf::MovieClip*>(found);
    if (clip != nullptr) {
        // Drawn once and then kept. A unit of 0.7 with 4 frames gives frame 2.
        if (chosen_frame == -1)
            chosen_frame = static_cast<int32_t>(std::floor(random_unit(thread_visual_random) * clip->frameCount()));
        // Set on every call, so a child that its parent's timeline has made anew or moved on
        // returns to the same frame.
        clip->gotoFrame(chosen_frame);
        clip->setPlaying(false);
    } else if (forget_when_missing) {
        // With the flag set, a clip that goes away and comes back gets a new random frame; without
        // it the old frame is used again.
        chosen_frame = -1;
    }
}

}  // namespace brennic::cats
