// The drawing path's state at the start of every frame: the default material current and in the
// pending state, no program or texture assumed bound (code outside the renderer may have changed
// them since the last frame), the default blend, depth bias 0 and the render state stack back
// at its bottom entry with an identity transform and colour transform.
#pragma once

namespace brennic {

class Material;

void begin_render_frame(Material* default_material);

// Deletes the GL objects the renderer itself keeps (the draw list's buffers, the pooled mesh
// buffers, the presentation quad) while the context is current; they are made again on use.
void release_renderer_gl_objects();

}  // namespace brennic
