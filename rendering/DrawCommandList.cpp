// Recording, grouping and the three submission paths of the draw command list.
#include "rendering/DrawCommandList.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "rendering/Material.h"
#include "rendering/RenderStateStack.h"
#include "rendering/RenderTarget.h"
#include "rendering/Shader.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

namespace {

constexpr size_t kInstanceBytes = sizeof(DrawInstance);
constexpr size_t kCommandBytes = sizeof(DrawElementsIndirectCommand);
constexpr uint64_t kFenceTimeoutNs = 1000000000;

// The rank of a standard material for merging: full above gradient above plain; 0 for any
// other material, standard flag or not.
int standard_rank(const Material* m) {
    if (!m || !m->standard)
        return 0;
    if (m == DefaultFullMaterial)
        return 3;
    if (m == DefaultGradientMaterial)
        return 2;
    return m == DefaultMaterial ? 1 : 0;
}

// The frame's own blend: source alpha over the target, added, for colour and alpha alike.
bool source_alpha_blend(const GLState& s) {
    return s.blend_src_rgb == glstate::kFactorSrcAlpha && s.blend_src_alpha == glstate::kFactorSrcAlpha &&
           s.blend_dst_rgb == glstate::kFactorOneMinusSrcAlpha &&
           s.blend_dst_alpha == glstate::kFactorOneMinusSrcAlpha && s.blend_equation_rgb == glstate::kEquationAdd &&
           s.blend_equation_alpha == glstate::kEquationAdd;
}

// The state a callback's following group starts in; draws replace it with the pending state.
GLState empty_group_state() {
    GLState s = GLState::frame_default(nullptr);
    return s;
}

}  // namespace

DrawCommandList::DrawCommandList() = default;

// The list lives for the whole process; its GL buffers go with release_buffers while a
// context is current. What is left at exit belongs to a context that is already gone.
DrawCommandList::~DrawCommandList() {
    for (void*& fence : fences_)
        fence = nullptr;
}

DrawCommandList& draw_list() {
    static DrawCommandList& list = *new DrawCommandList();
    return list;
}

void DrawCommandList::create_buffers() {
    if (created_)
        release_buffers();
    features_ = draw_path_features();
    make_buffers();
}

void DrawCommandList::make_buffers() {
    GlBackend& g = gl();
    const size_t slot = static_cast<size_t>(slot_capacity());
    const size_t slots = features_.persistent_buffers ? kRingSlots : 1;
    const size_t instance_bytes = slots * slot * kInstanceBytes;
    const size_t command_bytes = slots * slot * kCommandBytes;
    if (features_.persistent_buffers) {
        const uint32_t storage = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT;
        const uint32_t access = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_FLUSH_EXPLICIT_BIT;
        instance_buffer_ = GlBuffer::create();
        g.bind_buffer(GL_ARRAY_BUFFER, instance_buffer_.get());
        g.buffer_storage(GL_ARRAY_BUFFER, instance_bytes, storage);
        indirect_buffer_ = GlBuffer::create();
        g.bind_buffer(GL_DRAW_INDIRECT_BUFFER, indirect_buffer_.get());
        g.buffer_storage(GL_DRAW_INDIRECT_BUFFER, command_bytes, storage);
        instances_ = static_cast<DrawInstance*>(g.map_buffer_range(GL_ARRAY_BUFFER, 0, instance_bytes, access));
        commands_ = static_cast<DrawElementsIndirectCommand*>(
            g.map_buffer_range(GL_DRAW_INDIRECT_BUFFER, 0, command_bytes, access));
    } else {
        if (features_.base_instance) {
            instance_buffer_ = GlBuffer::create();
            g.bind_buffer(GL_ARRAY_BUFFER, instance_buffer_.get());
            g.buffer_data(GL_ARRAY_BUFFER, instance_bytes, nullptr, GL_DYNAMIC_DRAW);
        }
        if (features_.multi_draw_indirect && features_.base_instance) {
            indirect_buffer_ = GlBuffer::create();
            g.bind_buffer(GL_DRAW_INDIRECT_BUFFER, indirect_buffer_.get());
            g.buffer_data(GL_DRAW_INDIRECT_BUFFER, command_bytes, nullptr, GL_DYNAMIC_DRAW);
        }
        heap_instances_ = std::make_unique<DrawInstance[]>(slot);
        heap_commands_ = std::make_unique<DrawElementsIndirectCommand[]>(slot);
        instances_ = heap_instances_.get();
        commands_ = heap_commands_.get();
    }
    // Without the buffer-storage path a mapping could fail; fall back to memory of our own.
    if (!instances_ || !commands_) {
        heap_instances_ = std::make_unique<DrawInstance[]>(slot * slots);
        heap_commands_ = std::make_unique<DrawElementsIndirectCommand[]>(slot * slots);
        instances_ = heap_instances_.get();
        commands_ = heap_commands_.get();
        features_.persistent_buffers = false;
    }
    ++buffer_generation_;
    // The ring goes on where it was, in the new buffers; no flush has used them yet.
    ring_slot_ = features_.persistent_buffers ? ring_slot_ % kRingSlots : 0;
    ring_base_ = ring_slot_ * slot_capacity();
    created_ = true;
}

