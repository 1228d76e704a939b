// Stand-ins for a character's art in the passive tests: a look that says which animations the
// art has, and a view that notes which of a few animations one character plays. Every animation
// is over as soon as it starts, as in a headless run, so the queue goes straight on.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterView.h"

namespace brennic::test {

class ArtLook : public characters::CharacterLook {
public:
    std::set<std::string> clips;
    bool has_animation(const characters::Character&, const std::string& name) const override {
        return clips.count(name) > 0;
    }
};

class PlayedLog : public characters::CharacterView {
public:
    const characters::Character* who = nullptr;
    // The animations worth noting; the rest (a cast's own) are played unnoted.
    std::set<std::string> noted;
    std::vector<std::string> played;
    bool play(characters::Character& c, const std::string& name, std::function<void()>) override {
        if (&c == who && noted.count(name)) played.push_back(name);
        return true;
    }
};

}  // namespace brennic::test
