// Extension queries with one-time initialisation of every answer.
#include "rendering/GlCapabilities.h"

#include <GL/glew.h>

#include <cstring>
#include <mutex>

#include <absl/container/flat_hash_set.h>

namespace brennic {

namespace {

// Asks the current OpenGL context for its extensions, vendor and renderer, and keeps the answers.
// The extension names go into a list, a set built from that list serves lookups by name, and the
// yes-or-no questions store their results in function statics. draw_path_features gathers three of
// them into one record; if set_draw_path_features has filled that record first, the context is not
// asked for it.
std::vector<std::string> g_extensions;
absl::flat_hash_set<std::string> g_extension_set;
std::mutex g_mutex;

bool contains(const std::vector<std::string>& list, const char* name) {
    for (const std::string& e : list)
        if (e == name)
            return true;
    return false;
}

}  // namespace

// Compares the first five characters, case included, so "Intel Inc." matches. A null string, which
// glGetString returns on error, counts as no match.
bool is_intel_vendor(const char* vendor) { return vendor && std::strncmp(vendor, "Intel", 5) == 0; }

bool is_binning_renderer_name(const char* renderer) {
    return renderer && std::strncmp(renderer, "llvmpipe", 8) == 0;
}

GlCapabilityAnswers gl_capabilities_for(const std::vector<std::string>& extensions, const char* vendor) {
    GlCapabilityAnswers a;
    a.base_instance = contains(extensions, "GL_ARB_base_instance");
    a.multi_draw_indirect = contains(extensions, "GL_ARB_multi_draw_indirect");
    // Reads the two answers set just above, so it has to come after them.
    a.persistent_buffers = contains(extensions, "GL_ARB_buffer_storage") && a.multi_draw_indirect && a.base_instance;
    a.intel_gpu = is_intel_vendor(vendor);
    return a;
}

const std::vector<std::string>& get_gl_extensions() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // An empty list means not read yet, so a query that yields no names is repeated on the next
    // call.
    if (g_extensions.empty()) {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
            if (name)
                g_extensions.emplace_back(reinterpret_cast<const char*>(name));
        }
    }
    return g_extensions;
}

bool has_gl_extension(const std::string& name) {
    const std::vector<std::string>& list = get_gl_extensions();
    // Taken only after get_gl_extensions has returned: that function locks the same mutex, which
    // is not recursive.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_extension_set.empty())
        g_extension_set.insert(list.begin(), list.end());
    return g_extension_set.contains(name);
}

bool has_base_instance() {
    // The first call fixes the answer for the rest of the run, so it must come when a context is
    // current.
    static const bool answer = has_gl_extension("GL_ARB_base_instance");
    return answer;
}

bool has_multi_draw_indirect() {
    static const bool answer = has_gl_extension("GL_ARB_multi_draw_indirect");
    return answer;
}

bool has_persistent_buffers() {
    static const bool answer =
        has_gl_extension("GL_ARB_buffer_storage") && has_multi_draw_indirect() && has_base_instance();
    return answer;
}

namespace {
bool g_features_set = false;
DrawPathFeatures g_features;
}  // namespace

const DrawPathFeatures& draw_path_features() {
    if (!g_features_set) {
        g_features = {has_base_instance(), has_multi_draw_indirect(), has_persistent_buffers()};
        g_features_set = true;
    }
    return g_features;
}

void set_draw_path_features(const DrawPathFeatures& features) {
    g_features = features;
    // Persistent buffers need both other answers, as the context's own rule says.
    g_features.persistent_buffers = features.persistent_buffers && features.base_instance && features.multi_draw_indirect;
    g_features_set = true;
}

// Base instance is tested first: with multi-draw indirect but no base instance the answer is still
// 'A'.
char draw_path_letter(const DrawPathFeatures& features) {
    if (!features.base_instance)
        return 'A';
    return features.multi_draw_indirect ? 'C' : 'B';
}

bool is_intel_gpu() {
    static const bool answer = is_intel_vendor(reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    return answer;
}

bool is_binning_renderer() {
    static const bool answer = is_binning_renderer_name(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return answer;
}

}  // namespace brennic
