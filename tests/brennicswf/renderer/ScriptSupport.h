// Files with frame scripts for the runner's tests: clips whose classes' constructors add frame
// scripts assembled by abcasm, and a global "Report" binding that records what scripts pass.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "brennicswf/util/ScriptBindings.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"

namespace scripttest {

using abcasm::Code;

struct ClipClass {
    uint16_t sprite_id = 2;
    std::string class_name = "Walker";
    std::vector<std::vector<uint8_t>> frames; // tag lists, one per frame
    std::vector<std::pair<int, Code>> scripts; // frame, body
};

// Sprites, their classes in one DoABC tag, and the symbol classes that bind them; `extra`
// comes first (shapes the frames place).
inline std::vector<uint8_t> build_tags(abcasm::Abc& abc, const std::vector<ClipClass>& classes,
                                       const std::vector<uint8_t>& extra = {}) {
    std::vector<uint8_t> tags = extra;
    std::vector<std::pair<uint16_t, std::string>> symbols;
    for (const ClipClass& c : classes) {
        std::vector<std::pair<int, std::string>> pairs;
        std::vector<abcasm::Abc::Trait> traits;
        for (size_t i = 0; i < c.scripts.size(); ++i) {
            const std::string method = c.class_name + "_frame" + std::to_string(c.scripts[i].first + 1) + "_" +
                                       std::to_string(i);
            traits.push_back({method, abc.method(c.scripts[i].second)});
            pairs.emplace_back(c.scripts[i].first, method);
        }
        abc.add_class(c.class_name, abcasm::frame_script_constructor(abc, pairs), traits);
        const auto s = disptest::sprite(c.sprite_id, c.frames);
        tags.insert(tags.end(), s.begin(), s.end());
        symbols.emplace_back(c.sprite_id, c.class_name);
    }
    const auto doabc = swftest::tag(82, abc.doabc_body());
    tags.insert(tags.end(), doabc.begin(), doabc.end());
    const auto sc = swftest::symbol_class(symbols);
    tags.insert(tags.end(), sc.begin(), sc.end());
    return tags;
}

inline std::unique_ptr<brennic::swf::SWF> build(abcasm::Abc& abc, const std::vector<ClipClass>& classes,
                                                const std::vector<uint8_t>& extra = {},
                                                const std::string& name = "scripts.swf") {
    return disptest::load_file(build_tags(abc, classes, extra), name);
}

// Empty frames, some labelled.
inline std::vector<std::vector<uint8_t>> frames(int count, const std::vector<std::pair<int, std::string>>& labels = {}) {
    std::vector<std::vector<uint8_t>> out(static_cast<size_t>(count));
    for (const auto& [frame, label] : labels)
        out[static_cast<size_t>(frame)] = swftest::frame_label(label);
    return out;
}

// A clip of `count` empty frames whose frame 0 runs `script`, entered into that frame; released
// with the holder.
struct ScriptedClip {
    ScriptedClip(abcasm::Abc& abc, const Code& script, int count = 1) {
        ClipClass c;
        c.frames = frames(count);
        c.scripts = {{0, script}};
        file = build(abc, {c});
        if (!file->ok())
            return;
        clip = static_cast<brennic::swf::MovieClip*>(file->dictionary.get_character(2)->instantiate());
        clip->onParentFrame();
    }
    ~ScriptedClip() { brennic::swf::DisplayObject::release(clip); }
    ScriptedClip(const ScriptedClip&) = delete;
    ScriptedClip& operator=(const ScriptedClip&) = delete;

    std::unique_ptr<brennic::swf::SWF> file;
    brennic::swf::MovieClip* clip = nullptr;
};

// "Report" bound globally for numbers, strings, bools and clips; each call adds a line.
struct Reports {
    std::vector<std::string> lines;
    Reports() {
        auto& g = brennic::swf::ScriptBindings::global();
        g.functions.clear();
        g.bind_function("Report", [this](double d) { lines.push_back("n " + format(d)); });
        g.bind_function("Report", [this](std::string s) { lines.push_back("s " + s); });
        g.bind_function("Report", [this](bool b) { lines.push_back(b ? "b true" : "b false"); });
        g.bind_function("Report", [this](brennic::swf::MovieClip* c) {
            lines.push_back("p frame " + std::to_string(c->current_frame));
        });
        g.bind_function("Report2", [this](double a, std::string b) { lines.push_back("ns " + format(a) + " " + b); });
    }
    ~Reports() { brennic::swf::ScriptBindings::global().functions.clear(); }
    static std::string format(double d) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", d);
        return buf;
    }
};

// Report(<what the pusher leaves on the stack>).
template <class Push> Code& report(Code& c, abcasm::Abc& abc, Push&& push) {
    return abcasm::call_void(c, abc, "Report", 1, std::forward<Push>(push));
}

} // namespace scripttest
