/*
 * Turns text cues into calls on the music controller. A cue is matched against its prefixes in
 * turn, and what follows the prefix becomes a layer number, an entry name or a boss name. Layer
 * and battle cues are handled first, since they must not create a controller; the remaining cues
 * may. A malformed number or fade cue is logged and changes nothing. Ambience takes a separate
 * path, which checks that the file exists before the controller is asked for it.
 */
#include "game/view/music/MusicCues.h"

#include <algorithm>
#include <charconv>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/content/SpawnContent.h"
#include "game/view/music/QuilsicController.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::music {

namespace {

// The house boss's music switches at once: its intro is timed to the boss's entrance.
constexpr double kBossMusicFade = 999.0;
// A boss taking over a fight changes the music faster than the map's changes.
constexpr double kFightMusicFade = 4.0;

// rest is written only on a match, so a chain of tests can share one string. The prefixes include
// their colon, which keeps "house_boss:" from matching a "house_boss_battle:" cue.
bool take_prefix(const std::string& cue, std::string_view prefix, std::string& rest) {
    if (cue.compare(0, prefix.size(), prefix) != 0) return false;
    rest = cue.substr(prefix.size());
    return true;
}

}  // namespace

void play_music_cue(Component& from, const std::string& cue) {
    std::string rest;
    // A change of layer, and a boss's change of the fight's music, go to the controller there
    // is; without one nothing is playing that they could change.
    if (take_prefix(cue, "battle:", rest)) {
        if (auto* music = from.FindSceneComponent<QuilsicController>()) music->PlayMusic(rest, kFightMusicFade, false);
        return;
    }
    if (take_prefix(cue, "layer:", rest)) {
        QuilsicController* music = from.FindSceneComponent<QuilsicController>();
        if (music == nullptr) return;
        int layer = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), layer);
        // The number must fill the whole text: "2" passes, while "", "2x" and "4" are refused.
        if (error != std::errc() || end != rest.data() + rest.size() || layer < 0 || layer > 3) {
            Logger::warning("music: no layer \"" + rest + "\"; the layer stays " + std::to_string(music->layer));
            return;
        }
        music->SetMusicLayer(layer, kRunMusicFade);
        return;
    }
    QuilsicController* music = from.FindOrCreateSharedComponent<QuilsicController>();
    if (music == nullptr) return;
    if (take_prefix(cue, "map:", rest)) {
        music->PlayMusic(rest, kRunMusicFade, false);
    } else if (take_prefix(cue, "house_boss_battle:", rest)) {
        // The layer is set before PlayMusic, so the new music already starts with layer 3 chosen.
        music->layer = 3;
        music->PlayMusic(rest, kBossMusicFade, true);
    } else if (take_prefix(cue, "house_boss:", rest)) {
        const RukObject& boss = content::spawn_content().house_boss_info.child(rest);
        music->layer = 3;
        music->PlayMusic(boss.child("music").get_string_or(""), kBossMusicFade, true);
    } else if (take_prefix(cue, "fade:", rest)) {
        // For "fade:2.5:attic" rest is "2.5:attic", the colon is at 3, the rate is 2.5 and the
        // name "attic". Without a second colon the name stays empty and the cue is refused below.
        const size_t colon = std::min(rest.find(':'), rest.size());
        double rate = 0.0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + colon, rate);
        const std::string name = colon < rest.size() ? rest.substr(colon + 1) : std::string();
        // Written as a negated comparison so that a rate of "nan" is refused along with zero and
        // negative ones.
        if (error != std::errc() || end != rest.data() + colon || !(rate > 0.0) || name.empty()) {
            Logger::warning("music: no fade rate and entry in \"" + cue + "\"; the music stays as it is");
            return;
        }
        music->SetMusicLayer(1, rate);
        music->PlayMusic(name, rate, false);
    } else {
        // Any cue without a known prefix ends here and is taken whole as an entry name, so a
        // misspelt prefix is looked up as music too.
        music->SetMusicLayer(1, kRunMusicFade);
        music->PlayMusic(cue, kRunMusicFade, false);
    }
}

void play_ambience(Component& from, const std::string& name) {
    QuilsicController* music = from.FindSceneComponent<QuilsicController>();
    if (music == nullptr) return;
    // An empty name means silence, and "none" skips the file test because no file stands behind
    // it. Other names must carry their extension, as nothing is added to them.
    std::string loop = name.empty() ? "none" : name;
    if (loop != "none" && !resource_file_exists("audio/ambience/" + loop)) {
        Logger::warning("music: no ambience \"audio/ambience/" + loop + "\" in the data folders; none plays");
        loop = "none";
    }
    music->SetAmbience(loop, kRunMusicFade);
}

}  // namespace brennic::music
