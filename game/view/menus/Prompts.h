// The game's two modal boxes, each in a scene of its own that it makes and tears down:
// - YesNoPrompt asks a question with yes and no (or shows a message with one OK button) over
//   everything but the transition layer, the tooltip and the shared scene, which it pauses
//   until it closes.
// - UnlockMessage announces an unlock on a paper popup over the scene that opened it, which
//   waits until the player dismisses it.
// Both keep the pause menu shut, and both leave their closing to the art: the choice plays the
// box's clip on, and the clip's last frame calls back to end the box, so the answer runs after
// the closing animation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/menus/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Director;
class MenuPanel;
class Scene;
}  // namespace brennic

namespace brennic::menus {

// A key, or a text of keys in braces ("{KEY_1}\n{KEY_2}"), each replaced by its localised text
// (a braced name that is no key is left for the replacements); then the global replacements.
std::u16string text_of_keys(const std::string& text);

class YesNoPrompt : public DeriveComponentWithBoilerplate<YesNoPrompt, Component, 2223> {
public:
    // The scene's priority: above the pause menu, below the tooltip and the transition layer.
    static constexpr double kScenePriority = 999991.0;

    // `own_scene` is the scene the prompt opened in (its own). The text is a key, or a text of keys
    // in braces ("{KEY_1}\n{KEY_2}"), each replaced by its own text, then the replacements.
    void init(Scene* own_scene, const std::string& text, std::function<void()> yes, std::function<void()> no, bool ok_mode);
    void update() override;
    // Torn down unanswered (its scene destroyed with others): what it paused goes on.
    void end() override;
    // A yes or no click, or cancel: ignored while the box's clip plays (opening or closing).
    void choose(bool yes);
    // The clip's "close": the scenes paused are let go, and the choice's callback runs.
    void close();

    // True while a choice can be made: the clip has stopped after its opening.
    bool waiting() const;

    MenuPanel* panel = nullptr;
    std::vector<Scene*> paused_scenes;
    std::function<void()> on_yes, on_no, chosen;
    bool ok_mode = false;
    bool closed = false;

private:
    void release_paused_scenes();
};

// A question whose yes and no each run their callback (either may be empty) once the box has
// closed. No prompt is made when its new scene shuts down at once.
void ShowYesNoPrompt(Director& director, const std::string& key, std::function<void()> yes, std::function<void()> no);
// A message with one OK button, whose callback runs once the box has closed; cancel closes it
// without calling anything.
void ShowOkPrompt(Director& director, const std::string& key, std::function<void()> on_ok);

class UnlockMessage : public DeriveComponentWithBoilerplate<UnlockMessage, Component, 2147> {
public:
    // The popup over `parent` (the scene whose update opened it when null); the shared scene is
    // never paused under it. The text key's "{item}" is the unlocked item's name, for this text
    // alone; `frame` is the shell's frame label.
    static UnlockMessage* Show(Director& director, const std::string& text, const std::string& frame, const std::string& item,
                               Scene* parent = nullptr);

    void init(Scene* parent, const std::string& text, const std::string& frame, const std::string& item);
    void update() override;
    // Torn down undismissed: the parent goes on.
    void end() override;
    // The clip's "complete_popup": the parent goes on.
    void complete();

    Scene* parent = nullptr;
    // The parent's name, to find it again: it may go while the popup is up.
    std::string parent_name;
    MenuPanel* panel = nullptr;
    bool input_enabled = false;
    // The player has let it go (cancel at any time, select once the art allows it).
    bool dismissed = false;
    bool flying_away = false;
    bool completed = false;

private:
    void release_parent();
};

}  // namespace brennic::menus
