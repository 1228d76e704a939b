// Helpers of the loader tests: a log sink that records lines, and loading from fixture bytes.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "brennicswf/swf.h"
#include "brennicswf/tags/ControlTags.h"
#include "brennicswf/util/SwfLog.h"

namespace swftest {

struct LogCapture {
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    // The lines reported as warnings, in the same form.
    static std::vector<std::string>& warning_lines() {
        static std::vector<std::string> l;
        return l;
    }
    static void sink(brennic::swf::LogLevel level, std::string_view channel, std::string_view message) {
        std::lock_guard<std::mutex> lock(mutex());
        lines().push_back(std::string(channel) + "|" + std::string(message));
        if (level == brennic::swf::LogLevel::Warning)
            warning_lines().push_back(lines().back());
    }
    LogCapture() {
        lines().clear();
        warning_lines().clear();
        previous = brennic::swf::set_log_sink(&sink);
    }
    ~LogCapture() { brennic::swf::set_log_sink(previous); }
    bool contains(const std::string& text) const {
        std::lock_guard<std::mutex> lock(mutex());
        for (const auto& l : lines())
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    bool warned(const std::string& text) const {
        std::lock_guard<std::mutex> lock(mutex());
        for (const auto& l : warning_lines())
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    size_t count(const std::string& text) const {
        std::lock_guard<std::mutex> lock(mutex());
        size_t n = 0;
        for (const auto& l : lines())
            n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    brennic::swf::LogSink previous = nullptr;
};

inline std::unique_ptr<brennic::swf::SWF> load(const std::vector<uint8_t>& bytes, bool faults_fatal = false,
                                               const std::string& name = "test.swf") {
    auto swf = std::make_unique<brennic::swf::SWF>();
    swf->options.data_faults_fatal = faults_fatal;
    swf->load_from_memory(name, bytes, false, 1.0);
    return swf;
}

// For death tests: prints every report to stderr, where the test looks for it.
struct StderrSink {
    static void sink(brennic::swf::LogLevel, std::string_view channel, std::string_view message) {
        std::fprintf(stderr, "%.*s|%.*s\n", static_cast<int>(channel.size()), channel.data(),
                     static_cast<int>(message.size()), message.data());
    }
    StderrSink() { previous = brennic::swf::set_log_sink(&sink); }
    ~StderrSink() { brennic::swf::set_log_sink(previous); }
    brennic::swf::LogSink previous = nullptr;
};

// Resets the process-wide loader switches around a test.
struct Switches {
    Switches(bool lazy, bool threaded) {
        brennic::swf::lazy_tag_build = lazy;
        brennic::swf::threaded_tag_build = threaded;
    }
    ~Switches() {
        brennic::swf::lazy_tag_build = false;
        brennic::swf::threaded_tag_build = false;
    }
};

// The uncompressed form of a "CWS" file (what compilers write), with the signature made "FWS";
// empty when the bytes are not a whole zlib-compressed file.
inline std::vector<uint8_t> inflate_cws(const std::vector<uint8_t>& cws) {
    if (cws.size() < 8)
        return {};
    uint32_t length = 0;
    std::memcpy(&length, cws.data() + 4, 4);
    if (length < 8)
        return {};
    std::vector<uint8_t> out(length);
    std::memcpy(out.data(), cws.data(), 8);
    out[0] = 'F';
    uLongf n = length - 8;
    if (uncompress(out.data() + 8, &n, cws.data() + 8, static_cast<uLong>(cws.size() - 8)) != Z_OK || n != length - 8)
        return {};
    return out;
}

// A tag's character id as independent parsers list it: the id it defines, or the one a
// placement places; -1 for neither.
inline int tag_ident(const brennic::swf::SWFTag* t) {
    if (t->character_id != 0)
        return t->character_id;
    if (const auto* p = dynamic_cast<const brennic::swf::PlaceObject*>(t))
        return (p->flags & brennic::swf::PlaceObject::HasCharacter) ? p->character : -1;
    return -1;
}

// The depth a placement or removal names; -1 for other tags.
inline int tag_depth(const brennic::swf::SWFTag* t) {
    if (const auto* p = dynamic_cast<const brennic::swf::PlaceObject*>(t))
        return p->depth;
    if (const auto* r = dynamic_cast<const brennic::swf::RemoveObject*>(t))
        return r->depth;
    return -1;
}

} // namespace swftest
