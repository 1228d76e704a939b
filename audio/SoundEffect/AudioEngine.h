// The process-wide audio engine: the back end and its mastering voice, the named submix buses
// with their effects, the cache of sound files and every playing sound. One AudioCore makes it
// on first use; sources, streams and music players borrow its buses.
//
// Main thread only, except that sound files finish loading on worker threads (each sound checks
// its data's atomic loaded flag before it makes its voice).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundEffect/Audio3DSettings.h"
#include "audio/SoundEffect/ReverbSettings.h"
#include "audio/SoundEffect/SoundData.h"
#include "audio/backend/AudioBackend.h"
#include "util/memory/FlatHashMap.h"
#include "util/memory/SafePointer.h"

namespace brennic {

class AudioEngine;
class PlayingSound;

// One named submix voice. The reverb (when made) and the custom effect (the sample capture of
// the music bus) form its effect chain, in that order.
class AudioBus {
public:
    AudioVoice* voice = nullptr;
    FAPO* reverb = nullptr;
    std::array<uint8_t, 53> reverb_native{};
    float wet = 0.0f;
    FAPO* custom = nullptr;
    // The capture effect's read record: a pointer to the capture buffer, then a 32-bit word.
    std::array<uint8_t, 16> custom_params{};
    std::vector<float> capture_buffer;
    int32_t capture_frames = 1024;
    int reverb_index = -1;
    int custom_index = -1;
    AudioEngine* engine = nullptr;
    bool release_pending = false;
    double release_timer = 60.0;
    int refs = 1;
    int max_sounds = 0;
    std::vector<PlayingSound*> voices;
    std::string name;

    void SetVolume(double volume);
    // type 0 low-pass, 1 band-pass, 2 high-pass, 3 notch; frequency in hertz; wet 0..1.
    void SetFilter(int type, float frequency_hz, float one_over_q, double wet);
    void ApplyReverb(const I3DL2Parameters& i3dl2, float wet);
    void EnsureReverb();
    void RebuildEffectChain();
    void UpdateVoices();
};

// One sound on one source voice.
class PlayingSound {
public:
    AudioVoice* voice = nullptr;
    SoundData* data = nullptr;
    AudioEngine* engine = nullptr;
    AudioBus* bus = nullptr;
    AudioBus* wanted_bus = nullptr;
    bool waiting = false;
    bool stopped = false;
    Vec3D position;
    Vec3D previous_position;
    const Audio3DSettings* settings = nullptr;
    safe_pointer<ListenerInformation> listener;
    double volume_mult = 1.0;
    double pitch_mult = 1.0;
    // The voice's maximum frequency ratio, held to the mixer's range; its ratios are held below it.
    double max_ratio = 2.0;
    int refs = 0;
    int priority = 0;
    int id = 0;
    bool playing = false;
    bool loop = false;
    double volume = 1.0;
    double ratio = 1.0;
    double pan = 0.0;
    double base_volume = 1.0;
    double base_pitch = 1.0;
    // The group's settings, copied: a set that is reloaded while the sound plays rebuilds its
    // groups, and settings points here rather than into them.
    Audio3DSettings settings_copy;
    float sent_volume = -1.0f;
    float sent_ratio = -1.0f;
    float sent_left = -1.0f;
    float sent_right = -1.0f;

    void SetBus(AudioBus* target);
    void CreateVoiceNow();
    void Update3D(bool with_doppler, double dt);
    void SetPan(double p);
    bool IsFinished();
    double GetLoudness();
    // An endless loop keeps its buffer queued until it is stopped: asking its voice would only
    // take the voice's lock, which the mixer holds while it reads the voice.
    bool endless_loop() const { return loop && data && data->looping.loop_count == kLoopInfinite; }

    // The first kind of stop (limits, sources): the sound counts as finished from now on.
    void Stop();
    void SetBaseVolume(double v);
    void SetBasePitch(double p);
    void Start();
    // The voice's volume, ratio and pan matrix, sent only when they differ from what the voice
    // has: sounds that do not move would otherwise cost the mixer a locked update every frame.
    void send_volume();
    void send_ratio();
    void send_matrix(float left, float right);
    void retain() { ++refs; }
    void release() { --refs; }
};

class AudioEngine {
public:
    // The engine, or null before the first AudioCore made it (or after shutdown).
    static AudioEngine* instance();
    // Makes the engine on a back end: the mastering voice (2 channels at the device's rate or
    // 48 kHz, whichever is lower) and the four main buses. Null when the back end is null or
    // has no device. Later calls return the existing engine.
    static AudioEngine* create(std::unique_ptr<AudioBackend> backend);
    // Ends the engine: every sound, bus and sample goes, then the back end. Tests and the end
    // of the program.
    static void shutdown();
    // What create() is given when AudioCore makes the engine; FAudio unless replaced.
    static std::function<std::unique_ptr<AudioBackend>()>& backend_factory();

    ~AudioEngine();

    AudioBus* GetBus(const std::string& name, bool route_to_sfx, bool with_filter);
    void ReleaseBus(const std::string& name);
    SoundData* GetSoundData(const std::string& path);
    PlayingSound* CreateVoice(SoundData* data, ListenerInformation* listener, Vec3D position,
                              const Audio3DSettings* settings, double volume, double max_ratio, bool loop);
    void update(double dt);
    // Waits until every sound file being loaded on a worker is done (tools, tests, teardown).
    void finish_loads();

    AudioBackend* backend() const { return backend_.get(); }
    uint32_t mix_rate = 48000;

    AudioBus* sfx_main = nullptr;
    AudioBus* music_main = nullptr;
    AudioBus* voice_main = nullptr;
    AudioBus* ambience_main = nullptr;
    FlatHashMap<std::string, std::unique_ptr<SoundData>> samples;
    std::map<std::string, AudioBus*> buses;
    uint64_t cache_limit = 200ull << 20;
    uint64_t cache_target = 150ull << 20;
    std::vector<PlayingSound*> active;
    std::vector<PlayingSound*> finished;
    int voice_limit = 256;
    uint64_t use_counter = 0;
    int next_id = 0;

private:
    explicit AudioEngine(std::unique_ptr<AudioBackend> backend);
    void destroy_bus(AudioBus* bus);
    bool delete_finished(PlayingSound* s);
    std::unique_ptr<AudioBackend> backend_;
};

// Lower in the stealing order: lower priority first, then the older (lower id).
inline bool steals_before(const PlayingSound& a, const PlayingSound& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.id < b.id;
}

}  // namespace brennic
