// The in-memory mixer. One mutex guards every voice: the engine's thread, stream decoder
// threads and the thread that renders may all call in. Callbacks run outside the lock.
#include "audio/backend/NullAudioBackend.h"

#include <FAPO.h>

#include <algorithm>
#include <cstring>
#include <deque>

#include "audio/backend/BusFilter.h"

namespace brennic {

// Sizes the fixed per-channel arrays of a voice and the scratch frame in mix_pass. Voice creation
// refuses a larger channel count, so the mixing loops index those arrays without a check of their
// own.
constexpr uint32_t kMaxChannels = 8;

// One class serves all three kinds of voice. Sources use the format, queue and resampling fields;
// buses and the mastering voice collect their inputs in mix. The fields carry no lock of their
// own, so they are touched only while the backend's mutex is held.
class AudioVoice {
public:
    enum class Kind { Master, Submix, Source };
    struct Effect {
        // Holds one reference, taken in set_effect_chain and given back in unlock_effects.
        FAPO* fapo = nullptr;
        bool enabled = true;
        // True when LockForProcess succeeded. An effect that failed to lock keeps its index in the
        // chain, but mix_pass skips it and it is never unlocked.
        bool locked = false;
    };
    struct Queued {
        // Copies the description, not the samples: data still points at the caller's memory, which
        // must stay valid until the buffer has ended or the voice is destroyed.
        AudioBufferDesc desc;
        // The next frame to read, counted from the start of the data rather than from play_begin.
        uint32_t pos = 0;
        uint32_t loops_done = 0;
    };

    Kind kind = Kind::Source;
    uint32_t channels = 2;
    uint32_t rate = 48000;
    AudioVoice* output = nullptr;  // null: the mastering voice
    float volume = 1.0f;
    std::vector<float> matrix;     // empty: the default matrix
    // Interleaved sum of everything that feeds this voice, zeroed at the start of each pass.
    std::vector<float> mix;
    bool has_filter = false;
    FilterParams filter;
    // Lives with the voice so that the filter carries on from one pass to the next instead of
    // restarting at each quantum.
    FilterChannelState filter_states[kMaxChannels] = {};
    std::vector<Effect> effects;

    AudioFormat format;
    float max_ratio = 2.0f;
    float ratio = 1.0f;
    VoiceCallback* callback = nullptr;
    std::deque<Queued> queue;
    bool running = false;
    // Source frames moved past, not output frames: at twice the speed it grows twice as fast.
    uint64_t played = 0;
    // Position between prev and cur, from 0 up to but not including 1 when a pass begins.
    double frac = 0.0;
    // The two flags tell real frames from the silence that stands in once the queue runs dry. With
    // both false, the next pass starts afresh from the queue.
    bool prev_valid = false;
    bool cur_valid = false;
    float prev[kMaxChannels] = {};
    float cur[kMaxChannels] = {};
    // Number of outputs between this voice and the mastering voice, worked out anew in each pass
    // to order the mixing.
    int depth = 0;
};

namespace {

float decode_sample(const uint8_t* p, const AudioFormat& f) {
    if (f.tag == kFormatFloat) {
        float v;
        // Copied bytewise because a sample's address need not be aligned for its type.
        std::memcpy(&v, p, 4);
        return v;
    }
    switch (f.bits) {
    // 8-bit samples are unsigned with silence at 128, so 0 becomes -1.0 and 255 becomes about
    // 0.992.
    case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return static_cast<float>(v) / 32768.0f;
    }
    case 24: {
        // The three bytes go into the top of the word so that the shift back down by 8 extends the
        // sign: FF FF FF becomes FFFFFF00, then -1.
        const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                               static_cast<uint32_t>(p[2]) << 24) >> 8;
        return static_cast<float>(v) / 8388608.0f;
    }
    case 32: {
        int32_t v;
        std::memcpy(&v, p, 4);
        // A float cannot hold every 32-bit integer, so the division is done in double and rounded
        // once at the end.
        return static_cast<float>(static_cast<double>(v) / 2147483648.0);
    }
    default: return 0.0f;
    }
}

