// One owner per GL object: a move-only name that deletes its object through the installed back
// end when it goes. One template serves every kind (buffer, vertex array, texture, framebuffer,
// renderbuffer, program, shader object).
#pragma once
#include <cstdint>
#include <utility>

#include "rendering/GlBackend.h"

namespace brennic {

template <GlObjectKind K>
class GlObject {
public:
    GlObject() = default;
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    GlObject(GlObject&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    ~GlObject() { reset(); }

    static GlObject create() {
        GlObject object;
        object.name_ = gl().create_object(K);
        return object;
    }
    // Takes ownership of a name made elsewhere (glCreateProgram, glCreateShader).
    static GlObject adopt(uint32_t name) {
        GlObject object;
        object.name_ = name;
        return object;
    }

    uint32_t get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    void reset() {
        if (name_ != 0)
            gl().delete_object(K, name_);
        name_ = 0;
    }

private:
    uint32_t name_ = 0;
};

using GlBuffer = GlObject<GlObjectKind::Buffer>;
using GlVertexArray = GlObject<GlObjectKind::VertexArray>;
using GlTexture = GlObject<GlObjectKind::Texture>;
using GlFramebuffer = GlObject<GlObjectKind::Framebuffer>;
using GlRenderbuffer = GlObject<GlObjectKind::Renderbuffer>;
using GlProgram = GlObject<GlObjectKind::Program>;
using GlShaderObject = GlObject<GlObjectKind::Shader>;

}  // namespace brennic
