// Render layers and the camera order of a scene's render phase.
#include "engine/CoreComponents/RenderCore.h"

#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Transform.h"
#include "rendering/FrameState.h"
#include "rendering/GLState.h"
#include "rendering/Material.h"
#include "rendering/RenderStateStack.h"

namespace brennic {

// Collects what a scene wants drawn and replays it for the cameras. Prerender empties the layers,
// submit_packet then files packets with a sort key worked out at that moment, and the render phase
// calls the live cameras in order. RenderLayer::draw sorts one layer and draws it for the camera
// it is given. While it runs, the core's current_layer_mode tells the drawables which way to draw.
Camera* current_camera = nullptr;

namespace {

double interpolation_of(const Transform& t) { return t.director != nullptr ? t.director->interpolation : 1.0; }

double blend(double previous, double current, const Transform& t) {
    const double f = interpolation_of(t);
    // At a factor of 1 or more the current value is returned as it is, so nothing is extrapolated.
    // Below that the two are mixed: previous 2, current 6 and factor 0.25 give 3.
    if (f >= 1.0)
        return current;
    return previous * (1.0 - f) + current * f;
}

}  // namespace

double transform_depth_key(const RenderPacket& packet) {
    if (packet.transform == nullptr)
        return 0.0;
    const Transform& t = *packet.transform;
    return blend(t.previous_depth, t.depth, t);
}

double transform_z_key(const RenderPacket& packet) {
    if (packet.transform == nullptr)
        return 0.0;
    const Transform& t = *packet.transform;
    return blend(t.previous_position.z, t.position.z, t);
}

// Larger keys come first, so in a normal layer the smallest key is drawn last and ends up on top.
bool packet_key_greater(const RenderPacket& a, const RenderPacket& b) { return b.key < a.key; }

void RenderLayer::sort_by_transform_depth() {
    sorted = true;
    comparator = nullptr;
    sort_key = &transform_depth_key;
}

void RenderLayer::sort_by_z() {
    sorted = true;
    comparator = nullptr;
    sort_key = &transform_z_key;
}

void RenderLayer::sort_custom(std::function<bool(const RenderPacket&, const RenderPacket&)> compare,
                              std::function<double(const RenderPacket&)> key) {
    sorted = true;
    comparator = std::move(compare);
    // A missing key function falls back to depth. A missing comparator makes draw() sort by that
    // key instead.
    sort_key = key ? std::move(key) : std::function<double(const RenderPacket&)>(&transform_depth_key);
}

void RenderLayer::draw(Camera* camera) {
    RenderStateStack& stack = render_state_stack();
    stack.push();
    core->current_layer_mode = mode;
    if (sorted) {
        // The stable sort keeps packets with equal keys in the order they were submitted: keys 5,
        // 2, 5 become 5, 5, 2 with the two fives unswapped.
        if (comparator)
            std::stable_sort(packets.begin(), packets.end(), comparator);
        else
            std::stable_sort(packets.begin(), packets.end(), &packet_key_greater);
    }
    if (material != nullptr)
        set_current_material(material);
    auto visit = [&](RenderPacket& packet) {
        // A packet the filter turns down is not reported to the observer either.
        if (camera != nullptr && camera->packet_filter && !camera->packet_filter(&packet, camera->current_layer_index))
            return;
        if (draw_packet)
            draw_packet(packet);
        else
            packet.drawable->draw_to_camera();
        if (camera != nullptr && camera->packet_observer)
            camera->packet_observer(&packet, camera->current_layer_index);
    };
    if (mode == 1) {
        pending_gl_state.flags |= 2;
        // Packets are sorted back to front, so this mode walks them from the end to draw the front
        // ones first.
        for (size_t i = packets.size(); i-- > 0;)
            visit(packets[i]);
        pending_gl_state.flags = static_cast<uint8_t>(pending_gl_state.flags & ~2u);
        next_depth_level();
    } else {
        for (RenderPacket& packet : packets)
            visit(packet);
    }
    // Back to normal, so that drawables drawn outside a layer do not pick up this layer's mode.
    core->current_layer_mode = 0;
    stack.pop();
}

void RenderCore::init(int32_t layer_count) {
    // A negative count gives no layers. Resizing can move the layers, so pointers from get_layer()
    // must not be kept across it.
    layers.resize(static_cast<size_t>(std::max(layer_count, 0)));
    for (RenderLayer& layer : layers) {
        layer.core = this;
        if (layer.material == nullptr)
            layer.material = DefaultMaterial;
    }
}

void RenderCore::prerender() {
    for (RenderLayer& layer : layers)
        layer.packets.clear();
}

void RenderCore::submit_packet(Component* drawable, Transform* transform, int32_t layer, int32_t tag) {
    RenderPacket packet{drawable, transform, 0.0, tag};
    RenderLayer& target = layers[static_cast<size_t>(layer)];
    // The key is fixed here; a sort function set later in the frame does not touch packets already
    // filed.
    if (target.sort_key)
        packet.key = target.sort_key(packet);
    target.packets.push_back(packet);
}

void RenderCore::render() {
    ComponentListRef<Camera> list = GetSceneComponents<Camera>();
    std::vector<Camera*> cameras;
    cameras.reserve(list.size());
    for (uint32_t i = 0; i < list.size(); ++i)
        if (list[i]->is_live())
            cameras.push_back(list[i]);
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        // The id settles equal orders, so the sequence does not depend on the component list.
        return a->order != b->order ? a->order < b->order : a->id < b->id;
    });
    for (size_t start = 0; start < cameras.size();) {
        size_t end = start;
        // Cameras of equal order form one group: orders 0, 0, 1 give the ranges 0 to 2 and 2 to 3,
        // end excluded.
        while (end < cameras.size() && cameras[end]->order == cameras[start]->order)
            ++end;
        std::vector<Camera*> interleaved;
        for (size_t i = start; i < end; ++i) {
            Camera* c = cameras[i];
            // These cameras draw all at once, ahead of the group's interleaved ones even when
            // their id is higher.
            if (c->interleave == 0 || c->render_mode != 0 || c->render_to_texture_flag)
                c->render();
            else
                interleaved.push_back(c);
        }
        // Layers are the outer loop: every interleaved camera of the group draws layer 0 before
        // one of them draws layer 1.
        for (size_t j = 0; j < layers.size(); ++j)
            for (Camera* c : interleaved)
                c->render_layer(static_cast<int32_t>(j));
        start = end;
    }
}

}  // namespace brennic
