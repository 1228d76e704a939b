// Cursor modes, images, the sampling thread and the frame-end draw.
#include "engine/Startup/CursorState.h"

#include <stb_image_resize.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/Startup/ApplicationBase.h"
#include "engine/Startup/CursorGl.h"
#include "platform/DeviceCursor.h"
#include "platform/InputDevices.h"
#include "platform/PointerReader.h"
#include "rendering/GlCapabilities.h"
#include "rendering/Texture.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "resource_manager/ResourceTypes.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

// One unit in the last place above 0.3 / 1024: the scale at which the art is 1:1 on a window
// whose render width is 1024 / 0.3 pixels.
constexpr double kScalePerRenderPixel = 0.00029296875000000004;

// The sampling thread writes through persistently mapped memory, and the shader reaches the ring
// through storage buffers, so a driver must offer all three features.
bool gl_supports_latched() {
    return has_persistent_buffers() && has_gl_extension("GL_ARB_shader_storage_buffer_object") &&
           has_gl_extension("GL_ARB_shader_atomic_counters");
}

// A hotspot coordinate from the hotspots file: a number, else the fallback.
int32_t hotspot_part(const RukObject& pair, int index, int32_t fallback) {
    // Each coordinate falls back on its own, and a fraction is cut off toward zero: 7.9 becomes 7.
    const RukObject& v = pair.item(index);
    return v.type == RukObject::Type::Number ? static_cast<int32_t>(v.number_value) : fallback;
}

// Halves round away from zero: 5 at scale 0.5 gives 3, and -5 gives -3.
int32_t scaled(int32_t value, double scale) { return static_cast<int32_t>(std::round(value * scale)); }

}  // namespace

// The support question is only stored here and first asked in set_mode.
CursorState::CursorState(ApplicationBase& app) : latched_supported(&gl_supports_latched), app_(app) {}

// Destroying a std::thread that is still joinable ends the process, so the thread is joined first.
// GL objects are not freed here; that takes an earlier release_gl with the context current.
CursorState::~CursorState() { stop_thread(); }

void set_cursor_mode(CursorState& cursor, int32_t mode) { cursor.set_mode(mode); }

// A request for either drawn mode ends in the latched mode when it is supported and in the plain
// GPU mode otherwise. The other modes are simply stored, and a sampling thread that is already
// running then idles, or ends on the stop mode.
void CursorState::set_mode(int32_t new_mode) {
    if (new_mode != kCursorGpu && new_mode != kCursorLatched) {
        mode.store(new_mode, std::memory_order_release);
        return;
    }
    // Asked once: the driver's answer does not change during a run. The thread also needs a
    // pointer it may read off the main thread.
    if (latched_decision_ < 0) {
        const bool driver_ok = latched_supported && latched_supported();
        latched_decision_ = driver_ok && (pointer_source || pointer_reader_available()) ? 1 : 0;
    }
    if (!gl_)
        gl_ = std::make_unique<CursorGl>();
    if (latched_decision_ == 0) {
        if (app_.window)
            gl_->ensure_basic();
        mode.store(kCursorGpu, std::memory_order_release);
        return;
    }
    // The buffers are mapped once and the pointers handed over under the mutex, because the
    // sampler may already be running. With the counter at 1, the next sample lands in entry 2.
    if (app_.window && !ring_ && gl_->ensure_latched()) {
        std::lock_guard<std::mutex> lock(mutex_);
        ring_ = gl_->ring;
        latest_index_ = gl_->latest_index;
        write_counter.store(1, std::memory_order_release);
    }
    // Geometry comes before the mode, so that a sampler which sees the latched mode already
    // converts against the current window.
    publish_window_geometry();
    // Stored before the thread starts: after stop_thread the mode still says stop, and a new
    // thread would end at once on that value.
    mode.store(kCursorLatched, std::memory_order_release);
    if (!thread_.joinable())
        thread_ = std::thread(&CursorState::thread_main, this);
}