void DrawCommandList::drop_buffers() {
    for (void*& fence : fences_) {
        if (fence)
            gl().delete_sync(fence);
        fence = nullptr;
    }
    instance_buffer_.reset();
    indirect_buffer_.reset();
    heap_instances_.reset();
    heap_commands_.reset();
    instances_ = nullptr;
    commands_ = nullptr;
}

void DrawCommandList::release_buffers() {
    drop_buffers();
    if (batch_fence_)
        gl().delete_sync(batch_fence_);
    batch_fence_ = nullptr;
    batch_indices_ = 0;
    reset_recording();
    ring_slot_ = ring_base_ = 0;
    created_ = false;
    capacity_ = kInitialCapacity;
}

void DrawCommandList::reserve(int32_t draws) {
    const int32_t wanted = std::min(std::max(draws, capacity_), kCapacity);
    if (wanted == capacity_)
        return;
    // During a flush the recorded draws still sit in the buffers being read.
    if (!log_assert(!flushing_ && !pre_flushing_, "the draw list cannot grow while it flushes"))
        return;
    flush();
    capacity_ = wanted;
    if (!created_)
        return;
    drop_buffers();
    make_buffers();
}

void DrawCommandList::note_instance_attributes(uint32_t vertex_array) {
    if (vertex_array != 0)
        attribute_generation_[vertex_array] = buffer_generation_;
}

void DrawCommandList::repoint_instance_attributes(uint32_t vertex_array) {
    if (vertex_array == 0 || !features_.base_instance)
        return;
    const auto it = attribute_generation_.find(vertex_array);
    // A vertex array that was never set up for instances is left as its owner made it.
    if (it == attribute_generation_.end() || it->second == buffer_generation_)
        return;
    setup_instance_attributes(vertex_array);
}

void DrawCommandList::reset_recording() {
    instance_count_ = 0;
    command_count_ = 0;
    has_pending_ = false;
    groups_.clear();
    last_first_index_ = last_index_count_ = UINT32_MAX;
}

void DrawCommandList::new_group(uint32_t mode) {
    if (groups_.empty() || groups_.back().command_count > 0)
        groups_.emplace_back();
    DrawGroup& g = groups_.back();
    g.state = pending_gl_state;
    g.mode = mode;
    g.first_command = command_count_;
    last_first_index_ = UINT32_MAX;
    last_index_count_ = UINT32_MAX;
    last_instance_count_ = 1;
}

void DrawCommandList::wait_for_fence(void* fence) {
    GlBackend& g = gl();
    uint32_t result = g.client_wait_sync(fence, false, 0);
    while (result != GL_ALREADY_SIGNALED && result != GL_CONDITION_SATISFIED) {
        if (result == GL_WAIT_FAILED)
            break;
        result = g.client_wait_sync(fence, true, kFenceTimeoutNs);
    }
    g.delete_sync(fence);
}

void DrawCommandList::wait_for_ring_slot() {
    void*& fence = fences_[ring_slot_];
    if (!fence)
        return;
    wait_for_fence(fence);
    fence = nullptr;
}