// The matrix FAudio gives a voice until one is set: equal channels pass straight through,
// mono feeds both sides, stereo folds to mono at half each.
std::vector<float> default_matrix(uint32_t in, uint32_t out) {
    // One row per output channel and one column per input: the gain from input c to output o is at
    // o * in + c. mix_pass and set_output_matrix use the same layout.
    std::vector<float> m(static_cast<size_t>(in) * out, 0.0f);
    // Tested before the single-output case, though mono to mono gives a gain of 1 either way.
    if (in == 1) {
        for (uint32_t o = 0; o < out; ++o) m[o] = 1.0f;
    } else if (out == 1) {
        for (uint32_t i = 0; i < in; ++i) m[i] = 1.0f / static_cast<float>(in);
    } else {
        // Only the channels both sides share are connected. From 6 to 2, inputs 2 to 5 are
        // dropped; from 2 to 6, outputs 2 to 5 stay silent.
        for (uint32_t c = 0; c < std::min(in, out); ++c) m[static_cast<size_t>(c) * in + c] = 1.0f;
    }
    return m;
}

// The next frame of a source voice's queue, looping and retiring buffers as FAudio does.
bool read_frame(AudioVoice& v, float* out, std::vector<std::pair<VoiceCallback*, void*>>& ended) {
    // Goes on to the next buffer within the same call when one is used up, so consecutive buffers
    // play without a gap.
    while (!v.queue.empty()) {
        AudioVoice::Queued& q = v.queue.front();
        const uint32_t align = v.format.block_align ? v.format.block_align : 1;
        // Whole frames only: 1002 bytes at 4 bytes a frame give 250 frames, and the last 2 bytes
        // are ignored.
        const uint32_t frames = q.desc.bytes / align;
        const uint32_t play_begin = std::min(q.desc.play_begin, frames);
        // A length of zero means up to the end of the data; the loop length below follows the same
        // rule with the end of the play range.
        const uint32_t play_end =
            q.desc.play_length ? std::min(frames, play_begin + q.desc.play_length) : frames;
        const uint32_t loop_begin = std::min(std::max(q.desc.loop_begin, play_begin), play_end);
        const uint32_t loop_end = q.desc.loop_length ? std::min(play_end, loop_begin + q.desc.loop_length) : play_end;
        // loop_count counts the repeats after the first run. With frames 0 to 100 looped and a
        // count of 2, the jump back happens twice and the range is heard three times; then reading
        // goes on past loop_end to play_end.
        if (q.pos >= loop_end && loop_end > loop_begin && q.desc.loop_count > 0 &&
            (q.desc.loop_count == kLoopInfinite || q.loops_done < q.desc.loop_count)) {
            q.pos = loop_begin;
            ++q.loops_done;
        }
        if (q.pos >= play_end) {
            // Only noted here, since the mutex is held; render makes the call after unlocking.
            // This happens when a read finds the buffer used up, not when its last frame is read.
            ended.emplace_back(v.callback, q.desc.context);
            v.queue.pop_front();
            continue;
        }
        const uint8_t* frame = q.desc.data + static_cast<size_t>(q.pos) * align;
        const uint32_t bytes = v.format.bits / 8;
        for (uint32_t c = 0; c < v.format.channels && c < kMaxChannels; ++c)
            out[c] = decode_sample(frame + c * bytes, v.format);
        ++q.pos;
        return true;
    }
    // Silence is written even on failure, because mix_pass blends the last real frame toward
    // whatever is in cur.
    for (uint32_t c = 0; c < kMaxChannels; ++c) out[c] = 0.0f;
    return false;
}

}  // namespace

// A quantum of zero becomes 480 frames, since render could never advance with empty passes. The
// quantum is also the largest block that effects are told to expect.
NullAudioBackend::NullAudioBackend(uint32_t device_rate, uint32_t quantum)
    : device_rate_(device_rate), quantum_(quantum ? quantum : 480) {}

// Buffers still queued are dropped without their end callbacks.
NullAudioBackend::~NullAudioBackend() {
    std::lock_guard lock(mutex_);
    for (AudioVoice* v : voices_) {
        unlock_effects(v);
        delete v;
    }
    voices_.clear();
    if (master_) {
        unlock_effects(master_);
        delete master_;
    }
}