// The window is queried before the lock is taken, so the sampler waits only for the three
// assignments.
void CursorState::publish_window_geometry() {
    int32_t x = 0, y = 0, w = 0, h = 0;
    input_devices().window_position(app_.window, x, y);
    input_devices().window_pixel_size(app_.window, w, h);
    std::lock_guard<std::mutex> lock(mutex_);
    window_x_ = x;
    window_y_ = y;
    window_height_ = h;
}

// Called from both threads; the mutex keeps each sample's position, ring entry and index together.
// Positions outside the window are not clamped and may be negative.
void CursorState::sample_mouse(int32_t global_x, int32_t global_y) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t x = global_x - window_x_;
    // Flips from the desktop's downward y to a bottom-left origin: with the window at y 100 and
    // 600 high, a pointer at 150 gives 600 - 50 = 550.
    const int32_t y = window_height_ - (global_y - window_y_);
    mouse_x = static_cast<float>(x);
    mouse_y = static_cast<float>(y);
    if (mode.load(std::memory_order_acquire) == kCursorLatched && ring_) {
        // The ring size is a power of two, so the mask wraps the index: a counter of 16,383 gives
        // 16,384 & 16,383 = 0. The oldest entry is overwritten.
        const uint32_t i = static_cast<uint32_t>(write_counter.fetch_add(1, std::memory_order_acq_rel) + 1) &
                           kCursorRingMask;
        ring_[2 * i] = x;
        ring_[2 * i + 1] = y;
        // The GPU reads the index and then the ring: the sample must be in place first.
        std::atomic_ref<uint32_t>(*latest_index_).store(i, std::memory_order_release);
    }
}

