// The mouse cursor, drawn one of three ways: by the system (a colour cursor made from the game's
// cursor art), by the program at the last sampled mouse position, or by the program from a
// position that a thread samples about every millisecond and that the shader reads when the GPU
// runs the draw (the latched cursor), which keeps the cursor on the real mouse however long the
// frame takes. The cursor component tells the state each frame which image to show and whether
// to show it; the application's frame end draws it.
//
// Threads: the main thread draws and switches modes; the sampling thread only reads the desktop
// pointer (through a display connection of its own) and writes the ring. It never asks SDL
// about the window: the main thread hands it the window's geometry.
#pragma once
#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brennic {

class ApplicationBase;
class CursorGl;

enum CursorMode : int32_t {
    kCursorNone = 0,     // nothing drawn, the system cursor left alone
    kCursorDevice = 1,   // the system's colour cursor of the current image
    kCursorGpu = 2,      // drawn at the position sampled when the frame ends
    kCursorLatched = 3,  // drawn at the position the GPU finds in the ring when it runs the draw
    kCursorStop = 4,     // the sampling thread ends
};

inline constexpr uint32_t kCursorRingSize = 16384;
inline constexpr uint32_t kCursorRingMask = kCursorRingSize - 1;
// The latch word's "nothing taken yet": one more than the largest ring index.
inline constexpr uint32_t kCursorLatchEmpty = kCursorRingSize;

struct CursorImage {
    // Scaled values; the hotspot may lie outside the image.
    int32_t hotspot_x = 0;
    int32_t hotspot_y = 0;
    int32_t width = 0;
    int32_t height = 0;
    // The opaque pixels; INT_MAX / INT_MIN when there is none.
    int32_t min_x = INT_MAX;
    int32_t max_x = INT_MIN;
    int32_t min_y = INT_MAX;
    int32_t max_y = INT_MIN;
    std::vector<uint8_t> pixels;  // RGBA, top row first, at the scaled size
    // Made on first use by the mode that needs them.
    void* device_cursor = nullptr;
    uint32_t texture = 0;
};

// A cursor image from the bytes of its PNG file at the given scale, with its hotspot (in the
// file's pixels) scaled alike. False, with the reason, when the bytes are no PNG the game reads.
bool cursor_image_from_png(const uint8_t* bytes, size_t size, int32_t hotspot_x, int32_t hotspot_y, double scale,
                           CursorImage& out, std::string* reason);

struct CursorBounds {
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
};

class CursorState {
public:
    explicit CursorState(ApplicationBase& app);
    ~CursorState();
    CursorState(const CursorState&) = delete;
    CursorState& operator=(const CursorState&) = delete;

    void set_mode(int32_t new_mode);
    int32_t current_mode() const { return mode.load(std::memory_order_acquire); }
    // One sample of a desktop pointer position against the handed-over window geometry.
    void sample_mouse(int32_t global_x, int32_t global_y);
    // The main thread's view of the window, for the sampling thread (called by draw).
    void publish_window_geometry();
    // Frame end, main thread, framebuffer 0 bound.
    void draw();
    // The opaque area of the current image around its hotspot, in 1280-wide interface units.
    CursorBounds bounds();
    // Shutdown: mode 4, then the thread is joined.
    void stop_thread();
    // Frees the GL objects; the context must be current.
    void release_gl();
    bool thread_running() const { return thread_.joinable(); }
    std::thread::id thread_id() const { return thread_.get_id(); }

    // The image of a name, made when missing (public for the tooltips and tests).
    const CursorImage& image(const std::string& cursor_name);
    void release_images();

    std::string name = "default";
    uint8_t shown = 1;
    uint8_t suppressed = 0;
    uint8_t skip_next_draw = 0;
    double cursor_scale = 1.0;
    double applied_scale = 1.0;
    int32_t default_hotspot_x = 0;
    int32_t default_hotspot_y = 0;
    // Last sample, window pixels, bottom-left origin.
    float mouse_x = 0.0f;
    float mouse_y = 0.0f;
    std::atomic<int32_t> write_counter{0};

    // Whether the latched mode can run here; decided once on the first request of mode 2 or
    // 3. Tests replace the question.
    std::function<bool()> latched_supported;
    // Replaces the desktop pointer for both threads when set (tests and the latency bench);
    // it must be safe to call from any thread.
    std::function<bool(int32_t& x, int32_t& y)> pointer_source;

private:
    void thread_main();
    void make_image(const std::string& cursor_name, CursorImage& out);
    bool read_pointer_on_main_thread(int32_t& x, int32_t& y);

    ApplicationBase& app_;
    std::atomic<int32_t> mode{kCursorNone};
    std::map<std::string, CursorImage> images_;
    std::mutex mutex_;
    // Handed over by the main thread, read by the sampler under the mutex.
    int32_t window_x_ = 0;
    int32_t window_y_ = 0;
    int32_t window_height_ = 0;
    // The mapped ring and newest-index word while the latched mode's buffers exist.
    int32_t* ring_ = nullptr;
    uint32_t* latest_index_ = nullptr;
    int8_t latched_decision_ = -1;  // -1 not asked yet
    std::unique_ptr<CursorGl> gl_;
    std::thread thread_;
};

// Switches the application's cursor mode (0 to 4).
void set_cursor_mode(CursorState& cursor, int32_t mode);

}  // namespace brennic
