// A running program that offers nothing: each service does nothing or answers empty. Tests
// override the few they need.
#pragma once

#include <string>
#include <vector>

#include "game/view/menus/ProgramServices.h"

namespace brennic::test {

// Holds no state, so a setter never shows in its getter: after set_cursor_mode(2), cursor_mode()
// still answers 0. A test that needs a call remembered overrides both sides and keeps the value
// itself.
class NullProgramServices : public menus::ProgramServices {
public:
    // Stays false even after request_restart(), which records nothing.
    bool restarted() const override { return false; }
    void request_restart() override {}
    void fade_loader(double) override {}
    void set_swap_interval(int32_t) override {}
    int32_t cursor_mode() const override { return 0; }
    void set_cursor_mode(int32_t) override {}
    // Null for every name, so a test whose path draws the movie has to override this with a real
    // display object.
    swf::DisplayObject* load_movie(const std::string&, double) override { return nullptr; }
    void unload_movie(const std::string&) override {}
    void reset_atlas_placements() override {}
    int32_t atlas_page_count() const override { return 0; }
    int32_t atlas_duplicate_count() const override { return 0; }
    // Touches no disk whatever path is given; the 0 agrees with atlas_page_count().
    int32_t write_atlas_pages(const std::string&) override { return 0; }
    std::vector<menus::TextureRecord> textures() override { return {}; }
    int64_t tessellate_all_shapes() override { return 0; }
    std::vector<std::string> cached_files() override { return {}; }
    uint64_t sound_bytes() override { return 0; }
    std::vector<std::string> friend_names() override { return {}; }
};

}  // namespace brennic::test