void DrawCommandList::add_draw(uint32_t mode, uint32_t vertex_array, uint32_t first_index, uint32_t index_count,
                               int32_t base_vertex) {
    if (!created_)
        create_buffers();
    // Only a pre-flush callback that draws could get here (they must not): refuse rather than
    // write past the arrays.
    if (!log_assert(instance_count_ < slot_capacity(), "draw recorded while the draw list is full: dropped"))
        return;
    if (current_render_target != nullptr)
        current_render_target->untouched_since_clear = false;
    pending_gl_state.vertex_array = vertex_array;
    Material* const drawn_material = pending_gl_state.material;
    const GLState drawn_state = pending_gl_state;
    // Without a program that built (none made yet, a broken file) the others draw on their own.
    if (standard_as && standard_rank(drawn_material) > 0 && standard_rank(drawn_material) <= standard_rank(standard_as) &&
        premultiplied_as && source_alpha_blend(pending_gl_state) && premultiplied_as->shader &&
        premultiplied_as->shader->built()) {
        pending_gl_state.material = premultiplied_as;
        pending_gl_state.blend_src_rgb = pending_gl_state.blend_src_alpha = glstate::kFactorOne;
    } else if (standard_as && standard_rank(drawn_material) > 0 &&
               standard_rank(drawn_material) < standard_rank(standard_as) && standard_as->shader &&
               standard_as->shader->built()) {
        pending_gl_state.material = standard_as;
    }
    // A program that waited for its first draw is linked as that draw is recorded, not when the
    // flush binds it: its link's working memory then does not come on top of what a software
    // renderer holds while it replays the frame.
    if (Material* recorded = pending_gl_state.material; recorded && recorded->shader)
        recorded->shader->built();
    if (RenderTarget* target = current_render_target; target && target->depth_stencil_on_demand) {
        if ((pending_gl_state.flags & glstate::kDepthTest) != 0)
            target->ensure_depth_stencil();
        else if ((pending_gl_state.flags & glstate::kStencilTest) != 0)
            target->ensure_stencil();
    }

    if (groups_.empty() || groups_.back().command_count == 0 || groups_.back().mode != mode) {
        new_group(mode);
    } else {
        DrawGroup& last = groups_.back();
        Material* mine = pending_gl_state.material;
        Material* theirs = last.state.material;
        if (mine != theirs && standard_rank(mine) > 0 && standard_rank(theirs) > 0) {
            Material* higher = standard_rank(mine) > standard_rank(theirs) ? mine : theirs;
            last.state.material = higher;
            pending_gl_state.material = higher;
            const bool same = last.state.equals(pending_gl_state);
            pending_gl_state.material = mine;
            if (!same) {
                last.state.material = theirs;
                new_group(mode);
            }
        } else if (!last.state.equals(pending_gl_state)) {
            new_group(mode);
        }
    }
    pending_gl_state.material = drawn_material;
    pending_gl_state.blend_src_rgb = drawn_state.blend_src_rgb;
    pending_gl_state.blend_src_alpha = drawn_state.blend_src_alpha;

    if (features_.persistent_buffers)
        wait_for_ring_slot();

    DrawElementsIndirectCommand* commands = slot_commands();
    if (first_index == last_first_index_ && index_count == last_index_count_ && base_vertex == last_base_vertex_) {
        ++commands[command_count_ - 1].instanceCount;
        ++last_instance_count_;
    } else {
        commands[command_count_] = {index_count, 1, first_index, base_vertex,
                                    static_cast<uint32_t>(ring_base_ + instance_count_)};
        ++command_count_;
        ++groups_.back().command_count;
        last_first_index_ = first_index;
        last_index_count_ = index_count;
        last_base_vertex_ = base_vertex;
        last_instance_count_ = 1;
    }

    const RenderStateStack& state = render_state_stack();
    DrawInstance& instance = slot_instances()[instance_count_];
    std::memcpy(instance.mvp, state.transform().m, sizeof instance.mvp);
    const RenderColorTransform& c = state.color_transform();
    std::memcpy(instance.color_xform, c.mult, sizeof c.mult);
    std::memcpy(instance.color_xform + 4, c.add, sizeof c.add);
    instance.depth_bias = current_depth_bias;

    ++instance_count_;
    has_pending_ = true;
    if (!flushing_ && !pre_flushing_ && instance_count_ >= capacity_) {
        flush();
        // A frame this large will come again: the next one records it whole.
        if (capacity_ < kCapacity)
            reserve(capacity_ * 2);
    } else if (replaying && instance_count_ == slot_capacity()) {
        // A replayed callback filled the reserve: draw what it made so far, then write its next
        // draws over the reserve again once GL has read it.
        submit_replayed_groups();
        if (features_.persistent_buffers) {
            if (void* fence = gl().fence_sync())
                wait_for_fence(fence);
        }
        instance_count_ = visible_instances_ = flush_instances_;
        command_count_ = visible_commands_ = flush_commands_;
    }
}

