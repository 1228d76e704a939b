// The render state a draw is recorded with, in compact codes, and the two copies of it that the
// renderer keeps: the pending state (what the next draw takes) and the applied state (what GL
// holds, as far as the flush knows). Code that changes GL state behind the flush updates the
// applied copy, or the next group with the force bit sets everything again.
#pragma once
#include <cstdint>

namespace brennic {

class Material;

namespace glstate {
constexpr uint8_t kForce = 1;
constexpr uint8_t kDepthTest = 2;
constexpr uint8_t kStencilTest = 4;
constexpr uint8_t kWrites = 8;  // colour and depth writes

// Compare functions: GL value 0x0200 + code - 2.
constexpr uint8_t kNever = 2, kLess = 3, kEqual = 4, kLequal = 5, kGreater = 6, kNotequal = 7, kGequal = 8,
                  kAlways = 9;
// Stencil operations: 0 and 1 as they are, else GL value code + 0x1DFE.
constexpr uint8_t kOpZero = 0, kOpKeep = 2, kOpReplace = 3, kOpIncr = 4, kOpDecr = 5;
// Blend factors: 0 and 1 as they are, else GL value code + 0x02FE.
constexpr uint8_t kFactorZero = 0, kFactorOne = 1, kFactorSrcAlpha = 4, kFactorOneMinusSrcAlpha = 5;
// Blend equations: GL value 0x8004 + code.
constexpr uint8_t kEquationAdd = 2;

uint32_t compare_function(uint8_t code);
uint32_t stencil_operation(uint8_t code);
uint32_t blend_factor(uint8_t code);
uint32_t blend_equation(uint8_t code);
// GL enumerant to code, as the blend stack stores them.
uint8_t blend_factor_code(uint32_t factor);
uint8_t blend_equation_code(uint32_t equation);
}  // namespace glstate

struct GLState {
    Material* material = nullptr;
    uint32_t vertex_array = 0;
    uint8_t flags = 0;
    uint8_t stencil_ref = 0;
    uint8_t stencil_read_mask = 0;
    uint8_t stencil_write_mask = 0;
    uint8_t stencil_func = 0;
    uint8_t stencil_fail = 0;
    uint8_t stencil_depth_fail = 0;
    uint8_t stencil_pass = 0;
    uint8_t blend_src_rgb = 0;
    uint8_t blend_dst_rgb = 0;
    uint8_t blend_src_alpha = 0;
    uint8_t blend_dst_alpha = 0;
    uint8_t blend_equation_rgb = 0;
    uint8_t blend_equation_alpha = 0;

    // The state every frame starts from: force and writes, 255 masks, ALWAYS, KEEP, and
    // source-alpha blending with add; the given material, vertex array 0.
    static GLState frame_default(Material* material);

    // Brings GL from the applied state to this one (every field when the force bit is set)
    // and clears this record's force bit. Binds the material first.
    void apply();
    bool equals(const GLState& other) const;
    bool operator==(const GLState& other) const { return equals(other); }
};

extern GLState pending_gl_state;
extern GLState applied_gl_state;
// The depth value each draw copies; the display list advances it through the frame.
extern float current_depth_bias;
// Moves the depth value to the next level, one step nearer the viewer. Under the depth test
// (GL's LESS, the buffer cleared to the far plane) what a later level draws must lie nearer to
// cover an earlier level; within a level the first fragment drawn keeps its pixel. The screen
// projection turns a step into 0.0001 of clip depth, so ten thousand levels fit in a frame.
void next_depth_level();

}  // namespace brennic
