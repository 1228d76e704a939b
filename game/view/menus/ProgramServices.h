// What the game's start-up and its developer commands need of the running program beyond the
// shell: the loader still on screen, the swap interval, the cursor's drawing mode, the restart,
// the movies loaded on demand, and the reports of what the program holds in memory (atlas
// pages, textures, shapes, cached files, sound data). The application object fills one for its
// director; headless runs and tests without it go without (no fade, no reports, no movie).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/view/menus/Uses.h"

namespace brennic {
class Director;
namespace swf {
class DisplayObject;
class SWF;
}
}  // namespace brennic

namespace brennic::menus {

// One texture of the SWF atlases' registry.
struct TextureRecord {
    int32_t width = 0;
    int32_t height = 0;
    // Bytes the texture holds in memory (0: none).
    uint64_t bytes = 0;
    // Whether the pixel data is held, its size and its 64-bit hash.
    bool has_pixels = false;
    uint64_t pixel_bytes = 0;
    uint64_t pixel_hash = 0;
};

class ProgramServices {
public:
    virtual ~ProgramServices() = default;

    // The main loop served a restart request since the program started.
    virtual bool restarted() const = 0;
    virtual void request_restart() = 0;
    // Fades the loader movie still on screen to black over `seconds`, drawing its frames while
    // the game's steps wait; nothing when there is no loader.
    virtual void fade_loader(double seconds) = 0;
    virtual void set_swap_interval(int32_t interval) = 0;
    // 1 the device's cursors, 2 the cursor the game draws.
    virtual int32_t cursor_mode() const = 0;
    virtual void set_cursor_mode(int32_t mode) = 0;

    // A movie loaded on demand ("swfs/" + path, drawn at `curve_resolution`): a new display
    // object of its main timeline, owned by the caller, or null when it cannot be loaded.
    virtual swf::DisplayObject* load_movie(const std::string& path, double curve_resolution) = 0;
    virtual void unload_movie(const std::string& path) = 0;
    // The placements of the bitmap atlas start afresh (a movie's bitmaps are packed anew).
    virtual void reset_atlas_placements() = 0;

    // The bitmap atlas: its pages, its textures held twice, and its pages written as images
    // under a name (the number written).
    virtual int32_t atlas_page_count() const = 0;
    virtual int32_t atlas_duplicate_count() const = 0;
    virtual int32_t write_atlas_pages(const std::string& name) = 0;
    virtual std::vector<TextureRecord> textures() = 0;
    // Loads, tessellates and uploads every shape of every loaded movie; the number visited.
    virtual int64_t tessellate_all_shapes() = 0;
    // The keys of the files the resource cache holds.
    virtual std::vector<std::string> cached_files() = 0;
    // The bytes of all loaded sound data.
    virtual uint64_t sound_bytes() = 0;
    // The persona names of the user's friends (empty while the store's client is not running).
    virtual std::vector<std::string> friend_names() = 0;
    // The art files loaded, in load order, as the developer's art finder lists their shapes.
    virtual std::vector<swf::SWF*> loaded_art_files() { return {}; }
    // The colour (red, green, blue, alpha) the frame is cleared to before anything is drawn.
    virtual void set_clear_colour(const std::array<float, 4>& /*colour*/) {}
    virtual std::array<float, 4> clear_colour() const { return {0.0f, 0.0f, 0.0f, 1.0f}; }
};

ProgramServices* program_services(Director& director);
void set_program_services(Director& director, ProgramServices* services);

// The lines of the texture memory report: the textures in all, the large ones (both sides at
// least 1024), the small ones, and those whose pixels another texture already holds.
std::vector<std::string> texture_memory_report(const std::vector<TextureRecord>& textures);
// "B bytes (M mb)", M the whole mebibytes of B.
std::string bytes_line(uint64_t bytes);
// Words of a text: the runs of characters that are not white space.
int64_t count_words(const std::u16string& text);

}  // namespace brennic::menus
