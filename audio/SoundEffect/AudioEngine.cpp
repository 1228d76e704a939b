// The engine record: buses by name, the voice limit, the per-frame update and the sample cache.
#include "audio/SoundEffect/AudioEngine.h"

#include <algorithm>

#include <FAPO.h>

#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

// Owns the one engine; it is empty before create succeeds and after shutdown, and instance then
// returns null.
std::unique_ptr<AudioEngine>& engine_slot() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

}  // namespace

AudioEngine* AudioEngine::instance() { return engine_slot().get(); }

// Returned by reference so that a caller can put another factory in its place.
std::function<std::unique_ptr<AudioBackend>()>& AudioEngine::backend_factory() {
    static std::function<std::unique_ptr<AudioBackend>()> factory = &make_faudio_backend;
    return factory;
}

AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioEngine* AudioEngine::create(std::unique_ptr<AudioBackend> backend) {
    // A second call returns the existing engine and discards the backend it was given.
    if (engine_slot())
        return engine_slot().get();
    if (!backend)
        return nullptr;
    const uint32_t device = backend->device_rate();
    // The mix runs at the device's rate up to 48000 Hz: 44100 stays, 96000 becomes 48000, and an
    // unknown rate of 0 becomes 48000.
    const uint32_t rate = device == 0 ? 48000 : std::min<uint32_t>(device, 48000);
    if (!backend->create_mastering_voice(2, rate))
        return nullptr;
    engine_slot().reset(new AudioEngine(std::move(backend)));
    AudioEngine* e = engine_slot().get();
    e->mix_rate = rate;
    e->voice_limit = 256;
    // sfx_main comes first because GetBus and CreateVoice route to it by this pointer.
    e->sfx_main = e->GetBus("sfx_main", false, false);
    e->music_main = e->GetBus("music_main", false, true);
    e->voice_main = e->GetBus("voice_main", false, false);
    e->ambience_main = e->GetBus("ambience_main", false, false);
    return e;
}

void AudioEngine::shutdown() { engine_slot().reset(); }

