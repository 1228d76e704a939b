// For characters drawn from a clip of their own: the clip's scripts may record a named face
// ("AddFace") and ask for a random frame of a child clip that then stays ("AddRandomPart").
#pragma once

#include <cstdint>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/cats/Uses.h"

namespace brennic {
class Renderer;
}  // namespace brennic

namespace brennic::cats {

class FaceHooks : public DeriveComponentWithBoilerplate<FaceHooks, Component, 880> {
public:
    // Binds the script functions on the renderer's clip; without a renderer, nothing.
    void init();
    void AddFace(const std::string& name, double value);
    void AddRandomPart(const std::string& name, bool forget_when_missing);
    void SetControllerDisplay() {}
};

class Face : public DeriveComponentWithBoilerplate<Face, Component, 875> {
public:
    void init(std::string name, double value);

    Renderer* renderer = nullptr;
    std::string face_name;
    double face_value = 0;
    double face_weight = 10.0;
};

class RandomizedPart : public DeriveComponentWithBoilerplate<RandomizedPart, Component, 1544> {
public:
    void init(std::string name, bool forget);
    // Keeps the child clip on its chosen frame, choosing one when there is none.
    void prerender() override;

    Renderer* renderer = nullptr;
    std::string part_name;
    std::string clip_path;
    int32_t chosen_frame = -1;
    bool forget_when_missing = false;
    bool deep_search = false;
};

}  // namespace brennic::cats