void DrawCommandList::add_callback(std::function<void()> callback) {
    if (replaying) {
        callback();
        return;
    }
    // A callback may draw, clear or copy into the target: it no longer holds the frame's clear
    // alone.
    if (current_render_target != nullptr)
        current_render_target->untouched_since_clear = false;
    new_group(0);
    groups_.back().callback = std::move(callback);
    DrawGroup empty;
    empty.state = empty_group_state();
    empty.first_command = command_count_;
    groups_.push_back(std::move(empty));
    has_pending_ = true;
}

void DrawCommandList::upload(int32_t first_instance, int32_t first_command) {
    const int32_t instances = instance_count_ - first_instance;
    const int32_t commands = command_count_ - first_command;
    if (!features_.base_instance || (instances <= 0 && commands <= 0))
        return;
    GlBackend& g = gl();
    const size_t instance_offset = (static_cast<size_t>(ring_base_) + static_cast<size_t>(first_instance)) * kInstanceBytes;
    const size_t command_offset = (static_cast<size_t>(ring_base_) + static_cast<size_t>(first_command)) * kCommandBytes;
    g.bind_buffer(GL_ARRAY_BUFFER, instance_buffer_.get());
    if (features_.multi_draw_indirect)
        g.bind_buffer(GL_DRAW_INDIRECT_BUFFER, indirect_buffer_.get());
    if (features_.persistent_buffers) {
        if (instances > 0)
            g.flush_mapped_buffer_range(GL_ARRAY_BUFFER, instance_offset, static_cast<size_t>(instances) * kInstanceBytes);
        if (commands > 0)
            g.flush_mapped_buffer_range(GL_DRAW_INDIRECT_BUFFER, command_offset,
                                        static_cast<size_t>(commands) * kCommandBytes);
        return;
    }
    if (instances > 0)
        g.buffer_sub_data(GL_ARRAY_BUFFER, instance_offset, static_cast<size_t>(instances) * kInstanceBytes,
                          instances_ + first_instance);
    if (features_.multi_draw_indirect && commands > 0)
        g.buffer_sub_data(GL_DRAW_INDIRECT_BUFFER, command_offset, static_cast<size_t>(commands) * kCommandBytes,
                          commands_ + first_command);
}

void DrawCommandList::process_group(DrawGroup& group) {
    group.state.apply();
    applied_gl_state = group.state;
    if (group.command_count > 0)
        repoint_instance_attributes(group.state.vertex_array);
    if (group.callback)
        replay_callback(group.callback);
    if (group.command_count <= 0)
        return;
    GlBackend& g = gl();
    const DrawElementsIndirectCommand* commands = slot_commands() + group.first_command;
    if (!features_.base_instance) {
        Material* m = group.state.material;
        for (int32_t c = 0; c < group.command_count; ++c) {
            const DrawElementsIndirectCommand& cmd = commands[c];
            for (uint32_t k = 0; k < cmd.instanceCount; ++k) {
                const DrawInstance& inst = instances_[cmd.baseInstance + k];
                if (m) {
                    m->write_slot(m->color_xform_slot, inst.color_xform, sizeof inst.color_xform);
                    m->write_slot(m->mvp_slot, inst.mvp, sizeof inst.mvp);
                    m->write_slot(m->depth_bias_slot, &inst.depth_bias, sizeof inst.depth_bias);
                    m->bind();
                }
                count_into_batch(cmd.count);
                g.draw_elements_base_vertex(group.mode, static_cast<int32_t>(cmd.count), cmd.firstIndex,
                                            cmd.baseVertex);
                ++draw_call_count;
            }
        }
    } else if (!features_.multi_draw_indirect) {
        for (int32_t c = 0; c < group.command_count; ++c) {
            const DrawElementsIndirectCommand& cmd = commands[c];
            count_into_batch(int64_t{cmd.count} * cmd.instanceCount);
            g.draw_elements_instanced_base_vertex_base_instance(group.mode, static_cast<int32_t>(cmd.count),
                                                                cmd.firstIndex, static_cast<int32_t>(cmd.instanceCount),
                                                                cmd.baseVertex, cmd.baseInstance);
            ++draw_call_count;
        }
    } else {
        // upload() bound the indirect buffer; nothing the flush runs binds another there.
        const size_t offset =
            (static_cast<size_t>(ring_base_) + static_cast<size_t>(group.first_command)) * kCommandBytes;
        // The group's commands go as runs that each fit the batch; a run ends the batch when
        // the next command would take it past the bound.
        int32_t first = 0;
        for (int32_t c = 0; c < group.command_count; ++c) {
            const int64_t indices = int64_t{commands[c].count} * commands[c].instanceCount;
            if (batch_would_overflow(indices)) {
                if (c > first) {
                    g.multi_draw_elements_indirect(group.mode, offset + static_cast<size_t>(first) * kCommandBytes,
                                                   c - first);
                    ++draw_call_count;
                }
                end_batch();
                first = c;
            }
            if (batch_index_limit > 0)
                batch_indices_ += indices;
        }
        g.multi_draw_elements_indirect(group.mode, offset + static_cast<size_t>(first) * kCommandBytes,
                                       group.command_count - first);
        ++draw_call_count;
    }
}

