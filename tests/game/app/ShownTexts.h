// The texts the window shows that no player should see: a text key shown as it stands (one the
// tables hold, or a word of capitals and underscores as keys are written), markup or a placeholder
// left unparsed, and the stand-in of a missing text. The program tests look for them on every
// screen they pass.
#pragma once

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::program_test {

// Why a shown text is not a player's text; empty when it is one. `parsed`: the box reads its
// text's markup (square-bracket tags) as it draws it.
inline std::string raw_because(const std::u16string& wide, bool parsed) {
    const std::string text = wide_to_utf8(wide);
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const std::string trimmed = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    static const std::regex key_form("[A-Z][A-Z0-9]*(_[A-Z0-9]+)+");
    static const std::regex markup("\\[/?[a-z_]+(:[^\\]]*)?\\]");
    static const std::regex placeholder("\\{[A-Za-z_][A-Za-z0-9_]*\\}");
    if (strings_database().has_key(trimmed)) return "a text key";
    if (std::regex_match(trimmed, key_form)) return "written as a text key";
    if (trimmed.find("MISSING") != std::string::npos) return "a missing text's stand-in";
    if (!parsed && std::regex_search(trimmed, markup)) return "unparsed markup";
    if (std::regex_search(trimmed, placeholder)) return "an unreplaced placeholder";
    return {};
}

inline void collect_shown_texts(swf::DisplayObject* o, std::vector<const swf::DynamicTextBox*>& out) {
    if (o == nullptr || !o->drawn()) return;
    if (auto* box = dynamic_cast<swf::DynamicTextBox*>(o)) out.push_back(box);
    if (auto* c = dynamic_cast<swf::DisplayObjectContainer*>(o))
        for (uint32_t i = 0; i < c->children.size(); ++i) collect_shown_texts(c->children[i], out);
}

// Each raw text on the drawn renderers of the live scenes, as "scene: "text" (why)". The
// developers' overlays show keys on purpose and are left out.
inline std::vector<std::string> raw_texts_shown(Director& d) {
    std::vector<std::string> found;
    for (Scene* scene : d.scenes) {
        if (scene == nullptr || scene->destroy_requested || scene->inactive || scene->render_hidden) continue;
        if (scene->name.find("Debug") != std::string::npos || scene->name.find("Console") != std::string::npos) continue;
        ComponentTypeList* list = scene->type_list(Renderer::kTypeId);
        if (list == nullptr) continue;
        ++list->refcount;
        ComponentListRef<Renderer> renderers(list);
        for (uint32_t i = 0; i < renderers.size(); ++i) {
            Renderer* r = renderers[i];
            if (r == nullptr || !r->visible || r->alpha <= 0.0) continue;
            std::vector<const swf::DynamicTextBox*> boxes;
            collect_shown_texts(r->display, boxes);
            for (const swf::DynamicTextBox* box : boxes)
                if (std::string why = raw_because(box->text, box->markup); !why.empty())
                    found.push_back(scene->name + ": \"" + wide_to_utf8(box->text) + "\" (" + why + ")");
        }
    }
    return found;
}

// "ok" when the screen shows no raw text, else the texts found.
inline std::string no_raw_texts(Director& d) {
    const std::vector<std::string> found = raw_texts_shown(d);
    if (found.empty()) return "ok";
    std::string all;
    for (const std::string& f : found) all += (all.empty() ? "" : "; ") + f;
    return all;
}

}  // namespace brennic::program_test
