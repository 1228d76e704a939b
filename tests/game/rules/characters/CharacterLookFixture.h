// A character look that records what the rules ask of the view: states, one-shot animations,
// aliases, the shadow's label, popups and the cat voice, and answers with settable clip contents;
// and a view that plays turn animations.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterView.h"

using namespace brennic::characters;
using namespace brennic::items;

namespace brennic::test {

class RecordingLook : public CharacterLook {
public:
    // The animations the clip has (the name as asked, facing suffix included).
    std::set<std::string> animations;
    std::vector<std::string> labels;
    bool busy = false;
    // -1: answer the rules' own state.
    int32_t animator_state = -1;
    std::vector<std::string> played;
    std::function<void()> pending_done;
    std::string shadow;
    std::vector<std::string> alias_calls;
    std::vector<std::string> spawn_ins;
    int animator_starts = 0;
    std::vector<std::string> voices;
    bool singing = false;
    double block = 0.0;
    bool tutorial = false;

    int32_t current_state(const Character& c) const override {
        return animator_state >= 0 ? animator_state : CharacterLook::current_state(c);
    }
    bool has_animation(const Character& c, const std::string& name) const override {
        return animations.count(name + c.facing_suffix) > 0;
    }
    bool one_shot_busy(const Character&) const override { return busy; }
    bool play_once(Character& c, const std::string& name, std::function<void()> done) override {
        if (!animations.count(name + c.facing_suffix)) return CharacterLook::play_once(c, name, std::move(done));
        played.push_back(name);
        pending_done = std::move(done);
        return true;
    }
    std::vector<std::string> clip_labels(const Character&) const override { return labels; }
    void start_animator(Character&) override { ++animator_starts; }
    void play_spawn_in(Character&, const std::string& name, bool) override { spawn_ins.push_back(name); }
    void alias_changed(Character&, const std::string& name, const std::string& target) override {
        alias_calls.push_back(name + "=" + target);
    }
    void set_shadow_label(Character&, const std::string& label) override { shadow = label; }
    void play_voice(Component&, const std::string& mood, bool, double, double) override { voices.push_back(mood); }
    void set_singing(Component&, bool on) override { singing = on; }
    double sing_block_timer(const Component&) const override { return block; }
    bool tutorial_dialogue_playing(const Component&) const override { return tutorial; }
};

// Turn animations a view may play: the ones it has, while it is not busy with another. A turn
// keeps its end until the test finishes it.
class TurningView : public CharacterView {
public:
    bool busy = false;
    bool has_turns = true;
    std::vector<std::string> played;
    std::function<void()> pending;
    bool play(Character&, const std::string& name, std::function<void()> on_end) override {
        if (!has_turns) return false;
        played.push_back(name);
        pending = std::move(on_end);
        return true;
    }
    bool animating(const Character&) const override { return busy || pending != nullptr; }
    void finish() { std::exchange(pending, nullptr)(); }
};

}  // namespace brennic::test
