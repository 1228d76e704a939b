// What the OpenGL context can do: its extension list and the few cached answers that choose
// the draw submission path, one driver workaround and the batching of draws for a software
// renderer. Ask only once a context is current; the answers never change during a run.
#pragma once
#include <string>
#include <vector>

namespace brennic {

const std::vector<std::string>& get_gl_extensions();
bool has_gl_extension(const std::string& name);
bool has_base_instance();
bool has_multi_draw_indirect();
bool has_persistent_buffers();
bool is_intel_gpu();
// Whether the renderer draws in software by binning: it sorts each target's triangles into
// tiles and draws them when the target is flushed (Mesa's "llvmpipe ...").
bool is_binning_renderer();

// The rules behind the cached answers, over a given extension list and vendor string.
struct GlCapabilityAnswers {
    bool base_instance = false;
    bool multi_draw_indirect = false;
    bool persistent_buffers = false;
    bool intel_gpu = false;
};
GlCapabilityAnswers gl_capabilities_for(const std::vector<std::string>& extensions, const char* vendor);
bool is_intel_vendor(const char* vendor);
bool is_binning_renderer_name(const char* renderer);

// What the renderer builds on: the context's answers, unless a test or benchmark narrowed them
// (to a subset the context supports) before the first shader and buffer were made. Shaders,
// mesh vertex arrays and the draw command list all read this one record, so they agree on the
// submission path.
struct DrawPathFeatures {
    bool base_instance = false;
    bool multi_draw_indirect = false;
    bool persistent_buffers = false;
};
const DrawPathFeatures& draw_path_features();
void set_draw_path_features(const DrawPathFeatures& features);
// "A" one draw per instance, "B" instanced draws, "C" one multi-draw per group.
char draw_path_letter(const DrawPathFeatures& features);

}  // namespace brennic
