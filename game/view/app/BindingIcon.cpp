/*
 * Makes movie clips show the input bound to an action, the clip's own name being the action. A
 * script call registers a clip with the BindingIcon of the entity that renders it, adding that
 * component on first use. Its prerender then drops dead clips, asks QuilControls for each action's
 * text and picks a gamepad, mouse, text or empty frame. Frame scripts can remove clips during a
 * frame change, so clips are held by handles and tested again before further use.
 */
#include "game/view/app/BindingIcon.h"

#include <algorithm>
#include <string>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/view/app/QuilControls.h"
#include "util/text/StringsDatabase.h"

namespace brennic::app {
namespace {

// The glyph number after "<sheet>:" up to the next "]"; 0 when anything else is there.
int32_t glyph_number(const std::string& u, const std::string& sheet) {
    const size_t at = u.find(sheet + ":");
    if (at == std::string::npos)
        return 0;
    const size_t start = at + sheet.size() + 1;
    const size_t end = u.find(']', start);
    // With the sheet "MouseButton", "MouseButton:12]" gives 12. An empty number is refused here
    // because the digit test below would pass it, and the limit of nine digits keeps the value
    // within int32_t, so stoi cannot overflow.
    if (end == std::string::npos || end == start || end - start > 9)
        return 0;
    const std::string digits = u.substr(start, end - start);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoi(digits);
}

void show_glyph(swf::MovieClip& clip, const char* label, int32_t n) {
    const swf::DisplayObjectHandle alive(&clip);
    clip.gotoAndStopLabel(label);
    // A frame script of the new frame may have removed the clip.
    if (!alive.valid())
        return;
    swf::DisplayObject* child = clip.first_child();
    // The kind is tested first because the static_cast below checks nothing itself.
    if (!child || child->kind() != 2)
        return;
    auto* sheet = static_cast<swf::MovieClip*>(child);
    const swf::DisplayObjectHandle sheet_alive(sheet);
    // Glyph numbers start at 1 and frames at 0, so glyph 3 is on frame 2.
    sheet->gotoFrame(n - 1);
    if (sheet_alive.valid())
        sheet->setPlaying(false);
}

}  // namespace

void BindingIcon::show_control_binding(swf::MovieClip* clip) {
    if (!clip)
        return;
    // The clip's own renderer comes first, then one found through its parent; with neither there
    // is no entity to hold the icon.
    Renderer* r = clip->renderer ? clip->renderer : clip->parent ? clip->parent->findRenderer() : nullptr;
    if (!r || !r->entity || r->entity->being_destroyed)
        return;
    BindingIcon* icon = r->entity->GetComponent<BindingIcon>();
    if (!icon) {
        if (r->entity->scene->shutting_down)
            return;
        icon = r->entity->scene->AddComponent<BindingIcon>(r->entity);
        if (!icon)
            return;
    }
    const swf::DisplayObjectHandle handle(clip);
    // A script may register the same clip repeatedly, so it is kept once. The generation is
    // compared too, since a new clip may sit at the address of one that has gone.
    for (const swf::DisplayObjectHandle& h : icon->clips)
        if (h.pointer == handle.pointer && h.generation == handle.generation)
            return;
    icon->clips.push_back(handle);
}

void BindingIcon::register_script_bindings() {
    swf::ScriptBindings::global().bind_function("ShowControlBinding",
                                                [](swf::MovieClip* clip) { show_control_binding(clip); });
}

void BindingIcon::prerender() {
    std::erase_if(clips, [](const swf::DisplayObjectHandle& h) { return !h.valid(); });
    QuilControls* controls = FindSceneComponent<QuilControls>();
    // Copied: a label's frame script may register more clips while this walks.
    const std::vector<swf::DisplayObjectHandle> now = clips;
    for (const swf::DisplayObjectHandle& h : now) {
        auto* clip = static_cast<swf::MovieClip*>(h.get());
        if (!clip)
            continue;
        const std::u16string text = controls ? controls->action_text(clip->name) : u"???";
        const std::string u = wide_to_utf8(text);
        // The gamepad is looked for first, so a text that names both kinds of button shows the
        // gamepad glyph.
        if (u.find("GamepadButton") != std::string::npos) {
            show_glyph(*clip, "gamepad", glyph_number(u, "GamepadButton"));
        } else if (u.find("MouseButton") != std::string::npos) {
            show_glyph(*clip, "mouse", glyph_number(u, "MouseButton"));
        } else if (!text.empty()) {
            const swf::DisplayObjectHandle alive(clip);
            clip->gotoAndStopLabel("fallback");
            if (!alive.valid())
                continue;
            swf::DisplayObject* box = clip->getChildByPath("box");
            // The cast gives null for a missing child as well as for one that is no text box, and
            // the text is then not set.
            if (auto* field = dynamic_cast<swf::DynamicTextBox*>(box))
                field->set_text(text, false, true);
        } else {
            // Reached when the action's text is empty.
            clip->gotoAndStopLabel("none");
        }
    }
}

}  // namespace brennic::app
