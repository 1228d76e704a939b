// Requests of named sound events, sounds started at once, and the sounds a source keeps.
#include "engine/CoreComponents/Audio/AudioSource.h"

#include "audio/SoundEffect/AudioEngine.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioFilterChannel.h"
#include "engine/CoreComponents/Audio/AudioListener.h"
#include "engine/CoreComponents/Audio/AudioPlacement.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"

namespace brennic {

AudioSource::~AudioSource() {
    // The engine deletes sounds only once nothing refers to them; after the engine itself has
    // gone (the end of a test) there is nothing left to tell.
    if (AudioEngine::instance())
        for (PlayingSound* s : sounds) s->release();
}

void AudioSource::init() {
    listener = ComponentHandle(find_listener());
    core = FindSceneComponent<AudioCore>();
    if (entity)
        if (auto* r = entity->GetComponent<RouteAudio>()) route = r->target;
}

AudioCore* AudioSource::find_core() {
    core = FindSceneComponent<AudioCore>();
    return core;
}

AudioListener* AudioSource::find_listener() const { return FindSceneComponent<AudioListener>(); }

Vec3D AudioSource::world_position() const { return audio_placement_of(entity).position + offset; }

void AudioSource::play_sound_event(const std::string& requested, double volume, double pitch, double extra_delay,
                                   bool force) {
    AudioCore* c = find_core();
    if (muted || !c || !c->enabled || c->muted)
        return;
    std::string name = requested;
    if (auto it = remap.find(name); it != remap.end())
        name = it->second;
    if (c->event_debug == 2)
        Logger::debug_display("eventname", name);
    SoundEffectGroup* group = c->FindSoundEvent(name);
    if (!group)
        return;
    if (c->event_debug == 1)
        Logger::debug_display("eventname", name);
    if (!force && !random_chance(group->play_chance, thread_visual_random))
        return;
    // Copied: a nested request can load nothing, but the group is only borrowed from a map.
    const std::vector<std::string> extras = group->extra_events;
    const double delay_low = group->delay.low;
    const double delay_high = group->delay.high;
    // Events name each other in "extra_events"; a loop among them (data can make one) must not
    // recurse without end or multiply. A request expands at most 16 deep and into at most 64
    // further requests, and a cut loop is reported once.
    static thread_local int depth = 0;
    static thread_local int budget = 0;
    constexpr int kMaxExtraDepth = 16;
    constexpr int kMaxExtraRequests = 64;
    if (depth == 0)
        budget = kMaxExtraRequests;
    for (const std::string& extra : extras) {
        if (depth >= kMaxExtraDepth || budget <= 0) {
            static thread_local std::string warned;
            if (warned != name) {
                warned = name;
                Logger::warning("Sound event \"" + name + "\" is part of a loop of extra_events; the loop is cut", "audio");
            }
            break;
        }
        --budget;
        ++depth;
        play_sound_event(extra, volume, pitch, extra_delay, false);
        --depth;
    }
    double delay = random_double(delay_low, delay_high, thread_visual_random) + extra_delay;
    if (!(delay > 0.0))
        delay = 0.0;
    listener = ComponentHandle(find_listener());
    QueuedSoundEvent e;
    e.name = name;
    e.source = ComponentHandle(this);
    e.listener = listener;
    e.volume = volume;
    e.pitch = pitch;
    e.delay = delay;
    e.position = world_position();
    c->queue.push_back(std::move(e));
}

int AudioSource::PlaySoundNow(const std::string& name, double volume, double pitch, bool loop) {
    AudioCore* c = find_core();
    if (!c || !c->enabled)
        return -1;
    SoundEffectGroup* group = c->FindSoundEvent(name);
    if (!group || group->variants.empty())
        return -1;
    const double vol = random_double(group->volume.low, group->volume.high, thread_visual_random) * volume;
    const double p = random_double(group->pitch.low, group->pitch.high, thread_visual_random) * pitch;
    SoundData* variant = group->pick_variant();
    return StartSound(variant, *group, vol, p, loop);
}

int AudioSource::StartSound(SoundData* variant, const SoundEffectGroup& group, double volume, double pitch, bool loop) {
    AudioCore* c = find_core();
    AudioEngine* engine = AudioEngine::instance();
    if (!c || !c->enabled || c->muted || !engine || !variant)
        return -1;
    auto* l = find_listener();
    listener = ComponentHandle(l);
    if (!l)
        return -1;
    if (max_playing > 0 && limit_mode == 1 && static_cast<int>(sounds.size()) >= max_playing)
        return -1;
    const Vec3D position = world_position();
    PlayingSound* s = l->spatial
                          ? engine->CreateVoice(variant, &l->info, position, &group.settings, volume, 2.0 * pitch, loop)
                          : engine->CreateVoice(variant, nullptr, Vec3D{}, nullptr, volume, 2.0 * pitch, loop);
    auto* r = route.get_as<AudioFilterChannel>();
    if (r) {
        s->SetBus(r->bus);
        if (r->has_transform && r->follow)
            s->position = audio_placement_of(r->entity).position + offset;
    } else if (AudioBus* environment = environment_bus()) {
        s->SetBus(environment);
    } else {
        s->SetBus(c->channel(group.channel).bus);
    }
    s->SetBasePitch(pitch);
    s->SetBaseVolume(volume);
    s->Start();
    if (max_playing > 0 && limit_mode == 0) {
        while (!sounds.empty() && static_cast<int>(sounds.size()) >= max_playing) {
            stop_sound(sounds.front());
            sounds.front()->release();
            sounds.erase(sounds.begin());
        }
    }
    // The list takes over the reference CreateVoice returned.
    sounds.push_back(s);
    return s->id;
}

AudioBus* AudioSource::environment_bus() const {
    Component* e = audio_environment.get();
    if (e == nullptr || !e->is_live())
        return nullptr;
    if (e->has_type(AudioCore::kTypeId))
        return static_cast<AudioCore*>(e)->channel("environment").bus;
    if (e->has_type(AudioFilterChannel::kTypeId))
        return static_cast<AudioFilterChannel*>(e)->bus;
    return nullptr;
}

void AudioSource::stop_sound(PlayingSound* s) { s->Stop(); }

void AudioSource::StopSound(int sound_id) {
    for (PlayingSound* s : sounds)
        if (s->id == sound_id) stop_sound(s);
}

void AudioSource::late_update() {
    // Nothing in flight, nothing to place: most sources are silent most frames, and the lookups
    // below are the whole of their cost. A sound asked for later finds the listener then.
    if (sounds.empty())
        return;
    AudioCore* c = find_core();
    if (!c || !c->enabled || !AudioEngine::instance())
        return;
    listener = ComponentHandle(find_listener());
    auto* r = route.get_as<AudioFilterChannel>();
    const Vec3D here = world_position();
    for (PlayingSound*& s : sounds) {
        if (s->IsFinished()) {
            s->release();
            s = nullptr;
            continue;
        }
        if (r && r->has_transform && r->follow && s->bus == r->bus)
            s->position = audio_placement_of(r->entity).position + offset;
        else
            s->position = here;
    }
    std::erase(sounds, nullptr);
}

void AudioSource::end() {
    if (!AudioEngine::instance())
        return;
    // A loop whose file is still loading is stopped too: once loaded it would get its voice
    // and loop with no source left to end it.
    for (PlayingSound* s : sounds)
        if (s->loop && (s->voice || s->waiting)) stop_sound(s);
}

}  // namespace brennic
