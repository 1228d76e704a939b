// The demo's SWF art read from the source tree, and the little of the application shell that
// renderers and characters' looks ask for when a test or bench draws without the application:
// the symbols of those files. Shared by the drawn game tests and the view benches.
#pragma once

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennicswf/SWFTag.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DoABC.h"
#include "engine/ComponentSystem/Context.h"
#include "tests/engine/support/BareShell.h"

namespace brennic::art_shell {

// A file of demo/ ("swfs/cats.swf"), parsed; the caller installs the display hooks it draws with
// before the first one is loaded.
inline std::unique_ptr<swf::SWF> load_demo_swf(const std::string& name) {
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/" + name, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto f = std::make_unique<swf::SWF>();
    f->load_from_memory(name, bytes, false, 1.0);
    return f;
}

// A file of demo/ for tests that read its clips without drawing them: parsed once per program.
// The process hooks go back to their defaults after each test, so the display hooks and the script
// tags are installed on every call.
inline swf::SWF& undrawn_demo_swf(const std::string& name) {
    swf::install_display_hooks();
    swf::register_script_tags();
    static std::map<std::string, std::unique_ptr<swf::SWF>> files;
    std::unique_ptr<swf::SWF>& file = files[name];
    if (!file) file = load_demo_swf(name);
    return *file;
}

// Answers symbols from the files `files` gives (asked at each lookup, so that art loaded on first
// use is found), the first file that has a name winning; a 1280 x 720 screen, no window.
class SymbolShell : public test::BareShell {
public:
    explicit SymbolShell(std::function<std::vector<swf::SWF*>()> files) : files_(std::move(files)) {}

    bool has_symbol(const std::string& name) override { return file_of(name) != nullptr; }
    swf::DisplayObject* instantiate(const std::string& name) override {
        swf::SWF* f = file_of(name);
        if (!f) return nullptr;
        return f->dictionary.get_character(static_cast<uint32_t>(f->dictionary.symbol_classes.at(name)))->instantiate();
    }

private:
    swf::SWF* file_of(const std::string& name) const {
        for (swf::SWF* f : files_())
            if (f && f->dictionary.symbol_classes.contains(name)) return f;
        return nullptr;
    }
    std::function<std::vector<swf::SWF*>()> files_;
};

// Any clip asked for is an empty one; the names asked for are kept.
class EmptyClipShell : public SymbolShell {
public:
    EmptyClipShell() : SymbolShell([] { return std::vector<swf::SWF*>{}; }) {}
    bool has_symbol(const std::string&) override { return true; }
    swf::DisplayObject* instantiate(const std::string& name) override {
        asked.push_back(name);
        static swf::Timeline timeline = [] {
            swf::Timeline t;
            t.frames.resize(1);
            return t;
        }();
        return new swf::MovieClip(&timeline);
    }
    std::vector<std::string> asked;
};

}  // namespace brennic::art_shell
