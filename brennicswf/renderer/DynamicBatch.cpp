// Batching: display objects append their meshes to a caller's batch, and the batched container
// that draws its children either one by one or through that batch.
#include "brennicswf/renderer/DynamicBatch.h"

#include "brennicswf/renderer/DisplayDraw.h"
#include "rendering/Material.h"
#include "rendering/RenderStateStack.h"

namespace brennic::swf {

namespace {

// The container's material while its content draws, the previous one back afterwards.
class MaterialScope {
public:
    explicit MaterialScope(Material* material) : previous_(current_material), set_(material != nullptr) {
        if (set_)
            set_current_material(material);
    }
    ~MaterialScope() {
        if (set_)
            set_current_material(previous_);
    }
    MaterialScope(const MaterialScope&) = delete;
    MaterialScope& operator=(const MaterialScope&) = delete;

private:
    Material* previous_;
    bool set_;
};

} // namespace

void DynamicBatch::clear() {
    mesh.mesh.vertices.count = 0;
    mesh.mesh.indices.count = 0;
    mesh.bitmap_slots.count = 0;
    mesh.has_bitmap_fills = false;
    mesh.has_gradient_fills = false;
    mesh.tesselated = false;
}

void DynamicBatch::appendMesh(Tesselator& source, const RenderStateStack& stack) {
    const RenderColorTransform& c = stack.color_transform();
    ColorTransform colour;
    for (int i = 0; i < 4; ++i) {
        colour.mult[i] = c.mult[i];
        colour.add[i] = c.add[i];
    }
    mesh.appendMesh(source, stack.transform(), colour);
}

void DynamicBatch::finish() {
    mesh.tesselated = true;
    mesh.mesh.flags |= MeshArrays::kDirty | MeshArrays::kDynamic;
}

void DisplayObjectContainer::appendToBatch(DynamicBatch& batch, RenderStateStack& stack) {
    const uint32_t n = children.size();
    for (uint32_t i = 0; i < n; ++i) {
        DisplayObject* child = children[i];
        if (child == nullptr || !child->drawn())
            continue;
        stack.push();
        stack.multiply_transform(child->matrix.to_matrix4());
        stack.concat_color_transform(RenderColorTransform::from(child->color_transform));
        child->appendToBatch(batch, stack);
        stack.pop();
    }
}

void Sprite::appendToBatch(DynamicBatch& batch, RenderStateStack& stack) {
    if (tesselator != nullptr)
        batch.appendMesh(*tesselator, stack);
}

void DisplayObjectContainer_DynamicBatched::advance(double frames) {
    if (!(display_flags & kLive))
        return;
    pending_time += frames;
    std::unique_lock<std::mutex> lock(update_mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    const double time = pending_time;
    pending_time = 0.0;
    DisplayObjectContainer::advance(time);
}

void DisplayObjectContainer_DynamicBatched::drawPass(bool layered) {
    if (!(display_flags & kLive))
        return;
    if (use_batch) {
        MaterialScope scope(material_override);
        if (layered)
            batch.drawReversed();
        else
            batch.draw();
        return;
    }
    // The children draw as in any container, except that culling stays as the renderer set it.
    const uint8_t flags = display_flags;
    display_flags |= kCullChildren;
    if (layered)
        DisplayObjectContainer::drawLayered();
    else
        DisplayObjectContainer::draw();
    display_flags = flags;
}

void DisplayObjectContainer_DynamicBatched::rebuildBatch() {
    batch.clear();
    // The children's placements from the container's own space: identity at the bottom.
    thread_local RenderStateStack stack;
    stack.top = 0;
    stack.transform() = Matrix4();
    stack.color_transform() = RenderColorTransform();
    appendToBatch(batch, stack);
    batch.finish();
}

} // namespace brennic::swf
