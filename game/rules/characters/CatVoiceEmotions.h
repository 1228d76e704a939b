// When a cat speaks and sings of its own accord: a meow that follows its mood (Normal, Happy,
// Sad) now and then, and, while it is happy and faces the player, spells of singing along with
// the music. It decides only; the cat's art plays the voice and switches its singing through the
// character look. It sits on the entity of every player cat in battle and of every house cat, and
// looks its links up when it is added, so the cat art and the character (or house cat) must be on
// the entity first. It only ever makes sounds, so after its creation it draws from the visual
// stream: a cat that speaks when drawn must not change the turns of the battle it speaks in.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/characters/Uses.h"

namespace brennic::characters {

class Character;

class CombatCatVoice_Emotions : public DeriveComponentWithBoilerplate<CombatCatVoice_Emotions, Component, 543> {
public:
    enum Emotion : int32_t { Normal = 0, Happy = 1, Sad = 2 };

    struct Mood {
        std::string_view name;
        double voice_low, voice_high;
        // Drawn when the mood is entered; below 0 keeps the running voice timer.
        double enter_low, enter_high;
    };
    static constexpr Mood kMoods[] = {
        {"Normal", 30.0, 90.0, -1.0, -1.0},
        {"Happy", 20.0, 80.0, -1.0, -1.0},
        {"Sad", 10.0, 40.0, 5.0, 10.0},
    };

    // Draws both timers (voice first) and finds the links.
    void init();
    void late_update() override;
    bool IsFacingFront() const;

    double voice_timer = 0.0;
    double sing_timer = 0.0;
    bool singing_phase = false;
    int32_t emotion = Normal;
    // Links to the other components of the entity, found at creation; none owned. cat_parts is the
    // cat art, house_cat the house's cat (used only without a character).
    Component* cat_parts = nullptr;
    Character* character = nullptr;
    Component* house_cat = nullptr;

private:
    bool holds() const;
    int32_t current_mood() const;
    // The pause before the next singing phase: 20 to 1200 s, tending long.
    static double next_pause();
};

}  // namespace brennic::characters
