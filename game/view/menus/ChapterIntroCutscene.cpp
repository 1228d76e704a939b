/*
 * Fills the chapter card's clip from the coming map's data and keeps the pointer hidden until the
 * next screen shows. init reads the map once, hands the clip a function to call for its
 * background, and sets the area's name. CutsceneMouseHider then works alone, asking again on every
 * update.
 */
#include "game/view/menus/ChapterIntroCutscene.h"

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/content/Tilesets.h"
#include "game/view/app/QuilControls.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::menus {

std::string tileset_frame_label(const std::string& tileset) {
    return content::tileset_content().entry(tileset, "event_piece_frame", "alley");
}

void ChapterIntroCutscene::init(std::string map_path) {
    // A map without a resource reads as the shared null object, so the card falls back to the
    // tileset "alley" and an empty area name.
    const auto resource = get_ruk_or_leave_out(map_path, "content");
    const RukObject& map = resource ? resource->object : RukObject::shared_null;
    GetOrAddComponent<CutsceneMouseHider>();
    Renderer* r = entity != nullptr ? entity->GetComponent<Renderer>() : nullptr;
    if (r == nullptr) return;
    auto* clip = dynamic_cast<swf::MovieClip*>(r->display);
    if (clip == nullptr) return;
    // The new map's own tileset, not the one of the map being left: the card belongs to what comes.
    const std::string tileset = map.child("tileset").get_string_or("alley");
    // The tileset is captured by value because the clip may call this after init has returned. It
    // is bound before the first frame is entered, whose script may already call it.
    clip->ensureBindings().bind_function("SetTilesetFrame", [tileset](swf::MovieClip* background) {
        if (background != nullptr) background->gotoAndStopLabel(tileset_frame_label(tileset));
    });
    // A negative frame means none has been entered yet; entering frame 0 places the children,
    // among which "areaname" is then looked up.
    if (clip->current_frame < 0) clip->gotoFrame(0);
    if (swf::DisplayObject* box = r->find_child("areaname"))
        set_display_text(box, strings_database().get_text(map.child("area_name").get_string_or("")), false, true);
}

void CutsceneMouseHider::update() {
    if (entity == nullptr) return;
    // From the switch point on the next screen shows, and its pointer with it.
    if (auto* transition = entity->GetComponent<Transition>(); transition != nullptr && transition->reached) return;
    if (auto* controls = FindSceneComponent<app::QuilControls>()) controls->hide_cursor_request = true;
}

}  // namespace brennic::menus