AudioEngine::~AudioEngine() {
    // Sounds first (their voices feed the buses), then the buses from the outside in.
    for (PlayingSound* s : active) s->refs = 0;
    for (PlayingSound* s : finished) s->refs = 0;
    std::vector<PlayingSound*> all = active;
    all.insert(all.end(), finished.begin(), finished.end());
    active.clear();
    finished.clear();
    for (auto& [name, bus] : buses) {
        (void)name;
        // The lists are emptied before the sounds are deleted, since destroy_bus would otherwise
        // call release on sounds that are gone.
        bus->voices.clear();
    }
    for (PlayingSound* s : all) {
        if (s->voice) backend_->destroy_voice(s->voice);
        if (s->data) --s->data->uses;
        delete s;
    }
    // A bus that others still feed refuses to go, so each pass removes those that have become free
    // and may free the ones they fed. The pass count bounds the loop if a voice keeps refusing.
    for (int pass = 0; pass < 64 && !buses.empty(); ++pass) {
        for (auto it = buses.begin(); it != buses.end();) {
            AudioBus* bus = it->second;
            if (!bus->voice || backend_->destroy_voice_safe(bus->voice)) {
                bus->voice = nullptr;
                destroy_bus(bus);
                it = buses.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Whatever is left is destroyed without asking.
    for (auto& [name, bus] : buses) {
        (void)name;
        destroy_bus(bus);
    }
    buses.clear();
    // The samples go after the source voices that play from them, and the backend last, because
    // each voice is destroyed through it.
    samples.clear();
    backend_.reset();
}

void AudioEngine::destroy_bus(AudioBus* bus) {
    // The voice goes before the effects in its chain are released. When update calls this, the
    // voice is already gone and null.
    if (bus->voice) backend_->destroy_voice(bus->voice);
    if (bus->reverb) bus->reverb->Release(bus->reverb);
    if (bus->custom) bus->custom->Release(bus->custom);
    for (PlayingSound* s : bus->voices)
        if (s) s->release();
    // Sounds still waiting for their data may have chosen this bus; they fall back to sfx_main.
    for (std::vector<PlayingSound*>* list : {&active, &finished})
        for (PlayingSound* s : *list) {
            if (s->bus == bus) s->bus = nullptr;
            if (s->wanted_bus == bus) s->wanted_bus = bus == sfx_main ? nullptr : sfx_main;
        }
    delete bus;
}

// Each call takes a reference that ReleaseBus gives back. Asking for a bus that is waiting to be
// destroyed cancels its release.
AudioBus* AudioEngine::GetBus(const std::string& name, bool route_to_sfx, bool with_filter) {
    if (auto it = buses.find(name); it != buses.end()) {
        it->second->release_pending = false;
        ++it->second->refs;
        return it->second;
    }
    auto* bus = new AudioBus();
    bus->engine = this;
    bus->name = name;
    bus->voice = backend_->create_submix_voice(2, 48000, with_filter);
    buses[name] = bus;
    // sfx_main is still null while create makes that very bus.
    if (route_to_sfx && sfx_main)
        backend_->set_output(bus->voice, sfx_main->voice);
    return bus;
}

void AudioEngine::ReleaseBus(const std::string& name) {
    auto it = buses.find(name);
    if (it == buses.end())
        return;
    AudioBus* bus = it->second;
    if (--bus->refs > 0)
        return;
    bus->release_pending = true;
    // Loops are stopped at once, but one-shots may play on for up to 60 seconds of update's dt.
    // The bus goes sooner if its voice can be destroyed sooner.
    bus->release_timer = 60.0;
    for (PlayingSound* s : bus->voices)
        if (s && s->voice && s->loop) {
            s->playing = false;
            backend_->stop(s->voice, kCommitNow);
        }
    // A loop bound for this bus whose file is still loading is not listed yet; held back now,
    // it does not start when its voice comes.
    for (PlayingSound* s : active)
        if (s->waiting && s->loop && s->wanted_bus == bus) s->playing = false;
}

// Creates an empty record at first use; loading starts in CreateVoice. The record is held by
// pointer, so the address returned stays the same as the cache grows.
SoundData* AudioEngine::GetSoundData(const std::string& path) {
    auto& slot = samples[path];
    if (!slot)
        slot = std::make_unique<SoundData>(path);
    return slot.get();
}

PlayingSound* AudioEngine::CreateVoice(SoundData* data, ListenerInformation* listener, Vec3D position,
                                       const Audio3DSettings* settings, double volume, double max_ratio, bool loop) {
    auto* s = new PlayingSound();
    s->engine = this;
    s->id = next_id++;
    s->volume = volume;
    if (settings) {
        // The copy lets the caller's settings change or go away while the sound lives.
        s->settings_copy = *settings;
        s->settings = &s->settings_copy;
    }
    s->position = position;
    s->previous_position = position;
    s->loop = loop;
    s->listener.set(listener);
    // This reference belongs to the caller; the sound is not deleted until it is given back.
    s->refs = 1;
    s->Update3D(false, 1.0 / 60.0);

    if (static_cast<int>(active.size()) >= voice_limit) {
        // The victim is the lowest in (priority, id) among the sounds with a voice; the new
        // sound takes part as having one, so it is itself dropped when it ranks lowest.
        PlayingSound* candidate = s;
        for (PlayingSound* other : active)
            if (other->voice && !other->stopped && steals_before(*other, *candidate))
                candidate = other;
        // The dropped sound is still a valid handle for the caller, only without a voice. Its data
        // is counted as used because delete_finished takes that count back.
        if (candidate == s) {
            s->data = data;
            ++data->uses;
            finished.push_back(s);
            return s;
        }
        // The victim stays in active until the next update moves it to finished.
        candidate->Stop();
    }

    s->data = data;
    ++data->uses;
    data->last_use = ++use_counter;
    s->max_ratio = held_frequency_ratio(static_cast<float>(max_ratio), kMostFrequencyRatio, 2.0f);
    // The source voice needs the format, which is known only once the data is loaded. Otherwise
    // the sound is marked as waiting, and the updates retry CreateVoiceNow.
    if (data->is_loaded()) {
        s->voice = backend_->create_source_voice(data->format, static_cast<float>(s->max_ratio), nullptr,
                                                 sfx_main ? sfx_main->voice : nullptr);
        backend_->submit_buffer(s->voice, loop ? data->looping : data->one_shot);
    } else {
        s->waiting = true;
        data->load_deferred();
    }
    if (sfx_main) {
        sfx_main->voices.push_back(s);
        // The bus list holds its own reference, which UpdateVoices releases when it drops the
        // sound.
        s->retain();
    }
    s->base_volume = volume;
    s->volume = volume * s->volume_mult;
    s->send_volume();
    active.push_back(s);
    return s;
}

// False means the sound must stay in finished and be tried again at the next update: either
// somebody still holds a reference or the backend would not yet let the voice go.
bool AudioEngine::delete_finished(PlayingSound* s) {
    if (s->refs > 0)
        return false;
    s->playing = false;
    if (s->voice) {
        backend_->stop(s->voice, kCommitNow);
        if (!backend_->destroy_voice_safe(s->voice))
            return false;
        s->voice = nullptr;
    }
    if (s->data) --s->data->uses;
    s->listener.set(nullptr);
    delete s;
    return true;
}

void AudioEngine::finish_loads() {
    // Blocks until the loads under way have ended; entries whose load never started have no valid
    // task and are skipped.
    for (auto& [path, data] : samples) {
        (void)path;
        if (data->load_task.valid()) data->load_task.wait();
    }
}

void AudioEngine::update(double dt) {
    std::vector<AudioBus*> dead;
    for (auto& [name, bus] : buses) {
        (void)name;
        bus->UpdateVoices();
        if (!bus->release_pending)
            continue;
        bus->release_timer -= dt;
        // Once the time is up, one-shots are stopped too.
        if (bus->release_timer < 0.0)
            for (PlayingSound* s : bus->voices)
                if (s && s->voice) {
                    s->playing = false;
                    backend_->stop(s->voice, kCommitNow);
                }
        if (bus->voice && backend_->destroy_voice_safe(bus->voice)) {
            bus->voice = nullptr;
            // Collected for later, since erasing here would break the walk over buses.
            dead.push_back(bus);
        }
    }
    for (AudioBus* bus : dead) {
        // Erased first, because destroy_bus deletes the bus that holds the name.
        buses.erase(bus->name);
        destroy_bus(bus);
    }

    for (PlayingSound*& s : active) {
        if (s->waiting) s->CreateVoiceNow();
        // A sound stays active while it waits for data, loops endlessly or has buffers queued. Any
        // other is stopped and moved, and the pass over finished below can delete it in the same
        // frame.
        if (s->waiting ||
            (s->voice && !s->stopped && (s->endless_loop() || backend_->get_state(s->voice).buffers_queued > 0))) {
            s->Update3D(true, dt);
            continue;
        }
        s->Stop();
        finished.push_back(s);
        s = nullptr;
    }
    std::erase(active, nullptr);
    for (PlayingSound*& s : finished)
        if (delete_finished(s)) s = nullptr;
    std::erase(finished, nullptr);

    // Eviction starts above cache_limit but runs on until the total is below cache_target, oldest
    // last_use first. The total is read again before each unload, and the walk ends anyway once
    // each entry has been tried.
    if (SoundData::loaded_bytes.load() > cache_limit) {
        std::vector<SoundData*> all;
        all.reserve(samples.size());
        for (auto& [path, data] : samples) {
            (void)path;
            all.push_back(data.get());
        }
        std::sort(all.begin(), all.end(), [](const SoundData* a, const SoundData* b) { return a->last_use < b->last_use; });
        for (SoundData* d : all) {
            if (SoundData::loaded_bytes.load() < cache_target)
                break;
            d->unload();
        }
    }
}

}  // namespace brennic
