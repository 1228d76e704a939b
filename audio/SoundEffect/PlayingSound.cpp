// One playing sound: its bus, its late voice, its place in the world and its loudness.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "audio/SoundEffect/AudioEngine.h"

namespace brennic {
namespace {

// Plays one sound on a back-end voice that is made late: while the data loads the sound waits, and
// asking IsFinished lets CreateVoiceNow make the voice once the data is there. Until then the
// setters only store bus, volume, ratio and pan, and the new voice is given the stored values.
// Update3D turns the positions of listener and source into a pitch factor, a pan and a volume
// factor, and the two factors multiply the base values. Volume, ratio and pan matrix reach the
// voice through the send methods, which skip a value equal to the last one sent.
double ramp(double v, double lo, double hi) {
    // An empty range gives 0 instead of dividing by zero, so falloff settings with equal ends mean
    // no panning and full volume.
    if (hi == lo)
        return 0.0;
    return std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
}

double sign(double v) { return v > 0.0 ? 1.0 : v < 0.0 ? -1.0 : 0.0; }

constexpr double kDegrees = std::numbers::pi / 180.0;

// The listener's turn as sines and cosines. Every sound of a frame hears the same listener, so
// they are worked out once for a set of angles, not six calls for each sound every frame.
// Constant-initialised, so a thread's copy needs no guard on each use.
struct ListenerTurn {
    // NaN equals nothing, not even itself, so the first call of set always works the angles out.
    Vec3D angles{std::numeric_limits<double>::quiet_NaN(), 0, 0};
    double ca = 1, sa = 0, cb = 1, sb = 0, cc = 1, sc = 0;
    // A listener that has not turned (the usual one) leaves the offset as it is.
    bool turned = false;
    void set(const Vec3D& a) {
        if (a.x == angles.x && a.y == angles.y && a.z == angles.z)
            return;
        angles = a;
        ca = std::cos(a.x * kDegrees), sa = std::sin(a.x * kDegrees);
        cb = std::cos(a.y * kDegrees), sb = std::sin(a.y * kDegrees);
        cc = std::cos(a.z * kDegrees), sc = std::sin(a.z * kDegrees);
        turned = a.x != 0.0 || a.y != 0.0 || a.z != 0.0;
    }
};

}  // namespace

void PlayingSound::Stop() {
    stopped = true;
    waiting = false;
    playing = false;
    engine->backend()->stop(voice, kCommitNow);
}

// Compared as float, the type the voice gets, so changes too small for a float send nothing.
void PlayingSound::send_volume() {
    const auto v = static_cast<float>(volume);
    if (!voice || v == sent_volume)
        return;
    sent_volume = v;
    engine->backend()->set_volume(voice, v, kCommitNow);
}

void PlayingSound::send_ratio() {
    // The held ratio is what gets compared and sent; the ratio field itself keeps the unheld
    // value.
    const float r = held_frequency_ratio(static_cast<float>(ratio), static_cast<float>(max_ratio), 1.0f);
    if (!voice || r == sent_ratio)
        return;
    sent_ratio = r;
    engine->backend()->set_frequency_ratio(voice, r, kCommitNow);
}

void PlayingSound::send_matrix(float left, float right) {
    if (!voice || !bus || (left == sent_left && right == sent_right))
        return;
    // One row per output channel: mono feeds both sides from its one channel, stereo keeps left
    // and right apart. Other channel counts keep the default matrix.
    const uint32_t channels = data ? static_cast<uint32_t>(data->format.channels) : 0;
    if (channels == 1) {
        const float m[2] = {left, right};
        engine->backend()->set_output_matrix(voice, bus->voice, 1, 2, m, kCommitNow);
    } else if (channels == 2) {
        const float m[4] = {left, 0.0f, 0.0f, right};
        engine->backend()->set_output_matrix(voice, bus->voice, 2, 2, m, kCommitNow);
    } else {
        return;
    }
    sent_left = left;
    sent_right = right;
}

void PlayingSound::SetBaseVolume(double v) {
    base_volume = v;
    volume = v * volume_mult;
    send_volume();
}

void PlayingSound::SetBasePitch(double p) {
    base_pitch = p;
    ratio = p * pitch_mult;
    send_ratio();
}

void PlayingSound::Start() {
    playing = true;
    engine->backend()->start(voice, kCommitNow);
}

// Moves the sound to another bus, or just remembers the wish while there is no voice. A null
// target clears the wish and leaves a live voice where it is.
void PlayingSound::SetBus(AudioBus* target) {
    wanted_bus = target;
    if (!voice || !target)
        return;
    if (bus && bus != target) {
        for (PlayingSound*& s : bus->voices)
            if (s == this) {
                // The slot is emptied, not erased, so a walk over the bus's voices must expect
                // nulls. Each listing on a bus holds one reference, given back here and taken
                // again below.
                s = nullptr;
                release();
                break;
            }
    }
    if (target != bus) {
        bus = target;
        target->voices.push_back(this);
        retain();
    }
    engine->backend()->set_output(voice, target->voice);
    // A new output starts with its default matrix.
    sent_left = sent_right = -1.0f;
}

void PlayingSound::CreateVoiceNow() {
    if (!waiting || !data || !data->is_loaded())
        return;
    waiting = false;
    // No real volume, ratio or gain is -1, so the first send of each reaches the new voice.
    sent_volume = sent_ratio = sent_left = sent_right = -1.0f;
    AudioBackend* b = engine->backend();
    voice = b->create_source_voice(data->format, static_cast<float>(max_ratio), nullptr,
                                   engine->sfx_main ? engine->sfx_main->voice : nullptr);
    b->submit_buffer(voice, loop ? data->looping : data->one_shot);
    // The voice starts out on the effects bus. The move must come before SetPan, because a pan
    // matrix is only sent when the sound has a bus.
    if (wanted_bus)
        SetBus(wanted_bus);
    volume = base_volume * volume_mult;
    send_volume();
    ratio = base_pitch * pitch_mult;
    send_ratio();
    SetPan(pan);
    // Started last, so the first samples heard already have their bus, volume, ratio and pan. A
    // Start made while the sound was waiting is honoured here through the playing flag.
    if (playing)
        b->start(voice, kCommitNow);
}

// More than a question: it also makes the voice of a waiting sound. A sound that still waits for
// its data is not finished; one that has been stopped is.
bool PlayingSound::IsFinished() {
    if (waiting)
        CreateVoiceNow();
    if (waiting)
        return false;
    if (!voice || stopped)
        return true;
    return engine->backend()->get_state(voice).buffers_queued == 0;
}

void PlayingSound::Update3D(bool with_doppler, double dt) {
    const ListenerInformation* l = listener.get();
    if (!settings || !l)
        return;
    const Audio3DSettings& s = *settings;
    // The offset runs from the source to the listener, so a positive X means the source is on the
    // left.
    const double dx = l->position.x - position.x;
    const double dy = l->position.y - position.y;
    const double dz = l->position.z - position.z;
    thread_local ListenerTurn turn;
    turn.set(l->angles);
    double x2 = dx, y3 = dy, z3 = dz;
    if (turn.turned) {
        // Turned about z, then y, then x. With only z at 90 degrees, an offset of (1, 0, 0)
        // becomes (0, 1, 0).
        const double x1 = dx * turn.cc - dy * turn.sc;
        const double y1 = dy * turn.cc + dx * turn.sc;
        x2 = x1 * turn.cb - dz * turn.sb;
        const double z2 = x1 * turn.sb + dz * turn.cb;
        y3 = y1 * turn.ca - z2 * turn.sa;
        z3 = z2 * turn.ca + y1 * turn.sa;
    }
    const double X = x2 * s.distance_scale.x * l->scales.x;
    const double Y = y3 * s.distance_scale.y * l->scales.y;
    const double Z = z3 * s.distance_scale.z * l->scales.z;

    if (with_doppler && s.do_doppler && dt > 0.0) {
        const Vec3D scale{s.distance_scale.x * l->scales.x, s.distance_scale.y * l->scales.y,
                          s.distance_scale.z * l->scales.z};
        auto scaled = [&](Vec3D v) { return Vec3D{v.x * scale.x, v.y * scale.y, v.z * scale.z}; };
        Vec3D u = scaled(position - l->position);
        const double len = std::sqrt(dot(u, u));
        u = len > 0.0 ? u * (1.0 / len) : Vec3D{};
        const Vec3D vl = scaled(l->position - l->previous_position) * (1.0 / dt);
        const Vec3D vs = scaled(position - previous_position) * (1.0 / dt);
        // u points from listener to source, so al is positive when the listener moves away and as
        // is positive when the source comes closer.
        const double al = -dot(vl, u);
        const double as = -dot(vs, u);
        const double cs = s.speed_of_sound;
        // A source nearing at 34 with a sound speed of 340 gives 340 / 306, about 1.11. Speeds are
        // capped at the speed of sound so that no term turns negative; when both reach it, 0 / 0
        // is NaN and counts as no shift.
        double factor = (cs - std::min(al, cs)) / (cs - std::min(as, cs));
        if (std::isnan(factor))
            factor = 1.0;
        pitch_mult = factor;
        ratio = base_pitch * factor;
        send_ratio();
    }
    // Stored even when no doppler was worked out, so the next speed covers one step only.
    previous_position = position;
    if (!s.do_falloff)
        return;
    const double F = std::sqrt(X * X + Y * Y + Z * Z);
    const double G = F == 0.0 ? 0.0 : X / F;
    // This is X squared over the distance: X = 3 at distance 5 gives 1.8, so a source mostly ahead
    // or above pans less than its sideways offset alone would.
    const double H = std::fabs(X * G);
    const double J = ramp(H, s.pan_falloff.low, s.pan_falloff.high) * sign(X);
    const double K = 1.0 - ramp(F, s.volume_falloff.low, s.volume_falloff.high);
    // Eases out: a ramp of 0.5 already pans 0.75. The sign is flipped because X points from the
    // source to the listener.
    const double p = J == 0.0 ? 0.0 : -sign(J) * (1.0 - (1.0 - std::fabs(J)) * (1.0 - std::fabs(J)));
    SetPan(p);
    // Squared, so halfway through the falloff the volume is a quarter.
    volume_mult = K * K;
    volume = base_volume * volume_mult;
    send_volume();
}

void PlayingSound::SetPan(double p) {
    pan = p;
    if (!voice || !bus)
        return;
    float left = 1.0f;
    float right = 1.0f;
    if (p > 0.0)
        left = static_cast<float>(1.0 - p);
    else if (p < 0.0)
        right = static_cast<float>(1.0 + p);
    send_matrix(left, right);
}

// Mean absolute level, 0 to 1, of about the last 0.1 s heard. The window grows with the ratio,
// since a faster voice uses up more frames: 4410 at 44.1 kHz and ratio 1, 8820 at ratio 2.
double PlayingSound::GetLoudness() {
    if (!voice || !data || !data->is_loaded())
        return 0.0;
    const uint64_t played = engine->backend()->get_state(voice).samples_played;
    const uint64_t frames = data->frame_count();
    const auto window = static_cast<uint64_t>(std::max(0.0, std::trunc(data->sample_rate * 0.1 * ratio)));
    double sum = 0.0;
    uint64_t count = 0;
    auto add = [&](uint64_t from, uint64_t to) {
        const StereoSamples values = data->GetStereoSamplesRange(from, to);
        for (int16_t v : values) sum += std::fabs(static_cast<double>(v)) / 32768.0;
        count += values.size();
    };
    if (loop && frames > 0 && played >= frames) {
        // A loop's played count keeps growing past its length: the window wraps round the data.
        const uint64_t end = played % frames;
        const uint64_t w = std::min(window, frames);
        if (end >= w) {
            add(end - w, end);
        } else {
            // With 10000 frames, 12000 played and a window of 4410, end is 2000: frames 7590 to
            // 10000 are added, then 0 to 2000.
            add(frames - (w - end), frames);
            add(0, end);
        }
    } else {
        add(played >= window ? played - window : 0, played);
    }
    // An empty window (nothing played yet, or past the end of a one-shot) is silence, not 0/0.
    return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

}  // namespace brennic