// Compares the pointer without following it, so a null or unlisted handle is turned away before it
// is read. The caller must hold the mutex.
bool NullAudioBackend::known(AudioVoice* voice) const {
    return voice && (voice == master_ || std::find(voices_.begin(), voices_.end(), voice) != voices_.end());
}

// Unlocks before releasing, as the release may destroy the effect. The caller must hold the mutex.
void NullAudioBackend::unlock_effects(AudioVoice* v) {
    for (AudioVoice::Effect& e : v->effects) {
        if (e.locked) e.fapo->UnlockForProcess(e.fapo);
        e.fapo->Release(e.fapo);
    }
    v->effects.clear();
}

uint32_t NullAudioBackend::device_rate() { return device_rate_; }

bool NullAudioBackend::create_mastering_voice(uint32_t channels, uint32_t rate) {
    std::lock_guard lock(mutex_);
    // A single mastering voice is allowed. Until it exists no other voice can be created and
    // render does nothing.
    if (refuse_device || master_ || channels == 0 || channels > kMaxChannels)
        return false;
    master_ = new AudioVoice();
    master_->kind = AudioVoice::Kind::Master;
    master_->channels = channels;
    master_->rate = rate;
    return true;
}

uint32_t NullAudioBackend::mastering_rate() const {
    std::lock_guard lock(mutex_);
    return master_ ? master_->rate : 0;
}

uint32_t NullAudioBackend::mastering_channels() const {
    std::lock_guard lock(mutex_);
    return master_ ? master_->channels : 0;
}

size_t NullAudioBackend::voice_count() const {
    std::lock_guard lock(mutex_);
    // The mastering voice is kept apart from the list and is not counted.
    return voices_.size();
}

uint64_t NullAudioBackend::frames_rendered() const {
    std::lock_guard lock(mutex_);
    return frames_rendered_;
}

AudioVoice* NullAudioBackend::create_submix_voice(uint32_t channels, uint32_t rate, bool with_filter) {
    std::lock_guard lock(mutex_);
    if (!master_ || channels == 0 || channels > kMaxChannels)
        return nullptr;
    auto* v = new AudioVoice();
    v->kind = AudioVoice::Kind::Submix;
    v->channels = channels;
    // Everything is mixed at the mastering rate; a bus asked for at another rate still sums
    // its inputs there.
    v->rate = master_->rate;
    (void)rate;
    // Fixed at creation: set_filter ignores a bus made without a filter.
    v->has_filter = with_filter;
    // Until a filter is set the bus passes its sum through untouched.
    v->filter.wet = 0.0f;
    voices_.push_back(v);
    return v;
}

