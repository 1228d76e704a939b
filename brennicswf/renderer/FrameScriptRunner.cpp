// The frame-script runner: the small part of ActionScript 3 that timeline scripts use (stop,
// jumps, random frames, display switches, calls of bound functions), run against the movie clip
// whose frame holds the script.
//
// A run is bounded: it stops after AVM2Bytecode::kMaxInstructionsPerRun instructions or with a
// stack of kMaxStack values, and a branch to no instruction, a pop from an empty stack or a
// call with more arguments than the stack holds end it; each with a warning naming the clip.
// An instruction outside the supported set turns the script off with a warning naming its file,
// as every other fault of a run does: a mod's file must not end the game. A script that failed
// once does not run again.
#include <algorithm>
#include <cmath>
#include <string>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/AVM2Bytecode.h"
#include "brennicswf/tags/AbcFile.h"
#include "brennicswf/tags/DoABC.h"
#include "brennicswf/util/ScriptIntMath.h"
#include "brennicswf/util/SwfLog.h"
#include "util/core/Random.h"

namespace brennic::swf {

namespace {

// The value stack of one run: a few values inline, the heap beyond. Runs nest (a script's jump
// runs the target frame's scripts), so each run has its own.
class RunStack {
public:
    explicit RunStack(size_t reserve) {
        if (reserve > kInline) {
            heap_.resize(std::min<size_t>(reserve, AVM2Bytecode::kMaxStack));
            data_ = heap_.data();
            capacity_ = heap_.size();
        }
    }
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    // False when the stack would pass the run's limit. By value: the value may be the stack's
    // own top (dup), which growing would move.
    bool push(AVM2Value v) {
        if (size_ == capacity_ && !grow())
            return false;
        data_[size_++] = v;
        return true;
    }
    AVM2Value pop() { return data_[--size_]; }
    AVM2Value& top() { return data_[size_ - 1]; }

private:
    static constexpr size_t kInline = 16;
    bool grow() {
        if (capacity_ >= AVM2Bytecode::kMaxStack)
            return false;
        const size_t wanted = std::min<size_t>(std::max<size_t>(2, capacity_ + capacity_ / 2), AVM2Bytecode::kMaxStack);
        heap_.resize(wanted);
        if (data_ == inline_)
            std::copy(inline_, inline_ + size_, heap_.data());
        data_ = heap_.data();
        capacity_ = wanted;
        return true;
    }

    AVM2Value inline_[kInline];
    std::vector<AVM2Value> heap_;
    AVM2Value* data_ = inline_;
    size_t size_ = 0;
    size_t capacity_ = kInline;
};

class FrameScriptRun {
public:
    FrameScriptRun(const AVM2Bytecode& code, MovieClip* clip, DoABC* tag)
        : code_(code), clip_(clip), tag_(tag), stack_(code.context.stack.capacity()),
          self_(AVM2Value::from_pointer(AVM2Value::MovieClip, clip)) {}

    void execute();

private:
    enum class End { Return, Stop };

