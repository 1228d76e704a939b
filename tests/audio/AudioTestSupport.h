// Shared pieces of the audio tests: an engine on the in-memory back end, fixture files made
// by sox and oggenc in a scratch folder that serves as the data root, and a recorder of the
// warnings the logger would have shown.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/SoundEffect/AudioEngine.h"
#include "audio/backend/NullAudioBackend.h"
#include "common/RunCommand.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/core/AppServices.h"
#include "util/diagnostics/Logger.h"

namespace brennic::test {

// Records the texts of warning boxes instead of showing them.
class WarningRecorder : public AppServices {
public:
    WarningRecorder() {
        set_app_services(this);
        Logger::set_error_suppression(true, false);
    }
    ~WarningRecorder() override {
        Logger::set_error_suppression(true, true);
        set_app_services(nullptr);
    }
    bool show_message_box(MessageBoxKind, const std::string&, const std::string& text) override {
        std::lock_guard lock(mutex);
        texts.push_back(text);
        return true;
    }
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        return texts;
    }
    bool saw(const std::string& part) {
        for (const std::string& t : taken())
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    std::mutex mutex;
    std::vector<std::string> texts;
};

// For death tests: a fatal error prints its crash text and ends the process with code, so
// EXPECT_EXIT can match the message.
inline void exit_on_fatal_error(int code) {
    static int exit_code = 0;
    exit_code = code;
    Logger::set_fatal_handler([] {
        std::fflush(stderr);
        std::_Exit(exit_code);
    });
    CrashReporterHooks hooks;
    hooks.set_crash_text = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    set_crash_reporter_hooks(hooks);
}

// A scratch data root, reset with the resource caches around each test.
class AudioDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("quill_audio_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(root_);
        // An engine an earlier test left running would be handed to this one with that test's
        // backend: the test's own is made by its first audio core.
        AudioEngine::shutdown();
        reset_file_cache();
        ResourceManager::clear();
        resource_layers().add_folder(root_.string() + "/");
    }
    void TearDown() override {
        AudioEngine::shutdown();
        reset_file_cache();
        ResourceManager::clear();
        std::filesystem::remove_all(root_);
    }
    std::string path(const std::string& rel) const { return (root_ / rel).string(); }
    void write(const std::string& rel, const std::string& bytes) const {
        std::filesystem::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel, std::ios::binary) << bytes;
    }
    std::string read(const std::string& rel) const {
        std::ifstream in(root_ / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs a fixture command in the data root; fails the test when it fails.
    void sh(const std::string& command) const {
        bool ok = false;
        run_command("cd '" + root_.string() + "' && " + command, &ok);
        ASSERT_TRUE(ok) << command;
    }
    // "sox -q <before> rel <after>", making rel's folder first.
    void sox(const std::string& before, const std::string& rel, const std::string& after = "") const {
        std::filesystem::create_directories((root_ / rel).parent_path());
        sh("sox -q " + before + " '" + rel + "' " + after);
    }
    // An Ogg Vorbis file encoded by oggenc from what sox makes: format options (rate, channels)
    // and the effects that make the sound ("synth 1 sine 440").
    void ogg(const std::string& format, const std::string& effects, const std::string& rel, int quality = 3) const {
        std::filesystem::create_directories((root_ / rel).parent_path());
        sh("sox -q -n " + format + " -b 16 -t wav - " + effects + " | oggenc -Q -q " + std::to_string(quality) + " -o '" +
           rel + "' -");
    }
    // A 16-bit PCM WAV of the given interleaved samples (engine fixtures, not reader tests).
    void write_wav16(const std::string& rel, uint32_t rate, uint16_t channels, const std::vector<int16_t>& samples) const {
        auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
        auto u16 = [](uint32_t v) { return std::string{char(v), char(v >> 8)}; };
        const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
        std::string data(reinterpret_cast<const char*>(samples.data()), bytes);
        const std::string fmt = u16(1) + u16(channels) + u32(rate) + u32(rate * channels * 2) + u16(channels * 2u) + u16(16);
        write(rel, "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + fmt + "data" + u32(bytes) + data);
    }
    // A constant mono sound: n frames of value v.
    void write_constant(const std::string& rel, uint32_t frames, int16_t v, uint32_t rate = 48000) const {
        write_wav16(rel, rate, 1, std::vector<int16_t>(frames, v));
    }
    // Starts the engine on a fresh in-memory back end.
    NullAudioBackend* start_engine(uint32_t rate = 48000) {
        auto backend = std::make_unique<NullAudioBackend>(rate);
        NullAudioBackend* b = backend.get();
        engine = AudioEngine::create(std::move(backend));
        return b;
    }
    AudioEngine* engine = nullptr;
    std::filesystem::path root_;
};

// Little-endian 16-bit samples of a RIFF file's data chunk.
inline std::vector<int16_t> wav_samples16(const std::string& bytes) {
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint32_t size = static_cast<uint8_t>(bytes[pos + 4]) | static_cast<uint8_t>(bytes[pos + 5]) << 8 |
                              static_cast<uint8_t>(bytes[pos + 6]) << 16 |
                              static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + 7])) << 24;
        if (bytes.compare(pos, 4, "data") == 0) {
            std::vector<int16_t> out(std::min<size_t>(size, bytes.size() - pos - 8) / 2);
            std::memcpy(out.data(), bytes.data() + pos + 8, out.size() * 2);
            return out;
        }
        pos += 8 + size + (size & 1);
    }
    return {};
}

// Raw little-endian floats, as sox writes with "-t f32".
inline std::vector<float> raw_floats(const std::string& bytes) {
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

}  // namespace brennic::test