AudioVoice* NullAudioBackend::create_source_voice(const AudioFormat& format, float max_ratio, VoiceCallback* callback,
                                                  AudioVoice* output) {
    std::lock_guard lock(mutex_);
    if (!master_ || format.channels == 0 || format.channels > kMaxChannels || format.rate == 0)
        return nullptr;
    // Admits just the formats decode_sample can read. The block size must match exactly, such as 2
    // channels * 16 bits / 8 = 4 bytes, so read_frame finds each channel by its sample size alone.
    const bool pcm = format.tag == kFormatPcm &&
                     (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
    const bool flt = format.tag == kFormatFloat && format.bits == 32;
    if ((!pcm && !flt) || format.block_align != format.channels * format.bits / 8)
        return nullptr;
    if (output && !known(output))
        return nullptr;
    auto* v = new AudioVoice();
    v->kind = AudioVoice::Kind::Source;
    v->channels = format.channels;
    v->rate = format.rate;
    v->format = format;
    v->max_ratio = held_frequency_ratio(max_ratio, kMostFrequencyRatio, 2.0f);
    v->callback = callback;
    v->output = output;
    voices_.push_back(v);
    return v;
}

void NullAudioBackend::destroy_voice(AudioVoice* voice) {
    std::lock_guard lock(mutex_);
    if (!voice || voice == master_ || !known(voice))
        return;
    // Voices that fed this one fall back to the mastering voice. Their matrices were sized for the
    // old target's channels, so they return to the default.
    for (AudioVoice* v : voices_)
        if (v->output == voice) {
            v->output = nullptr;
            v->matrix.clear();
        }
    // Deferred changes hold a raw pointer to the voice; left in the list, they would write to
    // freed memory at the next commit.
    std::erase_if(pending_, [voice](const Pending& p) { return p.voice == voice; });
    std::erase(voices_, voice);
    unlock_effects(voice);
    delete voice;
}

bool NullAudioBackend::destroy_voice_safe(AudioVoice* voice) {
    {
        std::lock_guard lock(mutex_);
        // A null or unknown voice counts as already gone, hence true.
        if (!known(voice))
            return true;
        for (AudioVoice* v : voices_)
            if (v->output == voice)
                return false;
    }
    destroy_voice(voice);
    return true;
}

void NullAudioBackend::set_output(AudioVoice* voice, AudioVoice* output) {
    std::lock_guard lock(mutex_);
    if (!known(voice) || voice == master_ || voice == output || (output && !known(output)))
        return;
    // The mastering voice is stored as null, the form the mixer and voice_output expect. The
    // change takes effect at once, with no operation set, and drops any matrix made for the
    // previous target.
    voice->output = output == master_ ? nullptr : output;
    voice->matrix.clear();
}

// Runs the change now or keeps it for commit. Callers hold the mutex and have already checked the
// voice, so the change itself does not check it again.
void NullAudioBackend::apply_or_defer(uint32_t set, AudioVoice* voice, std::function<void()> apply) {
    if (set == kCommitNow)
        apply();
    else
        pending_.push_back({set, voice, std::move(apply)});
}

void NullAudioBackend::set_volume(AudioVoice* voice, float volume, uint32_t operation_set) {
    std::lock_guard lock(mutex_);
    if (!known(voice))
        return;
    apply_or_defer(operation_set, voice, [voice, volume] { voice->volume = volume; });
}

void NullAudioBackend::set_output_matrix(AudioVoice* voice, AudioVoice* output, uint32_t source_channels,
                                         uint32_t output_channels, const float* matrix, uint32_t operation_set) {
    std::lock_guard lock(mutex_);
    if (!known(voice) || voice == master_ || !matrix)
        return;
    AudioVoice* target = voice->output ? voice->output : master_;
    // A matrix is accepted only for the voice's present target and with both channel counts
    // matching; otherwise the call has no effect.
    if (output && output != target)
        return;
    if (source_channels != voice->channels || output_channels != target->channels)
        return;
    // Copied at once, so the caller's array need not outlive the call even when the change is
    // deferred.
    std::vector<float> m(matrix, matrix + static_cast<size_t>(source_channels) * output_channels);
    apply_or_defer(operation_set, voice, [voice, m = std::move(m)] { voice->matrix = m; });
}

void NullAudioBackend::set_frequency_ratio(AudioVoice* voice, float ratio, uint32_t operation_set) {
    std::lock_guard lock(mutex_);
    if (!known(voice) || voice->kind != AudioVoice::Kind::Source)
        return;
    apply_or_defer(operation_set, voice, [voice, ratio] {
        // Held to the maximum the voice was created with, so voice_ratio may report less than was
        // asked for.
        voice->ratio = held_frequency_ratio(ratio, voice->max_ratio, 1.0f);
    });
}

void NullAudioBackend::set_filter(AudioVoice* voice, const FilterParams& params, uint32_t operation_set) {
    std::lock_guard lock(mutex_);
    if (!known(voice) || !voice->has_filter)
        return;
    apply_or_defer(operation_set, voice, [voice, params] { voice->filter = params; });
}

void NullAudioBackend::set_effect_chain(AudioVoice* voice, const EffectSlot* effects, uint32_t count) {
    std::lock_guard lock(mutex_);
    if (!known(voice) || voice->kind == AudioVoice::Kind::Source)
        return;
    std::vector<AudioVoice::Effect> chain;
    for (uint32_t i = 0; i < count; ++i) {
        // Empty slots take no index: in a chain of effect, null, effect, the second effect is
        // reached at index 1.
        if (!effects[i].effect)
            continue;
        FAPO* fapo = effects[i].effect;
        // The chain keeps its own reference, so the caller may release its own after this call.
        fapo->AddRef(fapo);
        FAudioWaveFormatEx format{};
        format.wFormatTag = kFormatFloat;
        format.nChannels = static_cast<uint16_t>(voice->channels);
        format.nSamplesPerSec = voice->rate;
        format.nAvgBytesPerSec = voice->rate * voice->channels * 4;
        format.nBlockAlign = static_cast<uint16_t>(voice->channels * 4);
        format.wBitsPerSample = 32;
        // Input and output share one format because mix_pass runs effects in place on the bus's
        // buffer.
        FAPOLockForProcessBufferParameters in{&format, quantum_};
        FAPOLockForProcessBufferParameters out{&format, quantum_};
        const bool locked = fapo->LockForProcess(fapo, 1, &in, 1, &out) == 0;
        chain.push_back({fapo, effects[i].initially_enabled, locked});
    }
    unlock_effects(voice);
    voice->effects = std::move(chain);
}

void NullAudioBackend::set_effect_parameters(AudioVoice* voice, uint32_t index, const void* params, uint32_t size,
                                             uint32_t operation_set) {
    std::lock_guard lock(mutex_);
    if (!known(voice) || index >= voice->effects.size() || !params)
        return;
    // The bytes are copied because a deferred change may run long after the caller's block is
    // gone.
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(params), static_cast<const uint8_t*>(params) + size);
    apply_or_defer(operation_set, voice, [voice, index, copy = std::move(copy)] {
        // Checked again when applied: the chain may have been replaced by a shorter one since the
        // call.
        if (index < voice->effects.size()) {
            FAPO* fapo = voice->effects[index].fapo;
            fapo->SetParameters(fapo, copy.data(), static_cast<uint32_t>(copy.size()));
        }
    });
}

