// Persistent random frames and persistent clip instances.
#include "engine/CoreComponents/PersistentParts.h"

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Renderer.h"
#include "util/memory/ComponentHandle.h"
#include "util/core/Random.h"

namespace brennic {

namespace {

// The renderer that draws the clip: its own link, else the nearest one above it.
Renderer* renderer_of(swf::MovieClip* clip) {
    if (clip == nullptr)
        return nullptr;
    if (clip->renderer != nullptr)
        return clip->renderer;
    return clip->parent != nullptr ? clip->parent->findRenderer() : nullptr;
}

// The component is created on the first request, so scripts need no set-up. Null comes back when
// no renderer is found or the renderer has no entity, and the global bindings then do nothing.
template <class T> T* component_of_renderer(swf::MovieClip* clip) {
    Renderer* r = renderer_of(clip);
    if (r == nullptr || r->entity == nullptr)
        return nullptr;
    if (T* found = r->entity->GetComponent<T>())
        return found;
    return r->entity->AddComponent<T>();
}

void set_random_frame(swf::MovieClip* clip, int32_t frame) {
    // The jump may end the clip's life, so the handle is taken before it and checked before the
    // clip is touched again.
    const PooledHandle<swf::MovieClip> alive(clip);
    clip->gotoFrame(frame);
    if (alive.valid())
        clip->setPlaying(false);
}

// Presentation, not rules: the visual stream, so that a drawn and a headless run stay in step.
int32_t draw_frame(int32_t count) { return count > 0 ? random_index(count, thread_visual_random) : 0; }

} // namespace

void PersistentRandomizedParts::init() {
    Renderer* r = entity != nullptr ? entity->GetComponent<Renderer>() : nullptr;
    if (r == nullptr) {
        destroy_entity();
        return;
    }
    swf::DisplayObjectContainer* container = r->get_container();
    // A display that is no container has nowhere to put bindings; the component stays but binds
    // nothing here.
    if (container == nullptr)
        return;
    // The display may outlive this component: the bindings check it first.
    const PooledHandle<PersistentRandomizedParts> self(this);
    swf::ScriptBindings& b = container->ensureBindings();
    b.bind_function("SetPersistentRandomFrame", [self](swf::MovieClip* clip) {
        if (PersistentRandomizedParts* parts = self.get())
            set_random_frame(clip, parts->get_frame(clip));
    });
    b.bind_function("SetPersistentRandomFrame", [self](swf::MovieClip* clip, std::string name) {
        if (PersistentRandomizedParts* parts = self.get())
            set_random_frame(clip, parts->get_frame_by_name(clip, name));
    });
}

// A clip is recognised by its name and occurrence, or by its definition and occurrence when it has
// no name. The first request draws a frame and stores it; a rebuilt clip that gets the same key
// finds that entry again.
int32_t PersistentRandomizedParts::get_frame(swf::MovieClip* clip) {
    const swf::Timeline* definition = clip->definition();
    const std::string key_name = clip->name;
    int32_t index = 0;
    // The clip's occurrence in its root's tree, depth first, the clip itself counted. A stop
    // inside a nested container ends only that container's loop, so nothing after the clip
    // counts once it is reached, however deep it lies.
    bool reached = false;
    const auto visit = [&](swf::DisplayObject* o) {
        if (reached) return swf::IterateChildrenNext::Stop;
        // An object counts once if it shares the definition or the non-empty name. With two
        // unnamed clips of one definition under a root of another, the first gets index 1 and the
        // second 2.
        if (o->kind() == 2 && static_cast<swf::MovieClip*>(o)->definition() == definition)
            ++index;
        else if (!key_name.empty() && key_name == o->name)
            ++index;
        reached = o == clip;
        return reached ? swf::IterateChildrenNext::Stop : swf::IterateChildrenNext::Continue;
    };
    swf::DisplayObject* root = clip->root();
    if (root == nullptr)
        root = clip;
    // The root is visited by hand before its children. When the clip is its own root the walk ends
    // here with index 1.
    if (visit(root) != swf::IterateChildrenNext::Stop)
        root->iterateChildren(visit, false);
    for (const Entry& e : entries) {
        // For a named clip the definition is not compared, so another symbol under the same name
        // and occurrence keeps the stored frame.
        const bool same = key_name.empty() ? e.name.empty() && e.definition == definition : e.name == key_name;
        if (same && e.index == index)
            return e.frame;
    }
    const int32_t frame = draw_frame(definition != nullptr ? static_cast<int32_t>(definition->frames.size()) : 0);
    entries.push_back({definition, key_name, index, frame});
    return frame;
}

// Here the script's name alone is the key: clips that pass the same name share one frame wherever
// they stand. The clip matters just for the first draw, which uses its frame count.
int32_t PersistentRandomizedParts::get_frame_by_name(swf::MovieClip* clip, const std::string& name) {
    // Index -1 with a null definition keeps these entries apart from those of get_frame, whose
    // index starts at 0 and only grows.
    for (const Entry& e : entries)
        if (e.index == -1 && e.definition == nullptr && e.name == name)
            return e.frame;
    const int32_t frame = draw_frame(clip->frameCount());
    entries.push_back({nullptr, name, -1, frame});
    return frame;
}

void PersistentRandomizedParts::register_script_bindings() {
    swf::ScriptBindings& g = swf::ScriptBindings::global();
    g.bind_function("SetPersistentRandomFrame", [](swf::MovieClip* clip) {
        if (auto* parts = component_of_renderer<PersistentRandomizedParts>(clip))
            set_random_frame(clip, parts->get_frame(clip));
    });
    g.bind_function("SetPersistentRandomFrame", [](swf::MovieClip* clip, std::string name) {
        if (auto* parts = component_of_renderer<PersistentRandomizedParts>(clip))
            set_random_frame(clip, parts->get_frame_by_name(clip, name));
    });
    g.bind_function("SetPersistentMovieclip", [](swf::MovieClip* clip) {
        if (auto* clips = component_of_renderer<PersistentMovieClips>(clip))
            clips->set_persistent(clip);
    });
}

// ---- PersistentMovieClips ----

void PersistentMovieClips::set_persistent(swf::MovieClip* clip) {
    // Dead handles must go first, because the search below dereferences each entry's clip without
    // a check.
    std::erase_if(entries, [](const Entry& e) { return !e.clip.valid(); });
    const std::string key_name = clip->name;
    Entry* found = nullptr;
    for (Entry& e : entries) {
        // Just a detached clip can be taken back. If two clips with the same symbol and name are
        // both on display, the second finds no match and gets an entry of its own.
        if (e.definition == clip->definition() && e.name == key_name && e.clip.get()->parent == nullptr) {
            found = &e;
            break;
        }
    }
    if (found == nullptr) {
        // First sight of this clip: it stays where it is, and the flag marks it to outlive its
        // removal from the parent.
        clip->display_flags |= swf::kNeverReleased;
        entries.push_back({clip->definition(), key_name, swf::DisplayObjectHandle(clip)});
        return;
    }
    swf::DisplayObject* kept = found->clip.get();
    // Without a parent there is no place to hand over, and a clip cannot replace itself.
    if (clip->parent == nullptr || kept == clip)
        return;
    // The caller is still working with this clip, so its release is put off until update() or
    // end().
    pending_releases.emplace_back(clip);
    // Ownership changes along with the place: the fresh clip is marked as not owned before it is
    // swapped out, and the kept one loses that mark once it is in.
    clip->display_flags |= swf::kNotOwned;
    clip->parent->replaceChild(clip, kept);
    kept->display_flags |= swf::kNeverReleased;
    kept->display_flags &= static_cast<uint8_t>(~swf::kNotOwned);
}

// Replaced clips are released first, then remembered clips that have no parent at this moment. A
// detached clip can therefore be reclaimed only until the next update; after that its entry is
// gone and a fresh instance starts a new one.
void PersistentMovieClips::update() {
    for (const swf::DisplayObjectHandle& h : pending_releases)
        if (swf::DisplayObject* o = h.get())
            swf::DisplayObject::release(o);
    pending_releases.clear();
    std::erase_if(entries, [](const Entry& e) {
        swf::DisplayObject* o = e.clip.get();
        if (o == nullptr)
            return true;
        if (o->parent != nullptr)
            return false;
        swf::DisplayObject::release(o);
        return true;
    });
}

void PersistentMovieClips::end() {
    for (const swf::DisplayObjectHandle& h : pending_releases)
        if (swf::DisplayObject* o = h.get())
            swf::DisplayObject::release(o);
    pending_releases.clear();
    // At the end the remembered clips are released whether or not they still have a parent;
    // handles that have died are skipped.
    for (const Entry& e : entries)
        if (swf::DisplayObject* o = e.clip.get())
            swf::DisplayObject::release(o);
    entries.clear();
}

} // namespace brennic
