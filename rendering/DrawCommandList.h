// Deferred drawing. While a frame is built nothing draws to GL: each draw is appended with a
// copy of the pending render state and its own transform, colour transform and depth bias.
// Consecutive draws with equal state share a group; consecutive draws of one index range
// become instances of one command. Work that must stay in order with the draws (binding a
// target, clearing, presenting) is a recorded callback. A flush applies each group's state
// through the cache and submits its commands by the fastest path the context allows:
//   A  one glDrawElementsBaseVertex per instance, per-draw values as uniforms;
//   B  one instanced base-instance draw per command, per-draw values as instance attributes;
//   C  one glMultiDrawElementsIndirect per group (with buffer storage: a persistently mapped
//      ring of three slots, one fence each).
// Draws that a callback makes while it is replayed are drawn right after it, in as many groups
// as their states need, and their data is made visible to GL before they are submitted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "rendering/GLState.h"
#include "rendering/GlCapabilities.h"
#include "rendering/GlObject.h"

namespace brennic {

// The per-draw values, as the instance buffer holds them (100 bytes).
struct DrawInstance {
    float mvp[16];
    float color_xform[8];  // multipliers R, G, B, A, then offsets R, G, B, A
    float depth_bias;
};
static_assert(sizeof(DrawInstance) == 100);

// GL's indirect command layout (20 bytes).
struct DrawElementsIndirectCommand {
    uint32_t count;
    uint32_t instanceCount;
    uint32_t firstIndex;
    int32_t baseVertex;
    uint32_t baseInstance;
};
static_assert(sizeof(DrawElementsIndirectCommand) == 20);

struct DrawGroup {
    GLState state;
    uint32_t mode = 0;
    int32_t command_count = 0;
    // Index of the group's first command within the flush.
    int32_t first_command = 0;
    std::function<void()> callback;
};

class DrawCommandList {
public:
    // Draws recorded between flushes at the most; the next one flushes first.
    static constexpr int32_t kCapacity = 32768;
    // What the buffers hold at first. A list that fills up flushes, and its buffers then grow
    // (twice as large, up to kCapacity): a loading screen's few draws do not pay for the
    // largest frame's, which a software renderer would zero-fill before the first frame.
    static constexpr int32_t kInitialCapacity = 1024;
    // Room after a full list for what replayed callbacks draw during its flush.
    static constexpr int32_t kReplayReserve = 1024;
    static constexpr int32_t kSlotCapacity = kCapacity + kReplayReserve;
    static constexpr int32_t kRingSlots = 3;
    // The batch bound for a renderer that bins (see batch_index_limit): about a tenth of a
    // battle frame's 350,000 indices (a title frame has 27,000). Half of it held 9 MB less in
    // a battle, at twice the waits a frame.
    static constexpr int64_t kBinningRendererBatchIndices = 32768;

    DrawCommandList();
    ~DrawCommandList();
    DrawCommandList(const DrawCommandList&) = delete;
    DrawCommandList& operator=(const DrawCommandList&) = delete;

    bool recording_enabled = true;
    // While set to a standard material, draws of the standard materials below it (plain below
    // gradient below full) record it, which draws what they draw (the gradient atlas's row 0 is
    // white, and a fill that is no bitmap reads no bitmap). On a software renderer a program's
    // first draw compiles its code, at a cost above the whole frame's: the loading frames, the
    // first the player sees, build one, the lightest that draws the loader.
    Material* standard_as = nullptr;
    // While set beside standard_as, the standard draws under the frame's own source-alpha blend
    // record this instead, blended as premultiplied (ONE, ONE_MINUS_SRC_ALPHA): its program hands
    // on the colour with red, green and blue already times alpha, which is what the source
    // factor did, so the picture's colours stay. A software renderer builds and runs far less
    // code for that blend than for a source-alpha factor. The target's alpha then takes the
    // source's alpha where it took its square; the window shows none of it. Draws under any
    // other blend keep standard_as.
    Material* premultiplied_as = nullptr;
    bool replaying = false;
    int32_t draw_call_count = 0;
    int32_t flush_count = 0;
    // The indices one batch of draws hands the driver at the most; 0 for no bound. A renderer
    // that bins a target's triangles before it draws any (the software one does) keeps every
    // triangle's set-up until the batch it came in is drawn, and keeps a drawn batch's memory
    // until it bins another batch there: with a target's whole frame as one batch, the battle
    // held 40 MB of it. Past the bound the flush ends the batch (a fence, and the batch handed
    // to the driver) and waits until the batch before it is drawn, so the driver holds two
    // batches rather than a frame. A single draw above the bound is a batch of its own.
    int64_t batch_index_limit = 0;
    // Batches ended at the bound, over the list's life.
    int64_t batches_ended = 0;
    std::vector<std::function<void()>> pre_flush_callbacks;

