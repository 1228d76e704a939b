// Geometry gathered from many display objects into one mesh, and the container that can draw
// its children through such a mesh. Particle systems fill one of these containers with a clip
// per particle: drawn child by child it costs a draw per particle, drawn as a batch one draw
// for the lot (without masks or blend modes, which a batch cannot carry).
#pragma once

#include <mutex>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/Tesselator.h"

namespace brennic {
class RenderStateStack;
} // namespace brennic

namespace brennic::swf {

// A mesh filled from other meshes, each carried through the state stack's top transform and
// colour transform when it is appended.
class DynamicBatch {
public:
    Tesselator mesh;

    // Empties the mesh for a new fill (its GPU buffers stay for the next upload).
    void clear();
    void appendMesh(Tesselator& source, const RenderStateStack& stack);
    // Marks the fill complete: uploaded at the next draw, and kept as it is by the draws (a
    // batch has no paths to tessellate, and tessellating would drop its bitmap slots).
    void finish();
    void draw() { mesh.draw(); }
    void drawReversed() { mesh.drawReversed(); }
};

// A container whose children may be changed by other code while it advances: that code holds
// update_mutex, and an advance that finds the mutex taken keeps its time for the next one.
// With use_batch it draws the batch (filled by rebuildBatch) in place of its children.
class DisplayObjectContainer_DynamicBatched : public DisplayObjectContainer {
public:
    QUILL_DISPLAY_POOLED(DisplayObjectContainer_DynamicBatched)

    std::mutex update_mutex;
    DynamicBatch batch;
    bool use_batch = false;
    double pending_time = 0.0;

    void advance(double frames) override;
    void draw() override { drawPass(false); }
    void drawLayered() override { drawPass(true); }

    // Refills the batch from the children that are drawn now, in the container's own space.
    // The caller holds update_mutex when other code may be changing the children.
    void rebuildBatch();

private:
    // The normal pass, or the layered one (front to back).
    void drawPass(bool layered);
};

} // namespace brennic::swf
