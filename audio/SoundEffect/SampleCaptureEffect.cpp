// The capture effect on FAudio's effect base. Process runs on the mixing thread and only
// copies into the ring made at lock time; the main thread reads it through the engine's
// effect-parameter call, which never runs during Process of the same effect.
#include "audio/SoundEffect/SampleCaptureEffect.h"

#include <FAPOBase.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "audio/SoundEffect/AudioEngine.h"

namespace brennic {
namespace {

// Records the sound that passes through a bus into a ring of frames and hands the newest ones back
// in time order. Locking allocates the rings, each process call copies its input in, and unlocking
// frees them, so the mixing thread never allocates here. install_sample_capture puts an effect and
// its read buffer on a bus; read_captured_samples then asks the back end for the effect's
// parameters, which makes capture_get_parameters fill that buffer. The record passed along carries
// the buffer's address in, not samples out.
constexpr uint32_t kInvalidArg = 0x80070057;

// Three of these lie back to back as the effect base's parameter blocks. write_frame counts
// frames, not floats, and runs from 0 up to and including the capacity; the full value means the
// next write wraps to the start.
struct CaptureBlock {
    float* ring;
    uint32_t write_frame;
    uint32_t padding;
};
static_assert(sizeof(CaptureBlock) == 16);

// base has to stay the first member: the callbacks get a pointer to the FAPO at its start and cast
// it to the whole effect.
struct CaptureEffect {
    FAPOBase base;
    uint32_t capacity;
    uint16_t channels;
    // The block Process last wrote; nothing sets parameters, so it is always the same one.
    CaptureBlock* last_block;
};

// The effect, its blocks and its rings all use this one family, so what one callback allocates
// another may free.
void* FAUDIOCALL sdl_malloc(size_t n) { return SDL_malloc(n); }
void FAUDIOCALL sdl_free(void* p) { SDL_free(p); }
void* FAUDIOCALL sdl_realloc(void* p, size_t n) { return SDL_realloc(p, n); }

// capture_lock checks its formats and counts against these fields; the four ones at the end allow
// exactly one input and one output buffer.
const FAPORegistrationProperties kCaptureProperties = {
    {0x7175696c, 0x6361, 0x7074, {'s', 'a', 'm', 'p', 'l', 'e', 's', '!'}},
    {'c', 'a', 'p', 't', 'u', 'r', 'e', 0},
    {0},
    0,
    0,
    0x3F,
    1,
    1,
    1,
    1};

CaptureBlock* block_at(CaptureEffect* self, int i) {
    return reinterpret_cast<CaptureBlock*>(self->base.m_pParameterBlocks) + i;
}

uint32_t FAPOCALL capture_lock(void* fapo, uint32_t input_count, const FAPOLockForProcessBufferParameters* inputs,
                               uint32_t output_count, const FAPOLockForProcessBufferParameters* outputs) {
    auto* self = static_cast<CaptureEffect*>(fapo);
    const FAPORegistrationProperties& r = *self->base.m_pRegistrationProperties;
    // The counts are checked first because the lines below read element 0 of both arrays.
    if (input_count < r.MinInputBufferCount || input_count > r.MaxInputBufferCount ||
        output_count < r.MinOutputBufferCount || output_count > r.MaxOutputBufferCount)
        return kInvalidArg;
    const FAudioWaveFormatEx* in = inputs[0].pFormat;
    const FAudioWaveFormatEx* out = outputs[0].pFormat;
    if (!in || !out)
        return kInvalidArg;
    if ((r.Flags & FAPO_FLAG_CHANNELS_MUST_MATCH) && in->nChannels != out->nChannels)
        return kInvalidArg;
    if ((r.Flags & FAPO_FLAG_FRAMERATE_MUST_MATCH) && in->nSamplesPerSec != out->nSamplesPerSec)
        return kInvalidArg;
    if ((r.Flags & FAPO_FLAG_BITSPERSAMPLE_MUST_MATCH) && in->wBitsPerSample != out->wBitsPerSample)
        return kInvalidArg;
    if ((r.Flags & FAPO_FLAG_BUFFERCOUNT_MUST_MATCH) && input_count != output_count)
        return kInvalidArg;
    self->channels = in->nChannels;
    const size_t floats = static_cast<size_t>(self->channels) * self->capacity;
    // One allocation holds all three rings. For stereo and 1024 frames a ring is 2048 floats, so
    // they start at floats 0, 2048 and 4096.
    auto* ring = static_cast<float*>(self->base.pMalloc(floats * 3 * sizeof(float)));
    if (!ring)
        return kInvalidArg;
    // Frames not written yet then read back as silence.
    std::memset(ring, 0, floats * 3 * sizeof(float));
    for (int i = 0; i < 3; ++i) {
        block_at(self, i)->ring = ring + floats * static_cast<size_t>(i);
        block_at(self, i)->write_frame = 0;
    }
    self->last_block = block_at(self, 0);
    self->base.m_fIsLocked = 1;
    return 0;
}

void FAPOCALL capture_unlock(void* fapo) {
    auto* self = static_cast<CaptureEffect*>(fapo);
    // The first block's ring is the start of the shared allocation, so freeing it frees all three.
    // Clearing the pointers sends later reads to the silent branch and makes a second unlock
    // harmless.
    if (block_at(self, 0)->ring)
        self->base.pFree(block_at(self, 0)->ring);
    for (int i = 0; i < 3; ++i) block_at(self, i)->ring = nullptr;
    self->base.m_fIsLocked = 0;
}

// Only reads the input buffer and leaves the output parameters alone, so the audio goes on
// unchanged.
void FAPOCALL capture_process(void* fapo, uint32_t, const FAPOProcessBufferParameters* inputs, uint32_t,
                              FAPOProcessBufferParameters*, int32_t) {
    auto* self = static_cast<CaptureEffect*>(fapo);
    auto* block = reinterpret_cast<CaptureBlock*>(FAPOBase_BeginProcess(&self->base));
    const uint32_t ch = self->channels;
    const auto* src = static_cast<const float*>(inputs[0].pBuffer);
    uint32_t n = inputs[0].ValidFrameCount;
    if (block && block->ring && src) {
        // A buffer longer than the ring keeps its newest part: of 1500 frames the first 476 are
        // skipped.
        if (n > self->capacity) {
            src += static_cast<size_t>(n - self->capacity) * ch;
            n = self->capacity;
        }
        // The part that fits before the ring's end. At frame 900 with 480 new frames, 124 go to
        // the end and 356 to the start, leaving write_frame at 356. The inner min keeps the
        // unsigned subtraction from wrapping.
        const uint32_t first = std::min(n, self->capacity - std::min(block->write_frame, self->capacity));
        if (first > 0) {
            std::memcpy(block->ring + static_cast<size_t>(block->write_frame) * ch, src,
                        static_cast<size_t>(first) * ch * sizeof(float));
            block->write_frame += first;
        }
        const uint32_t rest = n - first;
        if (rest > 0) {
            std::memcpy(block->ring, src + static_cast<size_t>(first) * ch, static_cast<size_t>(rest) * ch * sizeof(float));
            block->write_frame = rest;
        }
        self->last_block = block;
    }
    // Runs even when nothing was copied, to pair with the begin call above.
    FAPOBase_EndProcess(&self->base);
}

void FAPOCALL capture_get_parameters(void* fapo, void* params, uint32_t) {
    auto* self = static_cast<CaptureEffect*>(fapo);
    auto* record = static_cast<uint8_t*>(params);
    float* dest = nullptr;
    // The record is plain bytes, so the pointer is copied out rather than read through a cast. The
    // buffer it names must hold 1024 stereo frames.
    std::memcpy(&dest, record, sizeof(dest));
    const CaptureBlock* block = self->last_block;
    const size_t ch = self->channels;
    if (dest && block && block->ring && ch == 2) {
        const uint32_t w = std::min(block->write_frame, self->capacity);
        // The oldest frame sits at the write position. At 356, frames 356 to 1023 come first and 0
        // to 355 follow; at 1024 the first copy is empty and the second takes the whole ring.
        std::memcpy(dest, block->ring + w * ch, (self->capacity - w) * ch * sizeof(float));
        std::memcpy(dest + (self->capacity - w) * ch, block->ring, w * ch * sizeof(float));
    } else if (dest) {
        // Not locked (no ring, nothing heard), or a bus that is not stereo: the caller's
        // buffer holds stereo frames only.
        std::memset(dest, 0, static_cast<size_t>(self->capacity) * 2 * sizeof(float));
    }
    const uint32_t zero = 0;
    std::memcpy(record + 8, &zero, sizeof(zero));
}

void FAPOCALL capture_destroy(void* fapo) {
    auto* self = static_cast<CaptureEffect*>(fapo);
    FAudioFreeFunc release = self->base.pFree;
    // The blocks go first, since their address is kept in the effect. The rings are not touched
    // here; capture_unlock gives them back.
    release(self->base.m_pParameterBlocks);
    release(self);
}

}  // namespace

FAPO* create_sample_capture_effect() {
    auto* self = static_cast<CaptureEffect*>(sdl_malloc(sizeof(CaptureEffect)));
    auto* blocks = static_cast<uint8_t*>(sdl_malloc(3 * sizeof(CaptureBlock)));
    // Either allocation may have failed alone, so both are freed; freeing null does nothing.
    if (!self || !blocks) {
        sdl_free(self);
        sdl_free(blocks);
        return nullptr;
    }
    std::memset(self, 0, sizeof(CaptureEffect));
    std::memset(blocks, 0, 3 * sizeof(CaptureBlock));
    CreateFAPOBaseWithCustomAllocatorEXT(&self->base, &kCaptureProperties, blocks, sizeof(CaptureBlock), 1,
                                         &sdl_malloc, &sdl_free, &sdl_realloc);
    self->capacity = kCaptureFrames;
    // Set after the base is created, because creating it fills in callbacks of its own.
    self->base.base.LockForProcess = &capture_lock;
    self->base.base.UnlockForProcess = &capture_unlock;
    self->base.base.Process = &capture_process;
    self->base.base.GetParameters = &capture_get_parameters;
    self->base.Destructor = &capture_destroy;
    return &self->base.base;
}

bool install_sample_capture(AudioBus* bus) {
    if (!bus || bus->custom)
        return false;
    bus->custom = create_sample_capture_effect();
    if (!bus->custom)
        return false;
    // The record keeps this buffer's address, so the vector must not grow or be reassigned while
    // the effect is installed.
    bus->capture_buffer.assign(static_cast<size_t>(kCaptureFrames) * 2, 0.0f);
    bus->capture_frames = static_cast<int32_t>(kCaptureFrames);
    float* buffer = bus->capture_buffer.data();
    bus->custom_params.fill(0);
    std::memcpy(bus->custom_params.data(), &buffer, sizeof(buffer));
    // Comes last, when the effect, its buffer and its record are all in place.
    bus->RebuildEffectChain();
    return true;
}

std::vector<float> read_captured_samples(AudioBus* bus) {
    if (!bus || !bus->custom || bus->custom_index < 0)
        return {};
    // The samples land in capture_buffer through the pointer in the record. The caller gets a
    // copy, which the next read does not overwrite.
    bus->engine->backend()->get_effect_parameters(bus->voice, static_cast<uint32_t>(bus->custom_index),
                                                  bus->custom_params.data(), 16);
    const int32_t n = std::min<int32_t>(bus->capture_frames, static_cast<int32_t>(kCaptureFrames));
    const size_t from = static_cast<size_t>(bus->capture_frames - n) * 2;
    return std::vector<float>(bus->capture_buffer.begin() + static_cast<std::ptrdiff_t>(from),
                              bus->capture_buffer.begin() + static_cast<std::ptrdiff_t>(from + static_cast<size_t>(n) * 2));
}

}  // namespace brennic
