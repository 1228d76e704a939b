// GL capability checks: the rules over given extension lists and vendors, and the cached
// answers of a real context (Mesa under Xvfb).
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdlib>

#include "platform/Platform.h"
#include "platform/Window.h"
#include "rendering/GlCapabilities.h"

namespace brennic {
namespace {

// Tests the capability rules twice: first as plain functions over made-up extension lists, vendors
// and renderer names, then through the cached answers of a real GL context. The table gives the
// exact answers expected for each made-up driver. The context test feeds the driver's own list and
// vendor to the same rule function and expects the cached answers to agree, so that comparison
// does not depend on which extensions the driver has.
struct RuleCase {
    std::vector<std::string> extensions;
    const char* vendor;
    bool base_instance, multi_draw, persistent, intel;
};

// Extension names must match whole and in case: the row with a lower-case name and a longer one
// gets no base instance. Persistent buffers need more than buffer storage: the AMD row lists it,
// but without base instance the answer stays false. A vendor counts as Intel when it starts with
// exactly "Intel", so the longer "Intel Open Source Technology Center" passes, while "INTEL", a
// leading space and "Inte" do not.
const RuleCase kRules[] = {
    // Multi-draw-indirect with plain buffers: no buffer storage.
    {{"GL_ARB_base_instance", "GL_ARB_multi_draw_indirect"}, "Mesa", true, true, false, false},
    // Without base instance the one-draw-per-instance path, whatever else is listed.
    {{"GL_ARB_multi_draw_indirect", "GL_ARB_buffer_storage"}, "AMD", false, true, false, false},
    {{"GL_ARB_base_instance", "GL_ARB_multi_draw_indirect", "GL_ARB_buffer_storage"}, "NVIDIA", true, true, true, false},
    {{"gl_arb_base_instance", "GL_ARB_base_instance_extra"}, "Intel", false, false, false, true},
    {{}, "Intel Open Source Technology Center", false, false, false, true},
    {{}, "INTEL", false, false, false, false},
    {{}, " Intel", false, false, false, false},
    {{}, "Inte", false, false, false, false},
    {{}, nullptr, false, false, false, false},
};

TEST(GlCapabilities, RulesOverExtensionListsAndVendors) {
    for (const RuleCase& c : kRules) {
        const GlCapabilityAnswers a = gl_capabilities_for(c.extensions, c.vendor);
        // A std::string must not be built from a null pointer, and one row has a null vendor.
        const std::string what = c.vendor ? c.vendor : "(null)";
        EXPECT_EQ(a.base_instance, c.base_instance) << what;
        EXPECT_EQ(a.multi_draw_indirect, c.multi_draw) << what;
        EXPECT_EQ(a.persistent_buffers, c.persistent) << what;
        EXPECT_EQ(a.intel_gpu, c.intel) << what;
    }
}

// Mesa's binning software renderer names itself "llvmpipe (LLVM <version>, <bits> bits)";
// hardware drivers that compile with the same code generator name it further on.
TEST(GlCapabilities, OnlyTheBinningSoftwareRendererIsTakenForOne) {
    // The name has to stand at the very start: the AMD row contains "LLVM" later on and must still
    // give false.
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"llvmpipe", true},
        {"softpipe", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& [renderer, binning] : cases)
        EXPECT_EQ(is_binning_renderer_name(renderer), binning) << (renderer ? renderer : "(null)");
}

TEST(GlCapabilities, RealContextAnswersAgreeWithItsExtensionList) {
    // Without a display no window can be made, so the test is skipped here rather than failing at
    // the start of the platform.
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    ASSERT_TRUE(platform_init()) << platform_error();
    // The attributes shape the context, so they are set before the window and context are created.
    set_core_gl_attributes();
    WindowHandle window = create_gl_window("caps", 64, 64, false);
    ASSERT_NE(window, nullptr) << platform_error();
    GLContextHandle context = create_gl_context(window);
    ASSERT_NE(context, nullptr) << platform_error();
    ASSERT_TRUE(make_gl_current(window, context));
    // Has GLEW load entry points even when it does not find their extensions listed, as can happen
    // in a core profile. It must be set before glewInit, which in turn needs the context to be
    // current.
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), GLEW_OK);
    EXPECT_TRUE(GLEW_VERSION_3_2);

    const std::vector<std::string>& list = get_gl_extensions();
    ASSERT_FALSE(list.empty());
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    EXPECT_EQ(static_cast<GLint>(list.size()), count);
    // Compares addresses, not contents: a second call must hand back the same vector.
    EXPECT_EQ(&get_gl_extensions(), &list);  // read once
    for (const std::string& name : list)
        EXPECT_TRUE(has_gl_extension(name)) << name;
    EXPECT_FALSE(has_gl_extension("GL_QUILL_no_such_extension"));
    EXPECT_FALSE(has_gl_extension(""));

    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    const GlCapabilityAnswers expected = gl_capabilities_for(list, vendor);
    EXPECT_EQ(has_base_instance(), expected.base_instance);
    EXPECT_EQ(has_multi_draw_indirect(), expected.multi_draw_indirect);
    EXPECT_EQ(has_persistent_buffers(), expected.persistent_buffers);
    EXPECT_EQ(is_intel_gpu(), expected.intel_gpu);
    // Mesa under Xvfb draws in software.
    EXPECT_TRUE(is_binning_renderer()) << glGetString(GL_RENDERER);

    // The context was created from the window, so it is destroyed first.
    destroy_gl_context(context);
    destroy_window(window);
}

}  // namespace
}  // namespace brennic
