// The cat's mood, its voice timer and its singing phases.
#include "game/rules/characters/CatVoiceEmotions.h"

#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/Character.h"
#include "util/core/Random.h"

namespace brennic::characters {

namespace {

Component* first_of_class(Entity* e, int32_t type_id) {
    if (!e) return nullptr;
    for (Component* c : e->components)
        if (c && !c->destroyed && c->has_type(type_id)) return c;
    return nullptr;
}

}  // namespace

void Character::PlayVoice(const std::string& voice) {
    if (Component* parts = first_of_class(entity, class_id::CatParts)) {
        character_look(director).play_voice(*parts, voice, false, 1.0, 1.0);
        return;
    }
    // A creature without cat art may still carry a voice of its own among its sound events.
    if (director) director->presentation().play_sound_event("Voice_" + voice, this);
}

void CombatCatVoice_Emotions::init() {
    cat_parts = first_of_class(entity, class_id::CatParts);
    character = entity ? entity->GetComponent<Character>() : nullptr;
    house_cat = first_of_class(entity, class_id::HouseCat);
    // Drawn at creation, which the rules' set-up of a battle cat does drawn or not; every later
    // draw depends on what is drawn and comes from the visual stream. A house cat is made only
    // where the house is shown, and the night draws from the rules stream after it: its timers
    // come from the visual stream too, so that a shown house has the same nights as a headless one.
    Random& stream = character == nullptr && house_cat != nullptr ? thread_visual_random : thread_random;
    voice_timer = random_double(30.0, 90.0, stream);
    sing_timer = random_double(20.0, 1000.0, stream);
}

double CombatCatVoice_Emotions::next_pause() { return 20.0 + 1180.0 * random_luck_roll(1.0, thread_visual_random); }

bool CombatCatVoice_Emotions::IsFacingFront() const {
    if (!character) return true;
    return character->facing_suffix == "F";
}

bool CombatCatVoice_Emotions::holds() const {
    const CharacterLook& look = character_look(director);
    if (look.tutorial_dialogue_playing(*this)) return true;
    if (character)
        return character->get_elements().has(Element::stunned) || character->dead || character->IsAnimationBusy();
    if (!house_cat) return false;
    const CatData* cat = look.house_cat_record(*house_cat);
    return (cat && cat->carried_state.dead) || look.house_cat_asleep(*house_cat);
}

int32_t CombatCatVoice_Emotions::current_mood() const {
    if (character) {
        if (character_look(director).current_state(*character) == kAnimWeak) return Sad;
        return character->health >= character->max_health ? Happy : Normal;
    }
    const CatData* cat = house_cat ? character_look(director).house_cat_record(*house_cat) : nullptr;
    return cat && (cat->flags & cat_flags::kStarving) ? Sad : Happy;
}

void CombatCatVoice_Emotions::late_update() {
    if (!cat_parts) return;
    if (holds()) {
        voice_timer = std::max(voice_timer, 5.0);
        return;
    }
    CharacterLook& look = character_look(director);
    const int32_t previous = emotion;
    emotion = current_mood();
    const double dt = scaled_dt();

    if (singing_phase) {
        sing_timer -= dt;
        look.set_singing(*cat_parts, true);
        if (sing_timer < 0.0 || !IsFacingFront() || look.sing_block_timer(*cat_parts) > 0.0 || emotion != Happy) {
            singing_phase = false;
            sing_timer = next_pause();
        }
        // No voice while a phase runs, nor on the frame it ends.
        return;
    }
    look.set_singing(*cat_parts, false);
    if (emotion == Happy) {
        // The pause counts only while the cat faces front without a break.
        if (!IsFacingFront()) sing_timer = next_pause();
        sing_timer -= dt;
        if (sing_timer < 0.0) {
            singing_phase = true;
            sing_timer = random_double(5.0, 120.0, thread_visual_random);
            return;
        }
    } else {
        sing_timer = next_pause();
    }

    const Mood& mood = kMoods[emotion];
    if (emotion != previous) {
        const double g = random_double(mood.enter_low, mood.enter_high, thread_visual_random);
        if (g >= 0.0) voice_timer = g;
    }
    voice_timer -= dt;
    if (voice_timer >= 0.0) return;
    voice_timer = random_double(mood.voice_low, mood.voice_high, thread_visual_random);
    if (emotion == Sad || IsFacingFront()) look.play_voice(*cat_parts, std::string(mood.name), false, 1.0, 1.0);
}

}  // namespace brennic::characters
