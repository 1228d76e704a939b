// The display-object base: construction, detaching on destruction, placement copies, the
// cached matrix decomposition, and the two small display objects.
#include "brennicswf/renderer/DisplayObject.h"

#include <cmath>
#include <string>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/util/SwfLog.h"

namespace brennic::swf {

namespace {

// Touched by constructions on any thread (the loading screen's clips are made off the main
// thread), so it is atomic; the ids only need to differ.
std::atomic<int32_t> g_instance_counter{0};

constexpr float kDegreesPerRadian = static_cast<float>(180.0 * (1.0 / 3.141592653589793));
constexpr double kRadiansPerDegree = 0.017453292519943295;

} // namespace

void display_pool_mismatch(const char* class_name, size_t size) {
    raise_fatal("auto", std::string("display object of ") + std::to_string(size) + " bytes allocated through the pool of " +
                            class_name + ": the class must declare its own pool");
}

DisplayObject::DisplayObject() : instance_id(g_instance_counter.fetch_add(1, std::memory_order_relaxed)) {}

DisplayObject::~DisplayObject() {
    display_flags |= kNotOwned;
    if (parent != nullptr) {
        const int slot = parent->slotOf(this);
        if (slot >= 0)
            parent->removeChildAt(slot);
    }
}

DisplayObject* DisplayObject::root() {
    return parent != nullptr ? parent->root() : nullptr;
}

void DisplayObject::copyPlacement(const DisplayObject& from) {
    matrix = from.matrix;
    color_transform = from.color_transform;
    blend_mode = from.blend_mode;
    clip_depth = from.clip_depth;
    bounds = from.bounds;
    name = from.name;
    character_id = from.character_id;
    dictionary_index = from.dictionary_index;
    ratio = from.ratio;
    scale_x = from.scale_x;
    scale_y = from.scale_y;
    rotation = from.rotation;
    skew = from.skew;
    constexpr uint8_t kCopied = kCullSelf | kCullChildren | kDecomposed | kVisible | kLive;
    display_flags = static_cast<uint8_t>((display_flags & ~kCopied) | (from.display_flags & kCopied));
}

void DisplayObject::decomposeMatrix() {
    if (display_flags & kDecomposed)
        return;
    const float a = matrix.a, b = matrix.b, c = matrix.c, d = matrix.d;
    const float det = a * d - c * b;
    const float length_x = std::sqrt(a * a + b * b);
    scale_x = det > 0.0f ? length_x : det < 0.0f ? -length_x : 0.0f;
    scale_y = std::sqrt(c * c + d * d);
    // With a scale of 0 the matrix says nothing about the angle: the old one stays, rather
    // than a division by zero that would later write a NaN matrix for good.
    if (scale_x != 0.0f)
        rotation = std::atan2(b / scale_x, a / scale_x);
    if (scale_y != 0.0f)
        skew = std::atan2(-c / scale_y, d / scale_y) - rotation;
    display_flags |= kDecomposed;
}

void DisplayObject::composeMatrix() {
    matrix.a = std::cos(rotation) * scale_x;
    matrix.b = std::sin(rotation) * scale_x;
    matrix.c = -std::sin(rotation + skew) * scale_y;
    matrix.d = std::cos(rotation + skew) * scale_y;
}

float DisplayObject::getRotation() {
    decomposeMatrix();
    return rotation * kDegreesPerRadian;
}

void DisplayObject::setRotation(float degrees) {
    decomposeMatrix();
    rotation = static_cast<float>(degrees * kRadiansPerDegree);
    composeMatrix();
}

void DisplayObject::setScale(float sx, float sy) {
    decomposeMatrix();
    scale_x = sx;
    scale_y = sy;
    composeMatrix();
}

Matrix3x2 DisplayObject::concatenatedMatrix() const {
    Matrix3x2 m = matrix;
    for (const DisplayObject* p = parent; p != nullptr; p = p->parent)
        m = p->matrix.concat(m);
    return m;
}

Rect DisplayObject::getBounds() {
    Rect r = localBounds();
    rect_transform_2d(r, matrix);
    return r;
}

Renderer* DisplayObject::findRenderer() const {
    for (const DisplayObject* o = this; o != nullptr; o = o->parent)
        if (o->renderer != nullptr)
            return o->renderer;
    return nullptr;
}

int DisplayObject::nestingDepth() const {
    int depth = 0;
    for (const DisplayObject* p = parent; p != nullptr; p = p->parent)
        ++depth;
    return depth;
}

// ---- ReferenceRenderer ----

void ReferenceRenderer::setTarget(DisplayObject* object) {
    target = object;
    target_generation = object != nullptr ? ComponentPool::generation(object).load(std::memory_order_acquire) : 0;
}

DisplayObject* ReferenceRenderer::liveTarget() const {
    if (target == nullptr || ComponentPool::generation(target).load(std::memory_order_acquire) != target_generation)
        return nullptr;
    return target;
}

DisplayObject* ReferenceRenderer::clone() {
    DisplayObject* live = liveTarget();
    // Nothing to copy once the target is gone.
    if (live == nullptr)
        return nullptr;
    DisplayObject* copy = live->clone();
    if (!draw_with_target_placement) {
        if (copy != nullptr)
            copy->copyPlacement(*this);
        return copy;
    }
    auto* holder = new DisplayObjectContainer();
    holder->copyPlacement(*this);
    // The copy is new and nobody else holds it: left unowned it would outlive the holder.
    if (copy != nullptr)
        holder->addChildInFreeSlot(copy, true);
    return holder;
}

Rect ReferenceRenderer::localBounds() {
    DisplayObject* live = liveTarget();
    return live != nullptr ? live->localBounds() : bounds;
}

Rect ReferenceRenderer::visibleBounds() {
    DisplayObject* live = liveTarget();
    return live != nullptr ? live->visibleBounds() : bounds;
}

} // namespace brennic::swf