    // The builtin position of a called name, or -1.
    int builtin(uint32_t name) const {
        if (code_.context.names == nullptr || name == 0xFFFFFFFFu)
            return -1;
        for (uint32_t n = 0; n < kBuiltinNameCount; ++n)
            if (code_.context.names[n] == name)
                return static_cast<int>(n);
        return -1;
    }
    const std::string& text(uint32_t string_index) const {
        static const std::string none;
        const auto& strings = code_.context.abc->constant_pool.strings;
        return string_index < strings.size() ? strings[string_index].text : none;
    }
    // A broken script would fail the same way each time its frame is entered: it is reported
    // once and turned off.
    void stop(const std::string& why, const avm2_instruction& at) {
        log_warning("auto", "Frame script of clip " + clip_->describe() + " stopped at offset " +
                                std::to_string(at.offset) + ": " + why + "; the script is turned off");
        code_.refused = 1;
    }
    bool pop(AVM2Value& out, const avm2_instruction& at) {
        if (stack_.empty()) {
            stop("it pops an empty stack", at);
            return false;
        }
        out = stack_.pop();
        return true;
    }
    bool push(const AVM2Value& v, const avm2_instruction& at) {
        if (stack_.push(v))
            return true;
        stop("its stack passed " + std::to_string(AVM2Bytecode::kMaxStack) + " values", at);
        return false;
    }
    // Moves the call's arguments off the stack (the last pushed is the last argument) and pops
    // the receiver, which is not looked at: every call goes to the clip.
    bool take_arguments(const avm2_instruction& at) {
        if (uint64_t{at.operand2} + 1 > stack_.size()) {
            stop("it passes " + std::to_string(at.operand2) + " arguments with " + std::to_string(stack_.size()) +
                     " values on the stack",
                 at);
            return false;
        }
        args_.resize(at.operand2);
        for (size_t i = args_.size(); i-- > 0;)
            args_[i] = stack_.pop();
        stack_.pop();
        return true;
    }
    double draw_unit() { return random_unit(thread_visual_random); }
    // gotoAndStop and gotoAndPlay: a label by name (-1 when missing), else a 1-based frame.
    int32_t goto_target() const {
        if (args_.empty())
            return -1;
        const AVM2Value& arg = args_[0];
        if (arg.kind == AVM2Value::String)
            return clip_->labelFrame(text(arg.u));
        return script_math::wrap_sub(arg.to_int(), 1);
    }
    void call_property(const avm2_instruction& at);
    void call_void(const avm2_instruction& at);
    void refuse(const avm2_instruction& at);
    // The end of a run: the jump the script asked for, then the clip's deferred one.
    void finish();

