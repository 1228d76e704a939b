// Ownership, the animation step and the play controls of renderers.
#include "engine/CoreComponents/Renderer.h"

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/Startup/ApplicationBase.h"

namespace brennic {

Renderer::~Renderer() {
    if (owns_display && display != nullptr)
        swf::DisplayObject::release(display);
}

void Renderer::set_display_object(swf::DisplayObject* object) {
    if (object == display)
        return;
    if (owns_display && display != nullptr)
        swf::DisplayObject::release(display);
    display = object;
    owns_display = true;
    if (display != nullptr)
        display->renderer = this;
}

double Renderer::update_rate() {
    return ApplicationBase::instance != nullptr ? ApplicationBase::instance->update_rate : 60.0;
}

void Renderer::unlocked_update() {
    if (display == nullptr || skip_animation)
        return;
    const double entity_scale = entity != nullptr ? entity->time_scale : 1.0;
    display->advance(entity_scale * time_scale * director->dt * update_rate());
    if (frame_callback)
        frame_callback();
}

swf::MovieClip* Renderer::get_movieclip() const {
    return display != nullptr && display->kind() == 2 ? static_cast<swf::MovieClip*>(display) : nullptr;
}

swf::DisplayObjectContainer* Renderer::get_container() const {
    return display != nullptr && (display->kind() == 1 || display->kind() == 2)
               ? static_cast<swf::DisplayObjectContainer*>(display)
               : nullptr;
}

void Renderer::play() {
    if (swf::MovieClip* clip = get_movieclip())
        clip->setPlaying(true);
}

void Renderer::stop() {
    if (swf::MovieClip* clip = get_movieclip())
        clip->setPlaying(false);
}

void Renderer::gotoAndStop(int32_t frame) {
    if (swf::MovieClip* clip = get_movieclip())
        clip->gotoAndStop(frame);
}

void Renderer::gotoAndPlayLabel(const std::string& label) {
    if (swf::MovieClip* clip = get_movieclip())
        clip->gotoAndPlayLabel(label);
}

void Renderer::gotoAndStopLabel(const std::string& label) {
    if (swf::MovieClip* clip = get_movieclip())
        clip->gotoAndStopLabel(label);
}

swf::DisplayObject* Renderer::find_child(const std::string& name) {
    if (display != nullptr)
        display->onParentFrame();
    swf::DisplayObjectContainer* container = get_container();
    return container != nullptr ? container->findChild(name) : nullptr;
}

swf::DisplayObject* Renderer::get_child_by_path(const std::string& path) {
    if (display != nullptr)
        display->onParentFrame();
    swf::DisplayObjectContainer* container = get_container();
    return container != nullptr ? container->getChildByPath(path) : nullptr;
}

} // namespace brennic
