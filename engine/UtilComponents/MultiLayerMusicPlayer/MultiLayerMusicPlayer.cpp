// Layered songs started in one operation set, cross-fades between songs and between layers.
#include "engine/UtilComponents/MultiLayerMusicPlayer/MultiLayerMusicPlayer.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundEffect/AudioEngine.h"
#include "audio/SoundStream/SoundStream.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

// The operation set in which the players group their starts, stops and volume changes.
constexpr uint32_t kMusicSet = 1;

double approach(double value, double target, double step) {
    if (value < target) return std::min(value + step, target);
    if (value > target) return std::max(value - step, target);
    return value;
}

// Null while there is no audio engine, so callers test the result before use.
AudioBackend* backend() {
    AudioEngine* e = AudioEngine::instance();
    return e ? e->backend() : nullptr;
}

}  // namespace

void MultiLayerMusicPlayer::Layer::InitStream(AudioCore*, const std::vector<std::string>& names,
                                              const std::vector<int32_t>& modes) {
    if (stream)
        Logger::raise_error("double init sound stream");
    files = names;
    for (size_t i = 0; i < names.size(); ++i) {
        // The first empty name ends the list. A layer whose first name is empty gets no stream but
        // keeps its index and its file list, which holds() compares; this is one reason the loops
        // over layers test stream.
        if (names[i].empty())
            break;
        if (!stream)
            stream = std::make_unique<SoundStream>(AudioEngine::instance());
        stream->QueueSongChunk(names[i], i < modes.size() ? modes[i] : SongChunk::NextThenLoop);
    }
}

void MultiLayerMusicPlayer::LayerSet::InitLayer(AudioCore* audio, size_t index, const std::vector<std::string>& names,
                                                const std::vector<int32_t>& modes) {
    // Only grows the vector, so skipped indices become layers without a stream.
    if (layers.size() < index + 1)
        layers.resize(index + 1);
    layers[index].InitStream(audio, names, modes);
}

void MultiLayerMusicPlayer::LayerSet::StopAll() {
    // unlocked_update calls this on each update while the fading set rests at zero; leaving here
    // spares a pointless commit.
    if (layers.empty())
        return;
    for (Layer& l : layers)
        if (l.stream) l.stream->Stop(true);
    if (AudioBackend* b = backend()) b->commit(kMusicSet);
    layers.clear();
}

void MultiLayerMusicPlayer::LayerSet::Fade(double step) {
    master = approach(master, master_target, step);
    AudioBackend* b = backend();
    for (Layer& l : layers) {
        if (!l.stream)
            continue;
        l.volume = approach(l.volume, l.target, step);
        if (b) b->set_volume(l.stream->voice, static_cast<float>(master * l.volume), kMusicSet);
    }
    if (b) b->commit(kMusicSet);
}

// Compares file names layer by layer and in order. Modes are not compared, so the same files with
// other modes count as the same song.
bool MultiLayerMusicPlayer::LayerSet::holds(const std::vector<std::vector<std::string>>& files) const {
    if (files.size() != layers.size())
        return false;
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i] != layers[i].files) return false;
    return true;
}

// Defined here, where SoundStream is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
MultiLayerMusicPlayer::~MultiLayerMusicPlayer() = default;

void MultiLayerMusicPlayer::init() { core = FindOrCreateSharedComponent<AudioCore>(); }

// Works with two sets, the song playing and the one fading out. The early returns leave the layer
// targets as they were, so changing layers within a song is SelectLayer's job.
bool MultiLayerMusicPlayer::SetLayers(const std::vector<std::vector<std::string>>& files, int layer,
                                      const std::vector<std::vector<int32_t>>& modes) {
    if (current.holds(files))
        return false;
    // The swap keeps the old song sounding in fading. If the wanted song was there, it is now
    // current and rises again from the master level it had reached. With A current, B fading and C
    // requested, B lands in current and is stopped at once below, while A fades out.
    std::swap(current, fading);
    fading.master_target = 0.0;
    current.master_target = 1.0;
    if (current.holds(files))
        return false;
    current.StopAll();
    for (size_t i = 0; i < files.size(); ++i)
        current.InitLayer(core, i, files[i], i < modes.size() ? modes[i] : std::vector<int32_t>{});
    // The first song built starts at full level. That spends the flag, so later songs rise from
    // silence unless it is set again.
    current.master = skip_fade_in ? 1.0 : 0.0;
    skip_fade_in = false;
    SelectLayer(layer);
    AudioBackend* b = backend();
    for (Layer& l : current.layers) {
        if (!l.stream)
            continue;
        // The volume is set before the start, so the voice does not begin at another level. It
        // uses target because volume is aligned only afterwards; the chosen layer thus rises with
        // master alone, not with a second fade on top.
        if (b) b->set_volume(l.stream->voice, static_cast<float>(current.master * l.target), kMusicSet);
        l.stream->Start();
        if (b) b->start(l.stream->voice, kMusicSet);
        l.volume = l.target;
    }
    // One commit: every layer starts on the same sample.
    if (b) b->commit(kMusicSet);
    return true;
}

// Only targets change here; Fade does the moving. Layers turned down keep their streams running,
// which keeps them in step for the next switch. An index outside the list turns all layers down.
void MultiLayerMusicPlayer::SelectLayer(int index) {
    for (size_t i = 0; i < current.layers.size(); ++i)
        current.layers[i].target = static_cast<int>(i) == index ? 1.0 : 0.0;
}

void MultiLayerMusicPlayer::unlocked_update() {
    // speed is the change of level per unit of scaled time: at 0.5, going from 0 to 1 takes two
    // units.
    const double step = scaled_dt() * speed;
    current.Fade(step);
    fading.Fade(step);
    if (fading.master == 0.0)
        fading.StopAll();
}

