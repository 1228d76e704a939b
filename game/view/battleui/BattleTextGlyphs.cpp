#include <set>
#include <string>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/view/battleui/BattleHud.h"
#include "util/ruk/RukObject.h"

namespace brennic::battleui {

namespace {

// Printable ASCII: what the numbers, names and words of the battle are written with.
std::u16string battle_characters() {
    std::u16string out;
    for (char16_t c = 0x20; c < 0x7F; ++c) out.push_back(c);
    return out;
}

// A throw-away copy of the clip, standing as the game shows it, lends its text box's font.
void prepare_clip_text(Shell& shell, const std::string& clip_name, const std::string& box_name, bool outlined,
                       const std::u16string& codes) {
    if (!shell.has_symbol(clip_name)) return;
    swf::DisplayObject* copy = shell.instantiate(clip_name);
    if (copy == nullptr) return;
    copy->onParentFrame();
    if (auto* clip = dynamic_cast<swf::MovieClip*>(copy)) clip->gotoAndStop(1);
    auto* container = dynamic_cast<swf::DisplayObjectContainer*>(copy);
    if (auto* box = container ? dynamic_cast<swf::DynamicTextBox*>(container->findChild(box_name)) : nullptr) {
        box->outline = box->outline || outlined;
        box->prepare_glyphs(codes);
    }
    swf::DisplayObject::release(copy);
}

}  // namespace

void PrepareBattleTextGlyphs(Director& director, Renderer* panel) {
    const std::u16string codes = battle_characters();
    if (Shell* shell = director.context.shell) {
        // The floating numbers are always outlined (the view sets it as it shows them).
        std::set<std::string> number_clips{characters::DamageNumberStyle().movieclip};
        for (const RukObject& style : characters::damage_text_styles(director))
            if (style.type == RukObject::Type::Object && style.contains("movieclip"))
                number_clips.insert(style.child("movieclip").get_string_or(""));
        for (const std::string& clip : number_clips)
            if (!clip.empty()) prepare_clip_text(*shell, clip, "box", true, codes);
        prepare_clip_text(*shell, "AbilityNamePopup", "name", false, codes);
    }
    if (panel == nullptr) return;
    for (const char* path : {"name", "hp", "mana", "coins", "portrait_box.shield", "portrait_box.holyshieldicn.box"})
        if (auto* box = dynamic_cast<swf::DynamicTextBox*>(panel->get_child_by_path(path))) box->prepare_glyphs(codes);
}

}  // namespace brennic::battleui