    const AVM2Bytecode& code_;
    MovieClip* clip_;
    DoABC* tag_;
    RunStack stack_;
    std::vector<AVM2Value> args_;
    AVM2Value self_;
    int32_t pending_goto_ = -1;
    bool failed_ = false;
};

void FrameScriptRun::refuse(const avm2_instruction& at) {
    std::string message = "UNSUPPORTED INSTRUCTION: " + avm2_instruction_text(at);
    if (tag_ != nullptr && !tag_->file_name().empty())
        message = "in " + tag_->file_name() + ", " + message;
    stop(message, at);
    failed_ = true;
}

void FrameScriptRun::call_property(const avm2_instruction& at) {
    const int name = builtin(code_.called_name(at));
    if (!take_arguments(at)) {
        failed_ = true;
        return;
    }
    AVM2Value result;
    if (name == kName_random) {
        result = AVM2Value::from_number(draw_unit());
    } else if (name == kName_floor) {
        const double v = args_.empty() ? std::nan("") : args_[0].to_number();
        result = AVM2Value::from_int(script_math::truncate_to_int(std::floor(v)));
    }
    if (!push(result, at))
        failed_ = true;
}

void FrameScriptRun::call_void(const avm2_instruction& at) {
    const uint32_t called = code_.called_name(at);
    const int name = builtin(called);
    if (!take_arguments(at)) {
        failed_ = true;
        return;
    }
    const AVM2Value arg = args_.empty() ? AVM2Value::null() : args_[0];
    const int32_t frames = clip_->frameCount();
    switch (name) {
    case kName_stop:
        clip_->setPlaying(false);
        break;
    case kName_gotoAndStop:
        clip_->setPlaying(false);
        pending_goto_ = goto_target();
        break;
    case kName_gotoAndPlay:
        clip_->setPlaying(true);
        pending_goto_ = goto_target();
        break;
    case kName_setRandomFrame:
    case kName_SetRandomFrame:
        clip_->setPlaying(false);
        pending_goto_ = static_cast<int32_t>(draw_unit() * frames);
        break;
    case kName_setInvisible:
    case kName_SetInvisible:
        clip_->display_flags &= static_cast<uint8_t>(~kVisible);
        break;
    case kName_startAtRandomFrame:
    case kName_StartAtRandomFrame:
        if (clip_->frames_advanced <= 1 && frames > 0)
            pending_goto_ = random_index(frames, thread_visual_random);
        break;
    case kName_setCanIgnoreMasks:
    case kName_SetCanIgnoreMasks:
        if (arg.truthy())
            clip_->clip_flags |= kStencilSkip;
        else
            clip_->clip_flags &= static_cast<uint8_t>(~kStencilSkip);
        break;
    case kName_setUseDefaultShader:
    case kName_SetUseDefaultShader:
        clip_->material_override =
            material_hooks().default_material != nullptr ? material_hooks().default_material() : nullptr;
        break;
    case kName_setUseShader:
    case kName_SetUseShader:
        // Only a name can pick a material.
        if (arg.kind == AVM2Value::String && material_hooks().get_material != nullptr)
            clip_->material_override = material_hooks().get_material(text(arg.u));
        break;
    case kName_setAutoflip:
    case kName_SetAutoflip:
        clip_->render_flags |= kKeepMirroring;
        break;
    case kName_DisableInterpolation:
        clip_->clip_flags &= static_cast<uint8_t>(~kInterpolate);
        break;
    case kName_EnableInterpolation:
        clip_->clip_flags |= kInterpolate;
        break;
    case kName_DisableLoopInterpolation:
        clip_->clip_flags &= static_cast<uint8_t>(~kInterpolateLoop);
        break;
    case kName_EnableLoopInterpolation:
        clip_->clip_flags |= kInterpolateLoop;
        break;
    case kName_SetTimescale:
        clip_->timescale = static_cast<float>(arg.to_number());
        break;
    default: {
        const uint64_t generation = ComponentPool::generation(clip_).load(std::memory_order_acquire);
        clip_->callScriptFunction(text(called), args_, tag_, clip_);
        // A bound function may release the clip the script runs on.
        if (ComponentPool::generation(clip_).load(std::memory_order_acquire) != generation)
            failed_ = true;
        break;
    }
    }
}

void FrameScriptRun::execute() {
    const avm2_instruction* instructions = code_.instructions.data();
    const size_t count = code_.instructions.size();
    uint32_t budget = AVM2Bytecode::kMaxInstructionsPerRun;
    size_t pc = 0;
    AVM2Value a, b;
    const auto branch = [&](const avm2_instruction& at) {
        if (at.operand2 == AVM2Bytecode::kNoTarget) {
            stop("it branches to an offset where no instruction starts", at);
            return false;
        }
        pc = at.operand2;
        return true;
    };
    for (;;) {
        if (pc >= count) {
            if (count != 0)
                log_info("auto", "Frame script of clip " + clip_->describe() +
                                     " runs past its last instruction; it ends there");
            break;
        }
        if (budget-- == 0) {
            log_warning("auto", "Frame script of clip " + clip_->describe() + " stopped after " +
                                    std::to_string(AVM2Bytecode::kMaxInstructionsPerRun) +
                                    " instructions; the script is turned off");
            code_.refused = 1;
            return;
        }
        const avm2_instruction& ins = instructions[pc++];
        bool ok = true;
        switch (ins.opcode) {
        case 0x0C: // ifnlt
        case 0x18: // ifge
        case 0x0D: // ifnle
        case 0x17: // ifgt
        case 0x0E: // ifngt
        case 0x16: // ifle
        case 0x0F: // ifnge
        case 0x15: // iflt
        case 0x13: { // ifeq
            ok = pop(b, ins) && pop(a, ins);
            if (!ok)
                break;
            bool taken = false;
            switch (ins.opcode) {
            case 0x0C: case 0x18: taken = !AVM2Value::less(a, b); break;
            case 0x0D: case 0x17: taken = AVM2Value::greater(a, b); break;
            case 0x0E: case 0x16: taken = !AVM2Value::greater(a, b); break;
            case 0x0F: case 0x15: taken = AVM2Value::less(a, b); break;
            default: taken = AVM2Value::equals(a, b); break;
            }
            if (taken)
                ok = branch(ins);
            break;
        }
        case 0x10: // jump
            ok = branch(ins);
            break;
        case 0x11: // iftrue
        case 0x12: { // iffalse
            ok = pop(a, ins);
            if (!ok)
                break;
            const bool numeric = a.kind >= AVM2Value::Bool && a.kind <= AVM2Value::Number;
            const bool truth = numeric && a.truthy();
            if (truth == (ins.opcode == 0x11))
                ok = branch(ins);
            break;
        }
        case 0x20: ok = push(AVM2Value::null(), ins); break;
        case 0x21: ok = push(AVM2Value::undefined(), ins); break;
        case 0x24: // pushbyte
        case 0x25: // pushshort
            ok = push(AVM2Value::from_int(static_cast<int32_t>(ins.operand1)), ins);
            break;
        case 0x26: ok = push(AVM2Value::from_bool(true), ins); break;
        case 0x27: ok = push(AVM2Value::from_bool(false), ins); break;
        case 0x28: ok = push(AVM2Value::from_number(std::nan("")), ins); break;
        case 0x2A: // dup
            if (stack_.empty()) {
                stop("it duplicates an empty stack", ins);
                ok = false;
            } else {
                ok = push(stack_.top(), ins);
            }
            break;
        case 0x2C: ok = push(AVM2Value::from_string(ins.operand1), ins); break;
        // The decoder checked the pool operands, so they index their pools directly.
        case 0x2D: ok = push(AVM2Value::from_int(code_.context.abc->constant_pool.ints[ins.operand1]), ins); break;
        case 0x2E: ok = push(AVM2Value::from_uint(code_.context.abc->constant_pool.uints[ins.operand1]), ins); break;
        case 0x2F:
            ok = push(AVM2Value::from_number(code_.context.abc->constant_pool.doubles[ins.operand1]), ins);
            break;
        case 0x30: // pushscope
            break;
        case 0x46: // callproperty
            call_property(ins);
            ok = !failed_;
            break;
        case 0x47: // returnvoid
            finish();
            return;
        case 0x49: // constructsuper
            ok = pop(a, ins);
            break;
        case 0x4F: // callpropvoid
            call_void(ins);
            ok = !failed_;
            break;
        case 0x5D: // findpropstrict
        case 0xD0: // getlocal_0
            ok = push(self_, ins);
            break;
        case 0x60: // getlex
            ok = push(AVM2Value::null(), ins);
            break;
        case 0x76: // convert_b
            if (stack_.empty()) {
                stop("it converts an empty stack", ins);
                ok = false;
            } else {
                stack_.top() = AVM2Value::from_bool(stack_.top().truthy());
            }
            break;
        case 0xA0: // add
        case 0xC5: // add_i
            ok = pop(b, ins) && pop(a, ins);
            if (ok) {
                // The common case of a counting loop, without the promotion rules.
                if (a.kind == AVM2Value::Int && b.kind == AVM2Value::Int)
                    stack_.push(AVM2Value::from_int(script_math::wrap_add(a.i, b.i)));
                else
                    stack_.push(AVM2Value::add(a, b));
            }
            break;
        case 0xA1: // subtract
        case 0xC6: // subtract_i
            ok = pop(b, ins) && pop(a, ins);
            if (ok)
                stack_.push(AVM2Value::subtract(a, b));
            break;
        case 0xA2: // multiply
        case 0xC7: // multiply_i
            ok = pop(b, ins) && pop(a, ins);
            if (ok)
                stack_.push(AVM2Value::multiply(a, b));
            break;
        case 0xA3: // divide
            ok = pop(b, ins) && pop(a, ins);
            if (ok)
                stack_.push(AVM2Value::divide(a, b));
            break;
        case 0xA4: // modulo
            ok = pop(b, ins) && pop(a, ins);
            if (ok)
                stack_.push(AVM2Value::modulo(a, b));
            break;
        default:
            refuse(ins);
            return;
        }
        if (!ok)
            return;
    }
    finish();
}

void FrameScriptRun::finish() {
    if (pending_goto_ != -1) {
        const uint64_t generation = ComponentPool::generation(clip_).load(std::memory_order_acquire);
        clip_->scriptGoto(pending_goto_);
        if (ComponentPool::generation(clip_).load(std::memory_order_acquire) != generation)
            return;
    }
    if (clip_->pending_frame != -1) {
        const int32_t frame = clip_->pending_frame;
        clip_->pending_frame = -1;
        clip_->scriptGoto(frame);
    }
}

} // namespace

void AVM2Bytecode::RunObjectScript(MovieClip* clip, DoABC* tag) const {
    if (clip == nullptr || refused != 0 || context.abc == nullptr)
        return;
    FrameScriptRun(*this, clip, tag).execute();
}

} // namespace brennic::swf
