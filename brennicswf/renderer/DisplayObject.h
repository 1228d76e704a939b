// The base of everything the SWF player puts on screen, its flags and its cached matrix
// decomposition, and two small display objects: ReferenceRenderer (draws an object that lives
// elsewhere) and CallbackOnRender (runs a callback in place of drawing).
//
// Display objects come from per-class pools whose blocks carry a generation word in front of
// the object (see ComponentPool.h): `new` and `delete` of every class go to its own pool, so an
// object must never live on the stack or in another object. Weak references are
// DisplayObjectHandles. Everything here runs on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "brennicswf/util/ColorTransform.h"
#include "brennicswf/util/Matrix3x2.h"
#include "util/memory/ComponentHandle.h"
#include "util/memory/ComponentPool.h"
#include "util/geometry/Color.h"

namespace brennic {
class Renderer;
class RenderStateStack;
} // namespace brennic

namespace brennic::swf {

class DisplayObject;
class DisplayObjectContainer;
class DynamicBatch;

// Allocation of a display-object class from its own pool. Every class names itself; a derived
// class that did not would take blocks of its base's size, which the size check refuses.
#define QUILL_DISPLAY_POOLED(Class)                                 \
    QUILL_POOLED_CLASS(Class)                                       \
    static void* operator new(size_t size) {                        \
        if (size != sizeof(Class))                                  \
            ::brennic::swf::display_pool_mismatch(#Class, size);    \
        return ::brennic::class_pool<Class>().alloc();              \
    }

[[noreturn]] void display_pool_mismatch(const char* class_name, size_t size);

// What an iteration callback asks for next.
enum class IterateChildrenNext : int32_t { Continue = 0, SkipChildren = 1, Stop = 2 };
using IterateCallback = std::function<IterateChildrenNext(DisplayObject*)>;

// display_flags bits.
enum DisplayFlag : uint8_t {
    kCullSelf = 0x01,
    kCullChildren = 0x02,     // containers: descendants may be culled
    kDecomposed = 0x04,       // scale_x, scale_y, rotation and skew are valid
    kNotOwned = 0x08,         // a parent never releases it
    kNeverReleased = 0x10,    // never released by a parent, even when owned
    kVisible = 0x20,
    kLive = 0x40,             // drawn and advanced
    kHasMasks = 0x80,         // containers: a child has a clip depth
};

// clip_flags bits (movie clips).
enum ClipFlag : uint8_t {
    kScriptsEnabled = 0x01,
    kPlaying = 0x02,
    kFrozen = 0x04,
    kStopAtEnd = 0x08,
    kInterpolate = 0x10,
    kInterpolateLoop = 0x20,
    kInterpolated = 0x40,
    kStencilSkip = 0x80,
};

// step_flags bits: which frame-step operations a class overrides. A parent calls a child's
// advance or onParentFrame only when the bit is set, which spares two virtual calls per leaf
// and frame; a class that overrides either sets its bit in its constructor.
enum StepFlag : uint8_t {
    kAdvances = 0x01,
    kFollowsParentFrames = 0x02,
};

// render_flags bits.
enum RenderFlag : uint8_t {
    kSilhouetteNoStencil = 0x01,
    kKeepMirroring = 0x02,
};

class DisplayObject {
public:
    QUILL_DISPLAY_POOLED(DisplayObject)

    // What stepping a frame reads and writes of every child (flags, ids, mask depth, matrix,
    // parent) shares the object's first cache line with the class pointer.
    uint8_t display_flags = kLive | kVisible | kNotOwned | kCullChildren;
    uint8_t clip_flags = kScriptsEnabled | kPlaying | kInterpolate | kInterpolateLoop;
    uint8_t render_flags = 0;
    uint8_t blend_mode = 0;
    uint16_t character_id = 0;
    int16_t dictionary_index = -1;
    uint16_t ratio = 0;
    uint8_t step_flags = 0;
    uint32_t clip_depth = 0;
    Matrix3x2 matrix;
    DisplayObjectContainer* parent = nullptr;
    const char* name = "";
    ColorTransform color_transform;
    int32_t instance_id = 0;
    float scale_x = 1.0f;
    float scale_y = 1.0f;
    float rotation = 0.0f;
    float skew = 0.0f;
    double frame_time = 0.0;
    Renderer* renderer = nullptr;
    Rect bounds;

    DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // Slot order is fixed; every subclass keeps it.
    virtual int kind() const { return 0; }
    virtual bool cullEnabled() const { return (display_flags & kCullSelf) != 0; }
    // Empties the parent's slot that holds the object (without releasing it again).
    virtual ~DisplayObject();
    virtual void onParentFrame() {}
    virtual void advance(double frames) { (void)frames; }
    virtual void draw() {}
    virtual void drawLayered() { draw(); }
    virtual void drawSilhouette(Color color) {
        (void)color;
        draw();
    }
    virtual void appendToBatch(DynamicBatch& batch, RenderStateStack& stack) {
        (void)batch;
        (void)stack;
    }
    virtual void countGeometry(int& vertices, int& indices) {
        (void)vertices;
        (void)indices;
    }
    virtual bool hasDrawableContent() const { return drawn(); }
    virtual bool isAnimating() const { return false; }
    virtual bool isStill() const { return true; }
    virtual DisplayObject* clone() { return nullptr; }
    virtual IterateChildrenNext iterateChildren(const IterateCallback& callback, bool named_only) {
        (void)callback;
        (void)named_only;
        return IterateChildrenNext::Continue;
    }
    virtual Rect localBounds() { return bounds; }
    virtual Rect visibleBounds() { return localBounds(); }
    virtual DisplayObject* root();

    // Visible and live: the two flags an object needs to be drawn.
    bool drawn() const { return (display_flags & (kVisible | kLive)) == (kVisible | kLive); }
    bool owned() const { return (display_flags & (kNotOwned | kNeverReleased)) == 0; }

    // The placement fields of another object (matrix, colour, blend, mask, bounds, name, ids,
    // the decomposition and the flags 0x01, 0x02, 0x04, 0x20 and 0x40).
    void copyPlacement(const DisplayObject& from);

    // Fills scale_x, scale_y, rotation and skew from the matrix unless they are valid. A
    // degenerate matrix has a scale of 0; the angle that scale cannot tell keeps its old value,
    // so a later setScale or setRotation rebuilds a finite matrix.
    void decomposeMatrix();
    float getRotation();               // degrees
    void setRotation(float degrees);
    void setScale(float sx, float sy);
    // Rebuilds a, b, c and d from the decomposed values; the translation stays.
    void composeMatrix();

    Matrix3x2 concatenatedMatrix() const;
    Rect getBounds();                  // localBounds in the parent's coordinates
    Renderer* findRenderer() const;

    // The drawing entry points: the object's placement on the global render state, culling,
    // its colour and blend mode, then draw, drawLayered or drawSilhouette.
    void render();
    void renderLayered();
    void renderSilhouette(Color color);
    // Number of containers above the object.
    int nestingDepth() const;

    // Releases the object to its pool (the deleting destructor).
    static void release(DisplayObject* object) { delete object; }
};

// Weak reference to a pooled display object.
using DisplayObjectHandle = PooledHandle<DisplayObject>;

// Draws another display object that lives elsewhere, while that object is alive.
class ReferenceRenderer : public DisplayObject {
public:
    QUILL_DISPLAY_POOLED(ReferenceRenderer)

    DisplayObject* target = nullptr;
    uint64_t target_generation = 0;
    bool draw_with_target_placement = false;

    void setTarget(DisplayObject* object);
    DisplayObject* liveTarget() const;

    // Only while the target lives and is drawn: with the target's placement through its entry
    // points, else its own drawing under the reference's placement alone.
    void draw() override;
    void drawLayered() override;
    void drawSilhouette(Color color) override;
    DisplayObject* clone() override;
    Rect localBounds() override;
    Rect visibleBounds() override;
};

// Runs a callback where it would be drawn.
class CallbackOnRender : public DisplayObject {
public:
    QUILL_DISPLAY_POOLED(CallbackOnRender)

    std::function<void()> callback;

    void draw() override {
        if (callback)
            callback();
    }
    void drawLayered() override { draw(); }
    void drawSilhouette(Color) override { draw(); }
};

// Shows or hides an object; a missing one (a child the art lacks) is let be.
inline void set_visible(DisplayObject* object, bool visible) {
    if (object != nullptr)
        object->display_flags = static_cast<uint8_t>(visible ? object->display_flags | kVisible : object->display_flags & ~kVisible);
}

} // namespace brennic::swf
