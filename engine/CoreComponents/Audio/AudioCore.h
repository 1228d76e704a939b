// The engine component that owns the game's sound effects: it makes the audio engine on first
// use, keeps the bus volumes in step with the settings, holds the loaded sound-effect sets with
// their channels and events, resolves event names, runs the queue of requested events once per
// fixed step and applies reverb to the environment channel. One lives in the shared scene.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundEffect/Audio3DSettings.h"
#include "audio/SoundEffect/ReverbSettings.h"
#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/memory/ComponentHandle.h"
#include "resource_manager/FileWatch.h"
#include "util/memory/FlatHashMap.h"

namespace brennic {

class AudioBus;
class RukObject;
class RukResource;
class Component;
class Settings;
class SoundData;

// The settings the audio of c's director reads: its context's; without any (tools, tests) a
// private file of defaults answers.
Settings& audio_settings(const Component& c);

struct SoundEffectGroup {
    std::vector<SoundData*> variants;
    AudioRange volume;
    AudioRange pitch;
    Audio3DSettings settings;
    std::string channel;
    AudioRange delay;
    double limit_period = 0.0;
    double play_chance = 1.0;
    int limit_amount = 1;
    std::deque<double> play_times;
    std::vector<std::string> extra_events;
    std::vector<std::string> preempt;

    SoundData* pick_variant() const;
};

struct SoundEffectSet {
    std::shared_ptr<RukResource> def;
    FlatHashMap<std::string, SoundEffectGroup> groups;
};

struct SoundEffectChannel {
    AudioBus* bus = nullptr;
    Audio3DSettings settings;
};

struct SoundEventLimiter {
    static bool try_play(SoundEffectGroup& group, double now);
};

struct QueuedSoundEvent {
    std::string name;
    ComponentHandle source;
    ComponentHandle listener;
    double volume = 1.0;
    double pitch = 1.0;
    double delay = 0.0;
    Vec3D position;
    bool played = false;
};

class AudioCore : public DeriveComponentWithBoilerplate<AudioCore, Component, 8> {
public:
    int32_t update_priority() const override { return 999; }
    void init();
    void post_update() override;

    void LoadSoundEffectSet(const std::string& file, bool activate = true, bool force_reload = false);
    void DeactivateSoundEffectSet(const std::string& set_name);
    SoundEffectGroup* FindSoundEvent(const std::string& name);
    void ApplyVolumes();
    void SetReverb(const RukObject& def);
    // The environment channel's reverb and volume; kept as `environment_reverb` even while the
    // audio is off, so what the mixer is meant to play can be read.
    void ApplyReverb(const ReverbSettings& reverb);
    // The handler of the console command "soundevent_debug": "off", "all" or "real".
    void soundevent_debug(const std::vector<std::string>& args);
    // The channel of that name, made empty (no bus, default settings) when missing.
    SoundEffectChannel& channel(const std::string& name);

    bool enabled = false;
    bool watch_set_files = false;
    bool check_files_exist = false;
    FlatHashMap<std::string, SoundEffectSet> sets;
    FlatHashMap<std::string, SoundEffectChannel> channels;
    std::map<std::string, FileWatch> set_watches;
    // The watched file the next step looks at, counted round the watches.
    size_t next_watch_ = 0;
    std::vector<std::string> active_sets;
    FlatHashMap<std::string, std::vector<std::string>> event_sets;
    double clock = 0.0;
    double duck_all = 0.0;
    double duck_sfx = 0.0;
    double duck_music = 0.0;
    bool muted = false;
    int event_debug = 0;
    std::vector<QueuedSoundEvent> queue;
    ReverbSettings environment_reverb;

private:
    void run_queue(double dt);
    void play_queued(const QueuedSoundEvent& entry);
};

}  // namespace brennic
