// Decoding sound-effect files and reading their samples back.
#include "audio/SoundEffect/SoundData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/OggVorbis.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceTypes.h"
#include "resource_manager/ResourceWav.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

// Turns a WAV or Ogg file into a format and two buffer descriptions, one played once and one
// looping, over the same bytes. load fills everything in and sets the loaded flag last, either on
// the caller's thread or on a worker started by load_deferred; the readers check that flag first.
// A file that is missing or cannot be played still ends up loaded, with a short silence, so sounds
// waiting for it go on. This counter sums what loaded sounds hold, and unload and the destructor
// take each share off again.
std::atomic<uint64_t> SoundData::loaded_bytes{0};

namespace {

// A short silence for files that cannot be played: 4096 zero bytes, mono, 16 bits.
const uint8_t kPlaceholderBytes[4096] = {};

// Compared as written, so "WAV" is not "wav". A path without a dot comes back whole.
std::string extension_of(const std::string& path) {
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

// The format a WAV plays as: extensible files become their plain equivalent; empty reason
// when the engine takes it.
std::string wav_format(const WAVResource& wav, AudioFormat& f) {
    uint16_t tag = wav.format_tag;
    if (tag == 0xFFFE)
        tag = wav.sub_format_tag;
    // 8-bit and wider PCM all pass, but float only at 32 bits, matching has_readable_format.
    const bool pcm = tag == kFormatPcm &&
                     (wav.bits_per_sample == 8 || wav.bits_per_sample == 16 || wav.bits_per_sample == 24 ||
                      wav.bits_per_sample == 32);
    const bool flt = tag == kFormatFloat && wav.bits_per_sample == 32;
    if (!pcm && !flt)
        return "has format " + std::to_string(wav.format_tag) + " with " + std::to_string(wav.bits_per_sample) +
               " bits; the engine plays 8, 16, 24 or 32-bit PCM and 32-bit float";
    if (std::string problem = playable_format_problem(wav.channels, wav.sample_rate); !problem.empty())
        return problem;
    // Two channels of 24 bits must give blocks of 6 bytes. The reader steps by the block and finds
    // the right channel by the sample width, so the two have to agree.
    if (wav.block_align != wav.channels * wav.bits_per_sample / 8)
        return "has a block size of " + std::to_string(wav.block_align) + " bytes that does not match " +
               std::to_string(wav.channels) + " channels of " + std::to_string(wav.bits_per_sample) + " bits";
    // Written only after all checks, so a refused file leaves the format as it was.
    f.tag = tag;
    f.channels = wav.channels;
    f.rate = wav.sample_rate;
    f.byte_rate = wav.sample_rate * wav.block_align;
    f.block_align = wav.block_align;
    f.bits = wav.bits_per_sample;
    return {};
}

// A wider sample as 16 bits, rounded to the nearest step; the top of the range, which would
// round past 32767, stays there instead of wrapping to the most negative value.
int16_t rounded_top16(int32_t v) {
    // Added in 64 bits, so the largest 32-bit value cannot overflow: 0x7FFFFFFF comes to 32768 and
    // is held at 32767. 0x00018000, one and a half steps, becomes 2.
    return static_cast<int16_t>(std::min<int64_t>((int64_t{v} + 0x8000) >> 16, 32767));
}

// Floats beyond full scale are legal in a file and are clipped, as the mixer's output is.
int16_t float_to_int16(const uint8_t* p) {
    float f;
    // Copied because a sample in file data need not be aligned for a float.
    std::memcpy(&f, p, sizeof f);
    // clamp would let NaN through, and converting it to an integer is undefined.
    if (std::isnan(f))
        return 0;
    const double v = std::clamp(static_cast<double>(f) * 32768.0, -32768.0, 32767.0);
    // Rounds half up like the integer formats. The shift keeps the sum positive, so the
    // truncating conversion floors it; floor() itself is a library call in this hot loop.
    return static_cast<int16_t>(static_cast<int32_t>(v + 32768.5) - 32768);
}

}  // namespace

SoundData::SoundData(std::string p) : path(std::move(p)) {
    const std::string ext = extension_of(path);
    kind_ = ext == "wav" ? Kind::Wav : ext == "ogg" ? Kind::Ogg : Kind::Other;
}

// The worker uses this object, so it must be done before the members go.
SoundData::~SoundData() {
    if (load_task.valid())
        load_task.wait();
    if (loaded.load())
        loaded_bytes -= counted_bytes;
}

// 4096 bytes of 16-bit mono are 2048 frames, about 0.05 s. Counted as 0 bytes, since the silence
// is one static array shared by all sounds.
void SoundData::use_placeholder() {
    format = AudioFormat{kFormatPcm, 1, 41000, 82000, 2, 16};
    channels = 1;
    sample_rate = 41000;
    counted_bytes = 0;
    one_shot = AudioBufferDesc{};
    one_shot.flags = kBufferEndOfStream;
    one_shot.bytes = sizeof(kPlaceholderBytes);
    one_shot.data = kPlaceholderBytes;
}

// Drops whatever was read before switching to the silence, so a refused file keeps no memory here.
void SoundData::refuse(const std::string& reason) {
    Logger::warning("Sound File Refused: " + path + " " + reason, "audio");
    wav_.reset();
    ogg_file_.reset();
    decoded.clear();
    use_placeholder();
}

void SoundData::load() {
    if (loaded.load(std::memory_order_acquire))
        return;
    if (kind_ == Kind::Other)
        Logger::raise_error("Unsupported Sound File: " + path);
    if (kind_ == Kind::Wav) {
        wav_ = ResourceManager::get<WAVResource>(path);
        if (!wav_) {
            // A file that exists but does not load is reported with a reason; a missing one gets
            // the silence without a warning from here.
            if (resource_file_exists(path)) {
                std::string reason = "is not a readable WAV file";
                if (FileRef file = load_file_cached(path)) {
                    WavInfo info;
                    // Parsed again only for the reason text; the info is thrown away.
                    parse_wav(file->data, static_cast<size_t>(file->size), info, reason);
                }
                refuse(reason);
            } else {
                use_placeholder();
            }
        } else if (std::string reason = wav_format(*wav_, format); !reason.empty()) {
            ResourceManager::release<WAVResource>(path);
            refuse(reason);
        } else {
            // A partial frame at the end of the data is not played.
            const uint32_t bytes = static_cast<uint32_t>(wav_->sample_bytes) / format.block_align * format.block_align;
            channels = format.channels;
            sample_rate = static_cast<int>(format.rate);
            // The whole sample data is counted, including a partial frame that is not played.
            counted_bytes = static_cast<uint64_t>(wav_->sample_bytes);
            one_shot = AudioBufferDesc{};
            one_shot.flags = kBufferEndOfStream;
            one_shot.bytes = bytes;
            one_shot.data = wav_->samples;
            // Without a single whole frame there is nothing to queue. The placeholder then also
            // replaces the format and sets the count back to 0.
            if (bytes == 0)
                use_placeholder();
        }
    } else {
        ogg_file_ = get_binary_resource(path);
        if (!ogg_file_) {
            use_placeholder();
        } else {
            OggPcm16 pcm;
            std::string reason;
            // The order matters: the format is checked only after a good decode, and a file that
            // passes both but has no frames leaves the reason empty, which is how the text below
            // is chosen.
            if (!decode_ogg_pcm16(ogg_file_->data, static_cast<size_t>(ogg_file_->size), pcm, reason) ||
                !(reason = playable_format_problem(pcm.channels, pcm.rate)).empty() || pcm.frames == 0) {
                ResourceManager::release<BinaryResource>(path);
                refuse(reason.empty() ? "holds no samples" : reason);
            } else {
                // The descriptions point into this vector, so it must not change while the sound
                // is loaded.
                decoded = std::move(pcm.samples);
                channels = static_cast<int>(pcm.channels);
                sample_rate = static_cast<int>(pcm.rate);
                format = AudioFormat{kFormatPcm, static_cast<uint16_t>(pcm.channels), pcm.rate, pcm.channels * 2 * pcm.rate,
                                     static_cast<uint16_t>(pcm.channels * 2), 16};
                // Both copies count, as the compressed file stays held beside the samples: 48000
                // stereo frames are 192000 bytes plus the file's size.
                counted_bytes = pcm.frames * pcm.channels * 2 + static_cast<uint64_t>(ogg_file_->size);
                one_shot = AudioBufferDesc{};
                one_shot.flags = kBufferEndOfStream;
                one_shot.bytes = static_cast<uint32_t>(decoded.size() * 2);
                one_shot.data = reinterpret_cast<const uint8_t*>(decoded.data());
            }
        }
    }
    loaded_bytes += counted_bytes;
    // Copied only when one_shot is final, so the placeholder loops as well.
    looping = one_shot;
    looping.loop_count = kLoopInfinite;
    // Last on purpose: a thread that sees the flag set also sees everything written before it.
    loaded.exchange(true);
}

void SoundData::load_deferred() {
    // A second request while a load is under way, or after it, does nothing.
    if (loaded.load() || load_requested.load())
        return;
    load_requested = true;
    // After an unload an earlier task may still be held; waiting for it keeps two tasks started
    // here from writing the same fields at once.
    if (load_task.valid())
        load_task.wait();
    load_task = std::async(std::launch::async, [this] { load(); });
}

// True means nothing is loaded any more, also when nothing was. Refuses while uses is not 0,
// because the buffer descriptions point into the memory freed here.
bool SoundData::unload() {
    if (!loaded.load())
        return true;
    if (uses != 0)
        return false;
    if (kind_ == Kind::Wav) {
        if (wav_) ResourceManager::release<WAVResource>(path);
        wav_.reset();
    } else if (kind_ == Kind::Ogg) {
        if (ogg_file_) ResourceManager::release<BinaryResource>(path);
        ogg_file_.reset();
        decoded.clear();
        // clear alone would keep the vector's memory.
        decoded.shrink_to_fit();
    } else {
        loaded.exchange(false);
        return true;
    }
    loaded_bytes -= counted_bytes;
    // Zeroed once taken off, so the same bytes are not subtracted twice.
    counted_bytes = 0;
    loaded.exchange(false);
    // Lets load_deferred start a new load later.
    load_requested = false;
    return true;
}

// Whole frames in the played bytes: 4096 bytes of 16-bit stereo are 1024. Gives 0 until the data
// is loaded.
uint64_t SoundData::frame_count() const {
    if (!is_loaded() || format.block_align == 0)
        return 0;
    return one_shot.bytes / format.block_align;
}

bool SoundData::has_readable_format() const {
    if (format.tag == kFormatFloat)
        return format.bits == 32;
    return format.tag == kFormatPcm &&
           (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
}

// Checks nothing itself: the data must be loaded in a readable format, start and end must lie
// within frame_count, and out needs room for two values per frame. Mono is written to both sides.
void SoundData::read_stereo16(uint64_t start, uint64_t end, int16_t* out) const {
    const uint32_t block = format.block_align;
    const uint32_t width = format.bits / 8u;
    const uint8_t* frame = one_shot.data + start * block;
    // The format is chosen once per range, not per sample: a mouth reads 0.1 s every frame.
    auto each = [&](auto sample) {
        for (uint64_t i = start; i < end; ++i, frame += block) {
            const int16_t left = sample(frame);
            *out++ = left;
            *out++ = channels == 2 ? sample(frame + width) : left;
        }
    };
    // 16-bit stereo already has the output's layout, 4 bytes a frame, so it is copied whole.
    if (format.tag == kFormatPcm && format.bits == 16 && channels == 2) {
        std::memcpy(out, frame, (end - start) * 4);
        return;
    }
    if (format.tag == kFormatFloat) {
        each([](const uint8_t* p) { return float_to_int16(p); });
        return;
    }
    switch (format.bits) {
    // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    case 8: each([](const uint8_t* p) { return static_cast<int16_t>(p[0] * 256 - 32768); }); break;
    case 16: each([](const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }); break;
    case 24:
        each([](const uint8_t* p) {
            // The three bytes go to the top of the 32-bit value, so the sign bit lands in place
            // and the rounding is shared with 32-bit samples.
            return rounded_top16(static_cast<int32_t>(uint32_t{p[0]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 24));
        });
        break;
    default:
        each([](const uint8_t* p) {
            return rounded_top16(static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                                      uint32_t{p[3]} << 24));
        });
        break;
    }
}

StereoSamples SoundData::GetStereoSamplesRange(uint64_t start, uint64_t end) {
    StereoSamples out;
    if (!is_loaded())
        return out;
    if (!has_readable_format()) {
        Logger::warning("requesting sample data on an audio file with a weird format: " + path);
        return out;
    }
    // A range past the end is cut short: 900 to 1200 of 1000 frames gives 100 frames, 200 values.
    // Callers must therefore go by the size returned, as GetLoudness does.
    end = std::min(end, frame_count());
    if (start >= end)
        return out;
    out.resize(static_cast<uint32_t>((end - start) * 2));
    read_stereo16(start, end, out.data());
    return out;
}

// Average of the absolute sample values over the whole sound, 0 for silence and at most 1.
double SoundData::mean_absolute_level() const {
    if (!is_loaded() || !has_readable_format())
        return 0.0;
    const uint64_t frames = frame_count();
    if (frames == 0)
        return 0.0;
    // In slices through a small buffer: a long WAV must not become a second copy of itself.
    constexpr uint64_t kSlice = 1024;
    int16_t values[kSlice * 2];
    double sum = 0.0;
    for (uint64_t from = 0; from < frames; from += kSlice) {
        // The last slice may be shorter: 2500 frames are read as 1024, 1024 and 452.
        const uint64_t to = std::min(frames, from + kSlice);
        read_stereo16(from, to, values);
        for (uint64_t i = 0; i < (to - from) * 2; ++i) sum += std::fabs(values[i] / 32768.0);
    }
    // Two values are summed per frame, also for mono, where the doubled sample leaves the mean
    // unchanged.
    return sum / static_cast<double>(frames * 2);
}

}  // namespace brennic
