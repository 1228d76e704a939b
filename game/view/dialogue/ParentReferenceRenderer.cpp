#include "game/view/dialogue/ParentReferenceRenderer.h"

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Scene.h"

namespace brennic::dialogue {

void ReplaceWithParentReferenceRenderer::init(swf::MovieClip* asking, std::string target_path, std::string child) {
    clip = PooledHandle<swf::MovieClip>(asking);
    path = std::move(target_path);
    child_name = std::move(child);
}

void ReplaceWithParentReferenceRenderer::prerender() {
    swf::MovieClip* own = clip.get();
    if (own == nullptr) {
        if (Scene* s = owning_scene()) s->destroy_component(this, true);
        return;
    }
    if (target.get() == nullptr) {
        const swf::DisplayObjectContainer* parent = own->parent;
        target = PooledHandle<swf::DisplayObject>(parent != nullptr ? parent->getChildByPath(path) : nullptr);
    }
    if (reference.get() == nullptr) {
        swf::DisplayObject* replaced = own->findChild(child_name);
        auto* made = new swf::ReferenceRenderer();
        made->setTarget(target.get());
        made->draw_with_target_placement = true;
        reference = PooledHandle<swf::ReferenceRenderer>(made);
        if (replaced != nullptr && replaced->parent != nullptr) {
            replaced->parent->replaceChild(replaced, made);
            // The clip's display list owns it from here and releases it with the frame that drops it.
            made->display_flags = static_cast<uint8_t>(made->display_flags & ~swf::kNotOwned);
        } else {
            // Nowhere to stand: nothing would ever release it.
            swf::DisplayObject::release(made);
            reference = PooledHandle<swf::ReferenceRenderer>();
            return;
        }
    }
    reference.get()->setTarget(target.get());
}

}  // namespace brennic::dialogue
