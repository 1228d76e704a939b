// The application shell as a test without the application sees it: no window, no picture, no art,
// a 1280 x 720 screen of fixed shape, and a handheld only when the test says so.
#pragma once

#include <string>

#include "engine/ComponentSystem/Context.h"

namespace brennic::test {

class BareShell : public Shell {
public:
    void* window() const override { return nullptr; }
    void* gl_context() const override { return nullptr; }
    int32_t render_width() const override { return 1280; }
    int32_t render_height() const override { return 720; }
    bool fixed_aspect() const override { return true; }
    double virtual_width() const override { return 1280; }
    double virtual_height() const override { return 720; }
    RenderTarget* main_target() const override { return nullptr; }
    Texture2D* texture(const std::string&) override { return nullptr; }
    Material* material(const std::string&, const std::string&) override { return nullptr; }
    bool has_symbol(const std::string&) override { return false; }
    swf::DisplayObject* instantiate(const std::string&) override { return nullptr; }
    CursorState* cursor() const override { return nullptr; }
    bool on_steam_deck() const override { return handheld; }

    bool handheld = false;
};

}  // namespace brennic::test
