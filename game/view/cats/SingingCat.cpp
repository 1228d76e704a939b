/*
 * Turns song time into sung notes. While a cat sings, each update moves song_position on and asks
 * the score for the notes between the old and the new position, so the first update after a
 * silence only sets the start of that span. SingingController works on the cat of its own entity
 * and grants or withdraws singing_enabled in its update. The cats of a scene share out the voices
 * by counting one another's tracks.
 */
#include "game/view/cats/SingingCat.h"

#include <cmath>
#include <map>

#include "audio/MidiResource/MidiResource.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/UtilComponents/MultiLayerMusicPlayer/MultiLayerMusicPlayer.h"
#include "game/rules/cats/CatData.h"
#include "game/view/cats/CatParts.h"
#include "game/view/music/QuilsicController.h"

namespace brennic::cats {

QuilsicController* FindQuilsicController(Director* director) {
    if (director == nullptr) return nullptr;
    for (Scene* s : director->scenes) {
        if (s == nullptr || s->destroy_requested) continue;
        if (auto* c = static_cast<QuilsicController*>(s->first_of_type(QuilsicController::kTypeId)); c != nullptr && c->is_live()) return c;
    }
    return nullptr;
}

void SingingCat::init(CatParts* parts) {
    cat_parts = parts;
    controller = FindQuilsicController(director);
    if (controller != nullptr && controller->music_player != nullptr) song_position = controller->music_player->GetPositionSeconds() - 0.016;
}

void SingingCat::update() {
    const double dt = scaled_dt();
    const MidiResource* midi = controller != nullptr ? controller->midi.get() : nullptr;
    double now = song_position;
    if (controller != nullptr && controller->music_player != nullptr && midi != nullptr && singing_enabled)
        now = controller->music_player->GetSongPosition(dt);
    if (controller == nullptr) midi = nullptr;
    advance(midi, now);
}

std::optional<MidiNote> SingingCat::advance(const MidiResource* midi, double position_now) {
    // A cat that was silent gives its track back, so that others no longer count it and it picks
    // afresh when it sings again.
    if (!was_singing) track = -1;
    const double from = song_position;
    if (!singing_enabled || midi == nullptr) {
        was_singing = false;
        return std::nullopt;
    }
    song_position = position_now - 0.016;
    if (!was_singing) {
        was_singing = singing_enabled;
        return std::nullopt;
    }
    // Track 0 is left out of the voices: with 4 tracks n is 3, and track values 0 to 2 read score
    // tracks 1 to 3 through k.
    const int n = static_cast<int>(midi->tracks.size()) - 1;
    // A score of one track has no voice to sing.
    if (n < 1) return std::nullopt;
    if (track == -1) {
        std::map<int, int> singers;
        const ComponentListRef<SingingCat> cats = GetSceneComponents<SingingCat>();
        for (uint32_t i = 0; i < cats.size(); ++i)
            if (SingingCat* other = cats[i]; other != nullptr && other->track != -1) ++singers[other->track % n];
        // The least sung voice wins and ties go to the lower number: counts 1, 0, 0 give voice 1.
        // This cat still has -1, so it is not counted.
        int best = 0;
        for (int t = 1; t < n; ++t)
            if (singers[t] < singers[best]) best = t;
        track = best;
    }
    const int k = track % n + 1;
    const double to = song_position;
    std::vector<MidiNote> notes;
    if (from <= to) {
        notes = midi->GetNotes(from, to, k);
    } else {
        // The position went backwards, as when the song loops. Notes after the start are
        // preferred; the tail is tried only if there are none, such as 59.9 to 61 in a 60 second
        // song.
        notes = midi->GetNotes(0, to, k);
        if (notes.empty()) notes = midi->GetNotes(from, midi->length_seconds + 1, k);
    }
    if (notes.empty()) return std::nullopt;
    const MidiNote& note = notes.back();
    // The factor is the twelfth root of 2, one semitone: a note 12 above the track's mean gives
    // ratio 2, one 12 below gives 0.5.
    const double ratio = std::pow(1.0594630943592953, note.pitch - midi->tracks[static_cast<size_t>(k)].mean_pitch);
    if (cat_parts != nullptr) cat_parts->play_voice("Sing", false, note.velocity, ratio);
    return note;
}

void SingingController::init() { cat = GetComponent<SingingCat>(); }

void SingingController::reset() {
    timer_a = 10;
    timer_b = 45;
}

void SingingController::update() {
    if (cat == nullptr) return;
    cat->singing_enabled = false;
    if (!active) {
        reset();
        return;
    }
    const CatData* data = cat->cat_parts != nullptr ? cat->cat_parts->cat : nullptr;
    if (data != nullptr) {
        int injuries = 0;
        for (int32_t v : data->injury_counts) injuries += v;
        // kFullHealth stands for the maximum and is replaced before the comparison, or a healthy
        // cat could count as hurt.
        const int32_t health = data->carried_state.health == kFullHealth ? data->GetMaxHealth() : data->carried_state.health;
        if (health < data->GetMaxHealth() || injuries > 0) {
            reset();
            return;
        }
    }
    const double dt = scaled_dt();
    if (cat->cat_parts != nullptr && cat->cat_parts->sing_block_timer > 0) timer_b = 45;
    if (timer_a_enabled)
        timer_a -= dt;
    else
        timer_a = 10;
    if (timer_b_enabled) {
        timer_b -= dt;
        // timer_b goes on falling below zero, so the cat keeps singing until something sets it
        // back to 45.
        if (timer_b < 0) {
            cat->singing_enabled = true;
            return;
        }
    } else {
        timer_b = 45;
    }
    if (timer_a < 0) cat->singing_enabled = true;
}

}  // namespace brennic::cats