    // Makes the instance and indirect buffers for the path of draw_path_features(). Once, after
    // the context exists and before any mesh is uploaded; again only after release_buffers.
    void create_buffers();
    // Deletes the GL buffers while the context is current, and drops what was recorded; the
    // next buffers start at kInitialCapacity again.
    void release_buffers();
    // Makes room for `draws` draws between flushes (kCapacity at the most): what is recorded
    // is flushed first, then the buffers are made again at the new size. Never smaller.
    void reserve(int32_t draws);
    int32_t capacity() const { return capacity_; }
    int32_t slot_capacity() const { return capacity_ + kReplayReserve; }
    // Counts the instance buffers made; a vertex array set up for an older one is pointed at
    // the current one before its next draw.
    uint32_t buffer_generation() const { return buffer_generation_; }

    void add_draw(uint32_t mode, uint32_t vertex_array, uint32_t first_index, uint32_t index_count,
                  int32_t base_vertex);
    // Runs the callback at once while a flush replays callbacks, else records it.
    void add_callback(std::function<void()> callback);
    void flush();

    // What is recorded, for tests and tools.
    const std::vector<DrawGroup>& groups() const { return groups_; }
    int32_t instance_count() const { return instance_count_; }
    int32_t command_count() const { return command_count_; }
    bool has_pending() const { return has_pending_; }
    const DrawInstance& instance(int32_t i) const { return slot_instances()[i]; }
    const DrawElementsIndirectCommand& command(int32_t i) const { return slot_commands()[i]; }
    int32_t ring_slot() const { return ring_slot_; }
    int32_t ring_base() const { return ring_base_; }
    uint32_t instance_buffer() const { return instance_buffer_.get(); }
    uint32_t indirect_buffer() const { return indirect_buffer_.get(); }
    const DrawPathFeatures& features() const { return features_; }

    // Notes that this vertex array's instance attributes point at the current instance buffer.
    void note_instance_attributes(uint32_t vertex_array);

private:
    // Makes the GL buffers (or the arrays of the path without base instances) at capacity_.
    void make_buffers();
    // Deletes the GL buffers and their fences, keeping the recording and the capacity.
    void drop_buffers();
    // Points a vertex array that was set up for an older instance buffer at the current one.
    void repoint_instance_attributes(uint32_t vertex_array);
    void new_group(uint32_t mode);
    void wait_for_ring_slot();
    void wait_for_fence(void* fence);
    DrawInstance* slot_instances() const { return instances_ + ring_base_; }
    DrawElementsIndirectCommand* slot_commands() const { return commands_ + ring_base_; }
    // Makes instances and commands [first, end) visible to GL.
    void upload(int32_t first_instance, int32_t first_command);
    void process_group(DrawGroup& group);
    // Counts a draw of `indices` into the batch, ending the batch first when the draw would
    // take it past the bound.
    void count_into_batch(int64_t indices);
    // True when a draw of `indices` more would take the batch past the bound.
    bool batch_would_overflow(int64_t indices) const;
    void end_batch();
    void replay_callback(const std::function<void()>& callback);
    // Submits what replayed callbacks recorded so far.
    void submit_replayed_groups();
    void reset_recording();

    DrawPathFeatures features_;
    std::vector<DrawGroup> groups_;
    int32_t instance_count_ = 0;
    int32_t command_count_ = 0;
    bool has_pending_ = false;
    uint32_t last_first_index_ = UINT32_MAX;
    uint32_t last_index_count_ = UINT32_MAX;
    int32_t last_base_vertex_ = 0;
    int32_t last_instance_count_ = 1;
    DrawInstance* instances_ = nullptr;
    DrawElementsIndirectCommand* commands_ = nullptr;
    std::unique_ptr<DrawInstance[]> heap_instances_;
    std::unique_ptr<DrawElementsIndirectCommand[]> heap_commands_;
    void* fences_[kRingSlots] = {};
    // The indices in the batch so far, and the fence that ended the batch before it.
    int64_t batch_indices_ = 0;
    void* batch_fence_ = nullptr;
    int32_t ring_slot_ = 0;
    int32_t ring_base_ = 0;
    GlBuffer instance_buffer_;
    GlBuffer indirect_buffer_;
    bool created_ = false;
    int32_t capacity_ = kInitialCapacity;
    uint32_t buffer_generation_ = 0;
    // For each vertex array set up for instances, the generation of the buffer it points at.
    std::unordered_map<uint32_t, uint32_t> attribute_generation_;

    // During a flush: where the recorded list ended, and how much of the tail that replayed
    // callbacks wrote has been made visible to GL.
    bool flushing_ = false;
    bool pre_flushing_ = false;
    int32_t flush_instances_ = 0;
    int32_t flush_commands_ = 0;
    int32_t visible_instances_ = 0;
    int32_t visible_commands_ = 0;
};

// The one list every drawing path records into.
DrawCommandList& draw_list();

// Points attributes 3-9 of the vertex array being set up (bound) at the instance buffer (only
// on the instanced paths); the draw list points it again when that buffer is made anew.
void setup_instance_attributes(uint32_t vertex_array);

}  // namespace brennic