void NullAudioBackend::get_effect_parameters(AudioVoice* voice, uint32_t index, void* params, uint32_t size) {
    std::lock_guard lock(mutex_);
    if (!known(voice) || index >= voice->effects.size() || !params)
        return;
    // Reads what the effect holds now; parameters still waiting for a commit do not show.
    FAPO* fapo = voice->effects[index].fapo;
    fapo->GetParameters(fapo, params, size);
}

void NullAudioBackend::enable_effect(AudioVoice* voice, uint32_t index, bool enabled, uint32_t operation_set) {
    std::lock_guard lock(mutex_);
    if (!known(voice) || index >= voice->effects.size())
        return;
    apply_or_defer(operation_set, voice, [voice, index, enabled] {
        if (index < voice->effects.size()) voice->effects[index].enabled = enabled;
    });
}

void NullAudioBackend::submit_buffer(AudioVoice* voice, const AudioBufferDesc& buffer) {
    std::lock_guard lock(mutex_);
    if (!known(voice) || voice->kind != AudioVoice::Kind::Source || !buffer.data || buffer.bytes == 0)
        return;
    AudioVoice::Queued q;
    q.desc = buffer;
    const uint32_t align = voice->format.block_align ? voice->format.block_align : 1;
    // Starts at play_begin, held to the buffer's end. A running voice that had run dry picks the
    // buffer up in the next pass without another start.
    q.pos = std::min(buffer.play_begin, buffer.bytes / align);
    voice->queue.push_back(q);
}

void NullAudioBackend::start(AudioVoice* voice, uint32_t operation_set) {
    std::lock_guard lock(mutex_);
    if (!known(voice))
        return;
    apply_or_defer(operation_set, voice, [voice] { voice->running = true; });
}

void NullAudioBackend::stop(AudioVoice* voice, uint32_t operation_set) {
    std::lock_guard lock(mutex_);
    if (!known(voice))
        return;
    // Only the flag changes. The queue and the resampling position stay, so a later start resumes
    // at the same point, and no buffer ends in the meantime.
    apply_or_defer(operation_set, voice, [voice] { voice->running = false; });
}

VoiceState NullAudioBackend::get_state(AudioVoice* voice) {
    std::lock_guard lock(mutex_);
    if (!known(voice))
        return {};
    return {static_cast<uint32_t>(voice->queue.size()), voice->played};
}

