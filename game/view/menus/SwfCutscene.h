// A movie shown as a full-screen cutscene in a scene "Cutscene" of its own, above the game's
// scenes, which wait (neither updated nor drawn) until it ends. Holding the skip control for two
// thirds of a second skips it, with a banner that shows how far the hold has gone; once the movie
// stops on its last frame (or the skip has faded it to black) "FadeFromBlack" runs, and at its
// switch the cutscene is torn down and the caller's end callback runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/menus/Uses.h"

namespace brennic {
class Director;
class EventListener;
class Renderer;
class Scene;
namespace swf {
class MovieClip;
}
}  // namespace brennic

namespace brennic::cats {
class CatData;
class CatParts;
}  // namespace brennic::cats

namespace brennic::menus {

// How fast a cutscene's movie runs to keep in step with its soundtrack: twice as fast for each
// second it lags behind, half as fast for each second ahead; never below 0 nor above 1000.
double soundtrack_speed(double audio_seconds, double movie_seconds);

class SwfCutscene : public DeriveComponentWithBoilerplate<SwfCutscene, Component, 1966> {
public:
    static constexpr double kScenePriority = 999989.0;

    // Starts the cutscene `name` ("swfs/cutscenes/" + name + ".swf"): at once when asked so or
    // from inside a transition's switch, else behind "FadeToBlack" (dropped while another
    // transition runs). `on_created` gets the new cutscene right after its set-up.
    static void PlayCutscene(Director& director, std::string name, std::function<void()> on_end,
                             std::function<void(SwfCutscene*)> on_created, bool use_transition, bool keep_music);

    SwfCutscene();
    ~SwfCutscene() override;
    void init(std::string cutscene_name, std::function<void()> end_callback, bool keep_music);
    void update() override;
    void unlocked_update() override;
    void end() override;

    // The movie's main timeline clip (null for a movie without one).
    swf::MovieClip* movie() const;
    swf::MovieClip* banner() const;
    // A stand-by cat of the custom cats' entry under the prefix, unless a cat is shown there.
    void SetFallbackCatArt(const std::string& prefix, const std::string& custom_cat);
    // The skip banner's fade; at 0 it is not drawn at all (drawn as a layer, it would test depth).
    void set_banner_alpha(double alpha);
    // The movie's speed at this step to keep in step with the soundtrack; its own (1.0) while no
    // soundtrack plays: none, no voice to play it, one played out, or one that stands still.
    double soundtrack_pace(double movie_seconds);

    // Seconds of the movie that may pass while the soundtrack's position stands still before the
    // soundtrack is taken as not playing.
    static constexpr double kSoundtrackStallSeconds = 0.5;

    // "PauseGame" and "UnpauseGame": the soundtrack waits with the game.
    std::unique_ptr<EventListener> pause_listener;
    std::unique_ptr<EventListener> unpause_listener;
    Renderer* movie_renderer = nullptr;
    Renderer* banner_renderer = nullptr;
    // The cutscene's own soundtrack or sound-effects track plays; cleared by a skip.
    bool has_audio = false;
    bool skipping = false;
    double skip_fade = 0.0;
    double skip_hold = 0.0;
    double banner_idle_time = 0.0;
    bool banner_shown = false;
    bool stop_music_at_end = false;
    bool closing = false;
    std::string name;
    std::string movie_path;
    // The cutscene's own soundtrack file, "" when it has none; the position at which it was last
    // seen to move, and the movie's time then.
    std::string soundtrack_file;
    double soundtrack_heard = -1.0;
    double soundtrack_still_since = 0.0;
    // The unlock popup shown once the movie is over ("" for none), and the frame of its shell.
    std::string popup_text;
    std::string popup_frame;
    std::vector<Scene*> frozen_scenes;
    std::function<void()> on_end;
};

// The given cats shown in a running cutscene's movie as "cat1", "cat2" and so on, whose voices
// the movie may play. Put on the entity of the cutscene.
class CutsceneCatArt : public DeriveComponentWithBoilerplate<CutsceneCatArt, Component, 657> {
public:
    void init(std::vector<const cats::CatData*> cats);

    std::vector<cats::CatParts*> cat_parts;
};

}  // namespace brennic::menus
