// Puts sound into the world from an entity: named sound events are requested here and played
// by the core's queue in its post-update, or started at once for sounds tied to their owner.
#pragma once

#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/memory/ComponentHandle.h"
#include "util/memory/FlatHashMap.h"
#include "util/geometry/Vec.h"

namespace brennic {

class AudioBus;
class AudioCore;
class AudioListener;
class PlayingSound;
class SoundData;
struct SoundEffectGroup;

class AudioSource : public DeriveComponentWithBoilerplate<AudioSource, Component, 10> {
public:
    ~AudioSource() override;
    void init();
    void end() override;
    void late_update() override;

    void play_sound_event(const std::string& name, double volume = 1.0, double pitch = 1.0, double extra_delay = 0.0,
                          bool force = false);
    // The sound's id, or -1 when nothing plays.
    int PlaySoundNow(const std::string& name, double volume = 1.0, double pitch = 1.0, bool loop = false);
    int StartSound(SoundData* variant, const SoundEffectGroup& group, double volume, double pitch, bool loop);
    void StopSound(int id);

    // The entity's position plus the offset.
    Vec3D world_position() const;
    AudioListener* find_listener() const;

    ComponentHandle listener;
    AudioCore* core = nullptr;
    ComponentHandle route;
    // The component whose reverb this source's sounds take: an AudioCore lends its "environment"
    // channel, an AudioFilterChannel its own bus (a room of the house hands its environment to
    // the cats in it). Empty, gone or of another class, a sound keeps its event's channel; a
    // route given by RouteAudio comes first.
    ComponentHandle audio_environment;
    FlatHashMap<std::string, std::string> remap;
    bool muted = false;
    int max_playing = 0;
    int limit_mode = 0;
    Vec3D offset;
    std::vector<PlayingSound*> sounds;

    // The bus `audio_environment` gives, or null.
    AudioBus* environment_bus() const;

private:
    AudioCore* find_core();
    void stop_sound(PlayingSound* s);
};

// Plays the named event on the entity's sound source (added when missing) at volume 1 and
// pitch 1, without extra delay or force: the way any component makes its entity sound.
void PlaySound(Component& component, const std::string& name);

}  // namespace brennic
