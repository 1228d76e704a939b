// The drawing side of a scene: numbered render layers that drawing components fill with packets
// in the prerender phase, and the render phase that lets each camera draw the layers it sees.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic {

class Camera;
class Material;
class RenderCore;
class Transform;

struct RenderPacket {
    Component* drawable = nullptr;
    Transform* transform = nullptr;
    double key = 0.0;
    int32_t tag = 0;
};

// 0 normal, 1 front to back, 2 black silhouettes, 3 white silhouettes.
using RenderLayerMode = int32_t;

struct RenderLayer {
    RenderCore* core = nullptr;
    std::vector<RenderPacket> packets; // emptied every prerender, storage kept
    Material* material = nullptr;      // DefaultMaterial when the layer is made
    bool sorted = false;
    bool cull = true;
    RenderLayerMode mode = 0;
    std::function<double(const RenderPacket&)> sort_key;
    std::function<bool(const RenderPacket&, const RenderPacket&)> comparator;
    std::function<void(const RenderPacket&)> draw_packet;

    void sort_by_transform_depth();
    void sort_by_z();
    void sort_custom(std::function<bool(const RenderPacket&, const RenderPacket&)> compare,
                     std::function<double(const RenderPacket&)> key);
    void draw(Camera* camera);
};

double transform_depth_key(const RenderPacket& packet);
double transform_z_key(const RenderPacket& packet);
bool packet_key_greater(const RenderPacket& a, const RenderPacket& b);

class RenderCore : public DeriveComponentWithBoilerplate<RenderCore, Component, 4> {
public:
    std::vector<RenderLayer> layers;
    double pixels_per_unit = 60.0;
    int32_t y_sign = -1;
    int32_t default_layer = 0;
    int32_t current_layer_mode = 0;

    int32_t update_priority() const override { return -999; }
    void init(int32_t layer_count);
    void prerender() override;
    void render() override;
    void submit_packet(Component* drawable, Transform* transform, int32_t layer, int32_t tag);
    RenderLayer* get_layer(int32_t index) { return &layers[static_cast<size_t>(index)]; }
};

// The camera whose drawing is in progress; null outside camera drawing.
extern Camera* current_camera;

} // namespace brennic
