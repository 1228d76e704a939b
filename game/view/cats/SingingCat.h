// Cats that sing along with the music: while told to sing, a cat follows the song position of the
// music director and, whenever a note of its own score track starts, sings it with its "Sing"
// voice at the note's pitch relative to the track's mean. Cats spread over the score's tracks.
// SingingController decides when a shown cat sings: after a quiet spell, while healthy.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/cats/Uses.h"

namespace brennic {
class Director;
class MidiResource;
struct MidiNote;
}  // namespace brennic
namespace brennic::music {
class QuilsicController;
}  // namespace brennic::music

namespace brennic::cats {

class CatParts;

// The first live music director of the director's scenes, skipping scenes being torn down.
QuilsicController* FindQuilsicController(Director* director);

class SingingCat : public DeriveComponentWithBoilerplate<SingingCat, Component, 1724> {
public:
    void init(CatParts* parts);
    void update() override;
    // One update against a score, with the song position the music reaches at the end of it
    // (null score: silent). Returns the note sung, if any.
    std::optional<MidiNote> advance(const MidiResource* midi, double position_now);

    CatParts* cat_parts = nullptr;
    QuilsicController* controller = nullptr;
    bool singing_enabled = false;
    bool was_singing = false;
    double song_position = 0.0;
    int32_t track = -1;
};

class SingingController : public DeriveComponentWithBoilerplate<SingingController, Component, 1726> {
public:
    void init();
    void update() override;
    void reset();

    SingingCat* cat = nullptr;
    bool timer_a_enabled = false;
    bool timer_b_enabled = true;
    bool active = false;
    double timer_a = 30;
    double timer_b = 30;
};

}  // namespace brennic::cats
