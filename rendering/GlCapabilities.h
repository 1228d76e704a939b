// What the OpenGL context can do: its extension list and the few cached answers that choose
// the draw submission path and one driver workaround. Ask only once a context is current; the
// answers never change during a run.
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

// The rules behind the cached answers, over a given extension list and vendor string.
struct GlCapabilityAnswers {
    bool base_instance = false;
    bool multi_draw_indirect = false;
    bool persistent_buffers = false;
    bool intel_gpu = false;
};
GlCapabilityAnswers gl_capabilities_for(const std::vector<std::string>& extensions, const char* vendor);
bool is_intel_vendor(const char* vendor);

}  // namespace brennic