SoundStream* MultiLayerMusicPlayer::first_stream() {
    for (Layer& l : current.layers)
        if (l.stream) return l.stream.get();
    return nullptr;
}

double MultiLayerMusicPlayer::GetPositionSeconds() {
    SoundStream* s = first_stream();
    // A rate of zero would divide by zero, so it reads as position 0. One stream can speak for the
    // song because its layers start together.
    if (!s || s->rate == 0)
        return 0.0;
    return static_cast<double>(s->samples_played()) / s->rate;
}

std::vector<uint64_t> MultiLayerMusicPlayer::GetChunkLengths() {
    SoundStream* s = first_stream();
    return s ? s->chunk_lengths() : std::vector<uint64_t>{};
}

double MultiLayerMusicPlayer::GetSongPosition(double offset_seconds) {
    SoundStream* s = first_stream();
    if (!s || s->rate == 0)
        return 0.0;
    // A negative offset looks back; reaching before the start is clamped to 0 on the next line.
    int64_t p = static_cast<int64_t>(s->samples_played()) + static_cast<int64_t>(std::trunc(s->rate * offset_seconds));
    p = std::max<int64_t>(p, 0);
    const std::vector<uint64_t> lengths = s->chunk_lengths();
    size_t i = 0;
    // Takes whole chunks off the front. With lengths 100 and 400 and p = 650, the first leaves
    // 550; the second is the last, so the result is 550 % 400 = 150 samples into it. Without
    // chunks p passes through unchanged.
    while (i < lengths.size() && static_cast<uint64_t>(p) >= lengths[i]) {
        if (i + 1 == lengths.size()) {
            // Past the last chunk: it loops.
            p = lengths[i] ? static_cast<int64_t>(static_cast<uint64_t>(p) % lengths[i]) : 0;
            break;
        }
        p -= static_cast<int64_t>(lengths[i]);
        ++i;
    }
    return static_cast<double>(p) / s->rate;
}

// Drops the streams but keeps the layer records; first_stream then finds nothing and the position
// queries return 0.
void MultiLayerMusicPlayer::end() {
    for (Layer& l : current.layers) l.stream.reset();
    for (Layer& l : fading.layers) l.stream.reset();
}

void SimpleMusicPlayer::StreamSlot::Start(const std::string& intro_file, const std::string& loop_file) {
    name = intro_file + loop_file;
    intro = intro_file;
    loop = loop_file;
    stream = std::make_unique<SoundStream>(AudioEngine::instance());
    if (owner && owner->bus)
        stream->bus = owner->bus;
    if (intro_file != "none")
        stream->QueueSongChunk(intro_file, SongChunk::Next);
    if (loop_file != "none")
        stream->QueueSongChunk(loop_file, SongChunk::Loop);
    volume = 0.0;
    AudioBackend* b = backend();
    // Silence is committed before the voice starts, so the track rises from 0 without a loud first
    // moment.
    if (b) b->set_volume(stream->voice, 0.0f, kCommitNow);
    if (stream->voice) {
        stream->Start();
        if (b) b->start(stream->voice, kCommitNow);
    }
    fading_in = true;
}

void SimpleMusicPlayer::StreamSlot::Clear() {
    if (!stream)
        return;
    stream->Stop(false);
    stream.reset();
    // With the name gone, a later Play of the same pair starts it afresh instead of matching an
    // empty slot.
    name.clear();
    fading_in = false;
}

void SimpleMusicPlayer::StreamSlot::Fade(double dt, double fade_speed, double player_volume) {
    volume += fading_in ? dt * fade_speed : -dt * fade_speed;
    // An idle slot comes through here again on later updates; Clear returns at once when there is
    // no stream. Because Clear may drop the stream, it is tested again before the volume is sent.
    if (volume < 0.0) {
        volume = 0.0;
        if (clear_at_zero)
            Clear();
    } else if (volume > 1.0) {
        volume = 1.0;
    }
    if (stream)
        if (AudioBackend* b = backend()) b->set_volume(stream->voice, static_cast<float>(volume * player_volume), kCommitNow);
}

SimpleMusicPlayer::~SimpleMusicPlayer() = default;

void SimpleMusicPlayer::init() {
    core = FindSceneComponent<AudioCore>();
    // Both slots point to the same owner, so the swap in Play leaves the pointers right.
    slot_a.owner = this;
    slot_b.owner = this;
}

void SimpleMusicPlayer::Play(const std::string& intro, const std::string& loop, double fade_speed) {
    const std::string key = intro + loop;
    if (slot_a.name == key)
        return;
    // Also sets the pace at which update moves the overall volume toward volume_target.
    speed = fade_speed;
    // slot_a holds the wanted track and slot_b the leaving one. A pair that was still fading out
    // comes back through the swap and rises from its present volume, without restarting.
    std::swap(slot_a, slot_b);
    slot_b.fading_in = false;
    slot_b.clear_at_zero = true;
    if (slot_a.name == key) {
        slot_a.fading_in = true;
        return;
    }
    // A third track is cut here: it was still fading out in slot_b and came over with the swap.
    slot_a.Clear();
    slot_a.clear_at_zero = false;
    slot_a.Start(intro, loop);
}

void SimpleMusicPlayer::update() {
    const double dt = scaled_dt();
    volume = approach(volume, volume_target, dt * speed);
    slot_a.Fade(dt, speed, volume);
    slot_b.Fade(dt, speed, volume);
}

void SimpleMusicPlayer::end() {
    slot_a.Clear();
    slot_b.Clear();
}

}  // namespace brennic