bool DrawCommandList::batch_would_overflow(int64_t indices) const {
    // A batch with nothing in it takes any draw, however large: a draw cannot be split.
    return batch_index_limit > 0 && batch_indices_ > 0 && batch_indices_ + indices > batch_index_limit;
}

void DrawCommandList::count_into_batch(int64_t indices) {
    if (batch_index_limit <= 0)
        return;
    if (batch_would_overflow(indices))
        end_batch();
    batch_indices_ += indices;
}

void DrawCommandList::end_batch() {
    GlBackend& g = gl();
    void* fence = g.fence_sync();
    // Handed over now, so that the driver draws this batch while the next one is binned.
    g.flush();
    if (batch_fence_)
        wait_for_fence(batch_fence_);
    batch_fence_ = fence;
    batch_indices_ = 0;
    ++batches_ended;
}

void DrawCommandList::replay_callback(const std::function<void()>& callback) {
    // What the callback draws is recorded into a list of its own and drawn as soon as it
    // returns, so it lands right after the callback whatever states it uses.
    std::vector<DrawGroup> outer;
    outer.swap(groups_);
    const bool was_replaying = replaying;
    replaying = true;
    callback();
    replaying = was_replaying;
    submit_replayed_groups();
    groups_.swap(outer);
}

void DrawCommandList::submit_replayed_groups() {
    if (groups_.empty())
        return;
    upload(visible_instances_, visible_commands_);
    visible_instances_ = instance_count_;
    visible_commands_ = command_count_;
    std::vector<DrawGroup> replayed;
    replayed.swap(groups_);
    for (DrawGroup& group : replayed)
        process_group(group);
    last_first_index_ = last_index_count_ = UINT32_MAX;
}

void DrawCommandList::flush() {
    if (!has_pending_ || pre_flushing_)
        return;
    if (flushing_) {
        // Asked by a replayed callback (immediate drawing does): its draws so far go now.
        if (replaying)
            submit_replayed_groups();
        return;
    }
    if (!created_)
        create_buffers();
    pre_flushing_ = true;
    for (const auto& callback : pre_flush_callbacks)
        callback();
    pre_flushing_ = false;
    flushing_ = true;
    ++flush_count;

    upload(0, 0);
    flush_instances_ = visible_instances_ = instance_count_;
    flush_commands_ = visible_commands_ = command_count_;
    for (size_t i = 0; i < groups_.size(); ++i)
        process_group(groups_[i]);

    if (features_.persistent_buffers) {
        void*& fence = fences_[ring_slot_];
        if (fence)
            gl().delete_sync(fence);
        fence = gl().fence_sync();
        ring_slot_ = (ring_slot_ + 1) % kRingSlots;
        ring_base_ = ring_slot_ * slot_capacity();
    }
    current_material = pending_gl_state.material;
    reset_recording();
    flushing_ = false;
}

void setup_instance_attributes(uint32_t vertex_array) {
    if (!draw_path_features().base_instance)
        return;
    GlBackend& g = gl();
    DrawCommandList& list = draw_list();
    list.note_instance_attributes(vertex_array);
    g.bind_buffer(GL_ARRAY_BUFFER, list.instance_buffer());
    const int32_t stride = static_cast<int32_t>(sizeof(DrawInstance));
    for (uint32_t i = 0; i < 4; ++i) {
        g.enable_vertex_attrib_array(3 + i);
        g.vertex_attrib_pointer(3 + i, 4, stride, i * 16);
    }
    for (uint32_t i = 0; i < 2; ++i) {
        g.enable_vertex_attrib_array(7 + i);
        g.vertex_attrib_pointer(7 + i, 4, stride, 64 + i * 16);
    }
    g.enable_vertex_attrib_array(9);
    g.vertex_attrib_pointer(9, 1, stride, 96);
    for (uint32_t i = 3; i <= 9; ++i)
        g.vertex_attrib_divisor(i, 1);
}

}  // namespace brennic