void NullAudioBackend::commit(uint32_t operation_set) {
    std::lock_guard lock(mutex_);
    std::vector<Pending> keep;
    std::vector<Pending> run;
    // Operation set 0 takes everything. With changes waiting in sets 1, 2, 1, a commit of 1 runs
    // the first and third in the order they were made and keeps the second.
    for (Pending& p : pending_)
        (operation_set == 0 || p.set == operation_set ? run : keep).push_back(std::move(p));
    pending_ = std::move(keep);
    for (Pending& p : run) p.apply();
}

float NullAudioBackend::voice_volume(AudioVoice* voice) {
    std::lock_guard lock(mutex_);
    // This and the readers below show applied values; a deferred change appears only after its
    // commit.
    return known(voice) ? voice->volume : 0.0f;
}

FilterParams NullAudioBackend::voice_filter(AudioVoice* voice) {
    std::lock_guard lock(mutex_);
    return known(voice) ? voice->filter : FilterParams();
}

float NullAudioBackend::voice_ratio(AudioVoice* voice) {
    std::lock_guard lock(mutex_);
    return known(voice) ? voice->ratio : 0.0f;
}

std::vector<float> NullAudioBackend::voice_matrix(AudioVoice* voice) {
    std::lock_guard lock(mutex_);
    if (!known(voice) || voice == master_)
        return {};
    const AudioVoice* target = voice->output ? voice->output : master_;
    // Returns the gains in effect, so a voice with no matrix of its own reports the default one
    // rather than an empty list.
    return voice->matrix.empty() ? default_matrix(voice->channels, target->channels) : voice->matrix;
}

AudioVoice* NullAudioBackend::voice_output(AudioVoice* voice) {
    std::lock_guard lock(mutex_);
    // Null has two meanings here: the voice feeds the mastering voice, or it is not known.
    return known(voice) ? voice->output : nullptr;
}

bool NullAudioBackend::voice_running(AudioVoice* voice) {
    std::lock_guard lock(mutex_);
    return known(voice) && voice->running;
}

std::vector<float> NullAudioBackend::take_output() {
    std::lock_guard lock(mutex_);
    std::vector<float> out;
    // The swap leaves the store empty, so each call returns just the frames rendered since the
    // last one.
    out.swap(output_);
    return out;
}

void NullAudioBackend::render(uint32_t frames) {
    std::vector<std::pair<VoiceCallback*, void*>> ended;
    while (frames > 0) {
        // With a quantum of 480, a request for 1000 frames runs as passes of 480, 480 and 40.
        const uint32_t n = std::min(frames, quantum_);
        {
            std::lock_guard lock(mutex_);
            if (!master_)
                return;
            mix_pass(n, ended);
        }
        // The lock is released by now, so a callback can call back into the backend, for instance
        // to submit the next buffer. What it submits is heard from the next pass on.
        for (auto& [callback, context] : ended)
            if (callback) callback->on_buffer_end(context);
        ended.clear();
        frames -= n;
    }
}

