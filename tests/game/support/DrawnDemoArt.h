// The demo's SWF art for the drawn game tests: each file parsed once per program, and the symbols
// of some of them answered by a shell whose materials, where a test draws with GL, are the demo's
// shaders in the shared GL test context.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "rendering/Material.h"
#include "rendering/support/GlTestContext.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/game/support/DemoArtShell.h"

namespace brennic::art_shell {

// A file of demo/ ("swfs/cats.swf"). The process hooks go back to their defaults after each
// test, so the display and draw hooks are installed on every call.
inline swf::SWF& drawn_demo_swf(const std::string& name) {
    disptest::setup();
    swf::install_draw_hooks();
    swf::install_drawing_display_hooks();
    static std::map<std::string, std::unique_ptr<swf::SWF>> files;
    std::unique_ptr<swf::SWF>& file = files[name];
    if (!file) file = load_demo_swf(name);
    return *file;
}

// The symbols of the named demo files, first file first; with GL, the demo's shaders as materials.
class DemoArtShell : public SymbolShell {
public:
    DemoArtShell(std::vector<std::string> names, bool with_gl)
        : SymbolShell([names] {
              std::vector<swf::SWF*> files;
              for (const std::string& n : names) files.push_back(&drawn_demo_swf(n));
              return files;
          }),
          gl_(with_gl) {}
    Material* material(const std::string& name, const std::string& shader) override {
        if (!gl_) return nullptr;
        std::unique_ptr<Material>& slot = materials_[name];
        if (!slot) slot = std::make_unique<Material>(test::GlTestContext::get().shader(shader));
        return slot.get();
    }

private:
    bool gl_;
    std::map<std::string, std::unique_ptr<Material>> materials_;
};

}  // namespace brennic::art_shell