void CursorState::thread_main() {
    // Opened, read and destroyed on this thread alone. pointer_source is read here without the
    // mutex, so it has to be set before the thread starts.
    PointerReader reader;
    if (!pointer_source)
        reader.open();
    for (;;) {
        const int32_t m = mode.load(std::memory_order_acquire);
        if (m == kCursorStop)
            break;
        if (m == kCursorLatched) {
            int32_t x = 0, y = 0;
            const bool ok = pointer_source ? pointer_source(x, y) : reader.read(x, y);
            // After a failed read the previous sample stays the newest one.
            if (ok)
                sample_mouse(x, y);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            // In other modes the thread only polls, so a switch back to the latched mode takes
            // effect after up to about 16 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
}

// May block for the rest of the thread's current sleep. A second call finds nothing to join, and
// the mode stays at stop until set_mode changes it.
void CursorState::stop_thread() {
    mode.store(kCursorStop, std::memory_order_release);
    if (thread_.joinable())
        thread_.join();
}

bool CursorState::read_pointer_on_main_thread(int32_t& x, int32_t& y) {
    if (pointer_source)
        return pointer_source(x, y);
    return global_mouse_position(x, y);
}

// Any early return leaves the image empty, which the draw and bounds code treat as nothing to
// show. The default hotspot is stored in file pixels, since scaling happens while the image is
// made.
void CursorState::make_image(const std::string& cursor_name, CursorImage& out) {
    out = CursorImage{};
    const auto hotspots = get_ruk_or_leave_out("textures/cursor/hotspots.ruk", "content");
    const RukObject& root = hotspots ? hotspots->object : RukObject::shared_null;
    const RukObject& fallback = root.child("default");
    default_hotspot_x = hotspot_part(fallback, 0, 0);
    default_hotspot_y = hotspot_part(fallback, 1, 0);

    const std::string path = "textures/cursor/" + cursor_name + ".png";
    const auto file = get_binary_resource(path);
    if (!file)
        return;
    const RukObject& own = root.child(cursor_name);
    std::string reason;
    // A negative size is raised to 0, as the cast would otherwise turn it into a huge length. The
    // hotspot falls back to the default separately for x and y.
    if (!cursor_image_from_png(file->data, static_cast<size_t>(std::max(file->size, 0)),
                               hotspot_part(own, 0, default_hotspot_x), hotspot_part(own, 1, default_hotspot_y),
                               applied_scale, out, &reason))
        Logger::warning(path + " is not an image the game can read (" + reason + ")");
}

bool cursor_image_from_png(const uint8_t* bytes, size_t size, int32_t hotspot_x, int32_t hotspot_y, double scale,
                           CursorImage& out, std::string* reason) {
    out = CursorImage{};
    // Cursor images are PNG files: the texture decoder, with its structure checks, reads them.
    const std::optional<DecodedImage> image = decode_png_rgba(bytes, size, reason);
    if (!image)
        return false;
    const int w = image->width, h = image->height;
    const uint8_t* decoded = image->pixels.data();
    out.hotspot_x = scaled(hotspot_x, scale);
    out.hotspot_y = scaled(hotspot_y, scale);
    out.width = scaled(w, scale);
    out.height = scaled(h, scale);
    // A small scale can round a side to nothing: 32 pixels at 0.01 give 0. That still counts as
    // success, with no pixels and the edges left at their empty values.
    if (out.width <= 0 || out.height <= 0) {
        out.width = out.height = 0;
        return true;
    }
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    // Compares sizes, not the scale: 32 pixels at 1.01 round to 32 and are copied without
    // resampling. Otherwise the resize treats both images as tightly packed rows of four channels.
    if (out.width == w && out.height == h)
        std::copy(decoded, decoded + out.pixels.size(), out.pixels.begin());
    else
        stbir_resize_uint8(decoded, w, h, 0, out.pixels.data(), out.width, out.height, 0, 4);
    // Finds the box around all pixels whose alpha is not 0, so faint pixels count too. The edges
    // are inclusive: a single pixel at x = 3 gives min_x = max_x = 3.
    for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = 0; x < out.width; ++x) {
            if (out.pixels[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 4 + 3] == 0)
                continue;
            out.min_x = std::min(out.min_x, x);
            out.max_x = std::max(out.max_x, x);
            out.min_y = std::min(out.min_y, y);
            out.max_y = std::max(out.max_y, y);
        }
    }
    return true;
}

const CursorImage& CursorState::image(const std::string& cursor_name) {
    auto it = images_.find(cursor_name);
    if (it == images_.end()) {
        // The entry is added before loading, so an image that cannot be read stays cached as empty
        // and is not loaded again each frame. Map references survive later insertions, so the
        // result holds until release_images.
        it = images_.emplace(cursor_name, CursorImage{}).first;
        make_image(cursor_name, it->second);
    }
    return it->second;
}

// Textures are deleted through gl_, so this must run before gl_ is reset and with the context
// current.
void CursorState::release_images() {
    for (auto& [key, img] : images_) {
        destroy_device_cursor(img.device_cursor);
        if (gl_)
            gl_->delete_texture(img.texture);
    }
    images_.clear();
}