void NullAudioBackend::mix_pass(uint32_t n, std::vector<std::pair<VoiceCallback*, void*>>& ended) {
    master_->mix.assign(static_cast<size_t>(n) * master_->channels, 0.0f);
    for (AudioVoice* v : voices_) {
        if (v->kind == AudioVoice::Kind::Submix)
            v->mix.assign(static_cast<size_t>(n) * v->channels, 0.0f);
        int depth = 0;
        // The limit of 64 ends the walk even if outputs form a loop.
        for (AudioVoice* o = v->output; o && depth < 64; o = o->output) ++depth;
        v->depth = depth;
    }
    // Sources first, then buses from the deepest toward the mastering voice, so each voice has
    // all its inputs before it passes its sum on.
    std::vector<AudioVoice*> order = voices_;
    // A bus feeding another bus has depth 1 and the other depth 0, so the feeder is mixed first.
    // Equal depths keep the order of creation.
    std::stable_sort(order.begin(), order.end(), [](const AudioVoice* a, const AudioVoice* b) {
        const bool sa = a->kind == AudioVoice::Kind::Source;
        const bool sb = b->kind == AudioVoice::Kind::Source;
        if (sa != sb) return sa;
        return a->depth > b->depth;
    });

    float frame[kMaxChannels];
    for (AudioVoice* v : order) {
        AudioVoice* target = v->output ? v->output : master_;
        const uint32_t in_ch = v->channels;
        const uint32_t out_ch = target->channels;
        const std::vector<float> matrix = v->matrix.empty() ? default_matrix(in_ch, out_ch) : v->matrix;
        float* dest = target->mix.data();
        if (v->kind == AudioVoice::Kind::Source) {
            if (!v->running)
                continue;
            // Source frames per output frame: 44100 Hz at ratio 1 into 48000 Hz gives 0.91875.
            const double step = static_cast<double>(v->ratio) * v->rate / master_->rate;
            for (uint32_t i = 0; i < n; ++i) {
                // Interpolation needs two frames, so a fresh or dried-up voice loads both. With
                // nothing queued the voice adds nothing more to this pass but stays running.
                if (!v->prev_valid && !v->cur_valid) {
                    v->prev_valid = read_frame(*v, v->prev, ended);
                    v->cur_valid = v->prev_valid && read_frame(*v, v->cur, ended);
                    v->frac = 0.0;
                    if (!v->prev_valid)
                        break;
                }
                const float t = static_cast<float>(v->frac);
                // Linear blend of the two frames: with 0.0 and 1.0 and a fraction of 0.25 the
                // result is 0.25, before the volume.
                for (uint32_t c = 0; c < in_ch; ++c) frame[c] = (v->prev[c] + (v->cur[c] - v->prev[c]) * t) * v->volume;
                for (uint32_t o = 0; o < out_ch; ++o) {
                    float sum = 0.0f;
                    for (uint32_t c = 0; c < in_ch; ++c) sum += matrix[static_cast<size_t>(o) * in_ch + c] * frame[c];
                    dest[static_cast<size_t>(i) * out_ch + o] += sum;
                }
                v->frac += step;
                // A step above 1 may pass several frames: from 0 with a step of 2.5, two frames
                // are passed and 0.5 is left.
                while (v->frac >= 1.0) {
                    v->frac -= 1.0;
                    if (v->prev_valid) ++v->played;
                    // Copied even when cur is not valid; it then holds silence, and prev must
                    // become that silence for the blend to continue from it.
                    std::memcpy(v->prev, v->cur, sizeof(v->prev));
                    v->prev_valid = v->cur_valid;
                    v->cur_valid = v->cur_valid && read_frame(*v, v->cur, ended);
                    // Reached with a non-empty queue when the voice had run dry and a new buffer
                    // has since arrived. Sound then rises from the silent frame into its first
                    // frame.
                    if (!v->cur_valid && !v->queue.empty())
                        v->cur_valid = read_frame(*v, v->cur, ended);
                }
            }
            continue;
        }
        float* samples = v->mix.data();
        // The filter runs ahead of the effects, in the same order as the chain the FAudio back end
        // builds.
        if (v->has_filter)
            run_bus_filter(v->filter_states, samples, n, in_ch, v->filter);
        for (AudioVoice::Effect& e : v->effects) {
            // The enabled flag is passed on rather than tested, so a disabled effect is still
            // called and decides itself how to pass the sound through.
            if (!e.locked)
                continue;
            FAPOProcessBufferParameters in{samples, FAPO_BUFFER_VALID, n};
            FAPOProcessBufferParameters out{samples, FAPO_BUFFER_VALID, n};
            e.fapo->Process(e.fapo, 1, &in, 1, &out, e.enabled ? 1 : 0);
        }
        for (uint32_t i = 0; i < n; ++i) {
            for (uint32_t o = 0; o < out_ch; ++o) {
                float sum = 0.0f;
                for (uint32_t c = 0; c < in_ch; ++c)
                    sum += matrix[static_cast<size_t>(o) * in_ch + c] * samples[static_cast<size_t>(i) * in_ch + c];
                // Bus volume comes after the filter and effects, so it scales their output and not
                // what goes into them.
                dest[static_cast<size_t>(i) * out_ch + o] += sum * v->volume;
            }
        }
    }
    // Nothing is clipped, so loud mixes can leave samples beyond -1 to 1 in the kept output.
    for (float& s : master_->mix) s *= master_->volume;
    if (keep_output)
        output_.insert(output_.end(), master_->mix.begin(), master_->mix.end());
    // Counted whether or not the output is kept.
    frames_rendered_ += n;
}

}  // namespace brennic
