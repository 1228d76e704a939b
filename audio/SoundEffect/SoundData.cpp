// Decoding sound-effect files and reading their samples back.
#include "audio/SoundEffect/SoundData.h"

#include <algorithm>

#include "audio/OggVorbis.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceTypes.h"
#include "resource_manager/ResourceWav.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

std::atomic<uint64_t> SoundData::loaded_bytes{0};

namespace {

// A short silence for files that cannot be played: 4096 zero bytes, mono, 16 bits.
const uint8_t kPlaceholderBytes[4096] = {};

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
    const bool pcm = tag == kFormatPcm &&
                     (wav.bits_per_sample == 8 || wav.bits_per_sample == 16 || wav.bits_per_sample == 24 ||
                      wav.bits_per_sample == 32);
    const bool flt = tag == kFormatFloat && wav.bits_per_sample == 32;
    if (!pcm && !flt)
        return "has format " + std::to_string(wav.format_tag) + " with " + std::to_string(wav.bits_per_sample) +
               " bits; the engine plays 8, 16, 24 or 32-bit PCM and 32-bit float";
    if (std::string problem = playable_format_problem(wav.channels, wav.sample_rate); !problem.empty())
        return problem;
    if (wav.block_align != wav.channels * wav.bits_per_sample / 8)
        return "has a block size of " + std::to_string(wav.block_align) + " bytes that does not match " +
               std::to_string(wav.channels) + " channels of " + std::to_string(wav.bits_per_sample) + " bits";
    f.tag = tag;
    f.channels = wav.channels;
    f.rate = wav.sample_rate;
    f.byte_rate = wav.sample_rate * wav.block_align;
    f.block_align = wav.block_align;
    f.bits = wav.bits_per_sample;
    return {};
}

}  // namespace

SoundData::SoundData(std::string p) : path(std::move(p)) {
    const std::string ext = extension_of(path);
    kind_ = ext == "wav" ? Kind::Wav : ext == "ogg" ? Kind::Ogg : Kind::Other;
}

SoundData::~SoundData() {
    if (load_task.valid())
        load_task.wait();
    if (loaded.load())
        loaded_bytes -= counted_bytes;
}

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
            if (resource_file_exists(path)) {
                std::string reason = "is not a readable WAV file";
                if (FileRef file = load_file_cached(path)) {
                    WavInfo info;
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
            counted_bytes = static_cast<uint64_t>(wav_->sample_bytes);
            one_shot = AudioBufferDesc{};
            one_shot.flags = kBufferEndOfStream;
            one_shot.bytes = bytes;
            one_shot.data = wav_->samples;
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
            if (!decode_ogg_pcm16(ogg_file_->data, static_cast<size_t>(ogg_file_->size), pcm, reason) ||
                !(reason = playable_format_problem(pcm.channels, pcm.rate)).empty() || pcm.frames == 0) {
                ResourceManager::release<BinaryResource>(path);
                refuse(reason.empty() ? "holds no samples" : reason);
            } else {
                decoded = std::move(pcm.samples);
                channels = static_cast<int>(pcm.channels);
                sample_rate = static_cast<int>(pcm.rate);
                format = AudioFormat{kFormatPcm, static_cast<uint16_t>(pcm.channels), pcm.rate, pcm.channels * 2 * pcm.rate,
                                     static_cast<uint16_t>(pcm.channels * 2), 16};
                counted_bytes = pcm.frames * pcm.channels * 2 + static_cast<uint64_t>(ogg_file_->size);
                one_shot = AudioBufferDesc{};
                one_shot.flags = kBufferEndOfStream;
                one_shot.bytes = static_cast<uint32_t>(decoded.size() * 2);
                one_shot.data = reinterpret_cast<const uint8_t*>(decoded.data());
            }
        }
    }
    loaded_bytes += counted_bytes;
    looping = one_shot;
    looping.loop_count = kLoopInfinite;
    loaded.exchange(true);
}

void SoundData::load_deferred() {
    if (loaded.load() || load_requested.load())
        return;
    load_requested = true;
    if (load_task.valid())
        load_task.wait();
    load_task = std::async(std::launch::async, [this] { load(); });
}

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
        decoded.shrink_to_fit();
    } else {
        loaded.exchange(false);
        return true;
    }
    loaded_bytes -= counted_bytes;
    counted_bytes = 0;
    loaded.exchange(false);
    load_requested = false;
    return true;
}

uint64_t SoundData::frame_count() const {
    if (!is_loaded() || format.block_align == 0)
        return 0;
    return one_shot.bytes / format.block_align;
}

StereoSamples SoundData::GetStereoSamplesRange(uint64_t start, uint64_t end) {
    StereoSamples out;
    if (!is_loaded())
        return out;
    if (format.tag != kFormatPcm || (format.bits != 16 && format.bits != 8)) {
        Logger::warning("requesting sample data on an audio file with a weird format: " + path);
        return out;
    }
    const uint64_t frames = one_shot.bytes / (format.bits / 8 * format.channels);
    end = std::min(end, frames);
    if (start >= end)
        return out;
    const uint64_t count = end - start;
    out.reserve(static_cast<uint32_t>(count * 2));
    const uint8_t* data = one_shot.data;
    if (format.bits == 16 && format.channels == 2) {
        const auto* s = reinterpret_cast<const int16_t*>(data) + start * 2;
        for (uint64_t i = 0; i < count * 2; ++i) out.push_back(s[i]);
        return out;
    }
    for (uint64_t i = start; i < end; ++i) {
        int16_t left;
        int16_t right;
        if (format.bits == 16) {
            const auto* s = reinterpret_cast<const int16_t*>(data) + i * format.channels;
            left = s[0];
            right = format.channels == 2 ? s[1] : left;
        } else {
            const uint8_t* s = data + i * format.channels;
            left = static_cast<int16_t>(s[0] * 256 - 32768);
            right = format.channels == 2 ? static_cast<int16_t>(s[1] * 256 - 32768) : left;
        }
        out.push_back(left);
        out.push_back(right);
    }
    return out;
}

}  // namespace brennic