void CursorState::draw() {
    // Skips exactly one frame, whatever the mode.
    if (skip_next_draw) {
        skip_next_draw = 0;
        return;
    }
    // Read once, so the whole draw follows a single mode.
    const int32_t m = mode.load(std::memory_order_acquire);
    if (m == kCursorNone || m == kCursorStop || suppressed)
        return;
    if (!shown) {
        hide_system_cursor();
        return;
    }
    const double render_scale = app_.window_settings.render_scale > 0.0 ? app_.window_settings.render_scale : 1.0;
    // A target 1920 wide at render scale 1 gives 0.5625, and one 960 wide at render scale 0.5
    // gives the same, so the cursor keeps its size when only the render scale changes.
    const double s = app_.render_target_size().width * kScalePerRenderPixel / render_scale;
    // Images are stored at one scale, so a change drops them all before the current one is made
    // again below. The tolerance keeps rounding noise from causing a rebuild.
    if (std::abs(applied_scale - s * cursor_scale) >= 0.0001) {
        release_images();
        applied_scale = s * cursor_scale;
    }
    // image() makes the entry if needed but returns it as const; the second lookup gives a
    // reference whose cursor and texture can be filled in.
    image(name);
    CursorImage& img = images_.at(name);

    // Geometry first, as sample_mouse converts against it. In the latched mode this sample also
    // goes into the ring.
    publish_window_geometry();
    int32_t gx = 0, gy = 0;
    if (read_pointer_on_main_thread(gx, gy))
        sample_mouse(gx, gy);
    int32_t mx = 0, my = 0;
    {
        // The sampler may be writing these at the same time. If the read above failed, they still
        // hold the last sample.
        std::lock_guard<std::mutex> lock(mutex_);
        mx = static_cast<int32_t>(mouse_x);
        my = static_cast<int32_t>(mouse_y);
    }

    if (m == kCursorDevice) {
        // Hotspots outside the image are clamped for the system only; the drawn cursor and the
        // bounds keep them.
        if (!img.device_cursor && !img.pixels.empty())
            img.device_cursor =
                create_device_cursor(img.pixels.data(), img.width, img.height,
                                     std::clamp(img.hotspot_x, 0, img.width - 1), std::clamp(img.hotspot_y, 0, img.height - 1));
        show_device_cursor(img.device_cursor);
        return;
    }
    // Both drawn modes hide the system's pointer so that two cursors are not seen at once.
    hide_system_cursor();
    if (!gl_ || !app_.window || img.pixels.empty())
        return;
    // Made once per image and kept until release_images deletes it.
    if (!img.texture)
        img.texture = gl_->make_texture(img);
    int32_t w = 0, h = 0;
    input_devices().window_pixel_size(app_.window, w, h);
    // Only the GPU mode passes the position read above; the latched draw leaves the choice to the
    // shader.
    if (m == kCursorGpu)
        gl_->draw_basic(w, h, mx, my, img);
    else if (m == kCursorLatched)
        gl_->draw_latched(w, h, img);
}

// May load the image on first use, at the scale last applied by draw.
CursorBounds CursorState::bounds() {
    const CursorImage& img = image(name);
    const double render_scale = app_.window_settings.render_scale > 0.0 ? app_.window_settings.render_scale : 1.0;
    // 0.00078125 is 1 / 1280, so this is pixels per interface unit: a target 1920 wide at render
    // scale 1 gives 1.5.
    const double units = app_.render_target_size().width * 0.00078125 / render_scale;
    // An image without an opaque pixel has no area (and its INT_MIN edges must not be used).
    if (units == 0.0 || img.min_x > img.max_x)
        return {};
    // The + 1 turns the inclusive last pixel into an outer edge. With 1.5 pixels per unit, cursor
    // scale 1, hotspot 0 and opaque columns 3 to 17, left is 3 / 1.5 = 2 and right is 18 / 1.5 =
    // 12. Pixels left of or above the hotspot give negative values.
    const double k = 1.0 / units;
    return {cursor_scale * (img.min_x - img.hotspot_x) * k, cursor_scale * (img.max_x - img.hotspot_x + 1) * k,
            cursor_scale * (img.min_y - img.hotspot_y) * k, cursor_scale * (img.max_y - img.hotspot_y + 1) * k};
}

void CursorState::release_gl() {
    // The order matters: the thread writes into mapped memory, so it ends first; the images need
    // gl_ to delete their textures; and the ring pointers are cleared before the buffers are
    // unmapped.
    stop_thread();
    release_images();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ring_ = nullptr;
        latest_index_ = nullptr;
    }
    if (gl_)
        gl_->release();
    gl_.reset();
    // The next request for a drawn mode asks the driver again and builds new GL objects.
    latched_decision_ = -1;
}

}  // namespace brennic
