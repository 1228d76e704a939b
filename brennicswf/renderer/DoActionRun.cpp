// The action-record interpreter: a stack of Params, a handful of built-in function and method
// names, and frame jumps collected during the run and applied after it, against the display
// objects the script reaches (values of pointer type always hold display objects).
#include <utility>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/tags/DoAction.h"
#include "brennicswf/util/ScriptBindings.h"
#include "brennicswf/util/SwfLog.h"
#include "util/core/Random.h"

namespace brennic::swf {

namespace {

// The clip is held by handle, not by pointer, because jumps wait until the records are done and an
// earlier jump may release a clip that a later entry names.
struct PendingGoto {
    DisplayObjectHandle clip;
    int32_t frame;
};

// Gives null for a value of another type; the helpers below accept null, so a script that names a
// wrong target changes nothing there.
DisplayObject* as_display_object(const Param& p) {
    return p.effective_type() == Param::Pointer ? static_cast<DisplayObject*>(p.to_pointer()) : nullptr;
}

MovieClip* as_clip(DisplayObject* o) { return o != nullptr && o->kind() == 2 ? static_cast<MovieClip*>(o) : nullptr; }

// Kind 2, the movie clip, counts as a container too, while as_clip takes kind 2 alone. The kind
// must be tested before the cast, since static_cast checks nothing at run time.
DisplayObjectContainer* as_container(DisplayObject* o) {
    return o != nullptr && (o->kind() == 1 || o->kind() == 2) ? static_cast<DisplayObjectContainer*>(o) : nullptr;
}

// The state of one pass over a tag's records. The value stack and the constant pool live in the
// tag; the jumps and the string flag last only as long as the run.
class Run {
public:
    Run(DoAction& tag, MovieClip* clip) : tag_(tag), clip_(clip), self_(clip) {}

    // Runs the records first and the collected jumps second. Stopping at a limit still applies the
    // jumps gathered so far, but losing the clip returns at once and abandons them. Two jumps of
    // one clip both run, in the order they were recorded.
    void execute() {
        const auto& records = tag_.records;
        uint32_t steps = 0;
        for (size_t i = 0; i < records.size();) {
            // A bound function may release the clip the records run on.
            if (clip_ != nullptr && !self_.valid())
                return;
            // Counts records run, not distinct ones, so a backward branch that never ends is
            // stopped too. Exactly kMaxSteps records run before this breaks.
            if (++steps > DoAction::kMaxSteps) {
                log_info("auto", "DoAction: run stopped after " + std::to_string(DoAction::kMaxSteps) + " actions");
                break;
            }
            const ActionRecord& r = records[i];
            // Falls through to the following record unless step overwrites it with a branch
            // target.
            size_t next = i + 1;
            step(r, next);
            // Tested once the record is complete, so a step may push past a limit before the run
            // ends here.
            if (tag_.stack.size() > DoAction::kMaxStack || long_string_) {
                log_info("auto", std::string("DoAction: run stopped: ") +
                                     (long_string_ ? "a string passed 1 MiB" : "the stack passed 65536 values"));
                break;
            }
            i = next;
        }
        // A jump runs the target frame's scripts, which may release a clip jumped later.
        for (const PendingGoto& g : gotos_)
            if (MovieClip* clip = as_clip(g.clip.get()); clip != nullptr && g.frame != -1)
                clip->scriptGoto(g.frame);
    }

private:
    Param pop() { return tag_.pop(); }
    // An oversized string is still pushed; it only sets the flag that execute reads after the
    // step. Once set, the flag stays set even if the string is popped.
    void push(Param p) {
        if (const std::string* text = std::get_if<std::string>(&p.value))
            long_string_ = long_string_ || text->size() > DoAction::kMaxStringBytes;
        tag_.stack.push_back(std::move(p));
    }
    void push_bool(bool b) { push(Param::from_bool(b)); }

    // The playing bit lives in every display object's clip flags.
    static void set_playing(DisplayObject* o, bool playing) {
        if (o == nullptr)
            return;
        if (playing)
            o->clip_flags |= kPlaying;
        else
            o->clip_flags &= static_cast<uint8_t>(~kPlaying);
    }
    // A null object or one that is no container yields an empty Param, so the caller always has a
    // value to push.
    static Param get_variable(DisplayObject* o, const std::string& name) {
        DisplayObjectContainer* c = as_container(o);
        return c != nullptr ? c->GetVariable(name) : Param();
    }
    static void set_variable(DisplayObject* o, const std::string& name, const Param& value) {
        if (DisplayObjectContainer* c = as_container(o))
            c->SetVariable(name, value);
    }
    // Bindings from the object (or, for a leaf, its parent) upward, then the global ones.
    static void call_upward(DisplayObject* o, const std::string& name, std::vector<Param>& args) {
        if (o == nullptr)
            return;
        DisplayObjectContainer* c = as_container(o);
        callScriptFunctionUpward(c != nullptr ? c : o->parent, name, args, nullptr);
    }
    // Only movie clips have frames to jump to, so other objects are ignored. A frame of -1 is
    // still recorded, takes up a slot, and is skipped when the jumps are applied.
    void add_goto(DisplayObject* o, int32_t frame) {
        if (as_clip(o) == nullptr)
            return;
        // The limit is shared by all clips of the run. A playing bit changed by the same action
        // keeps its change even when the jump is dropped.
        if (gotos_.size() >= DoAction::kMaxPendingGotos) {
            log_info("auto", "DoAction: more than 32 frame jumps in one run; the rest are dropped");
            return;
        }
        gotos_.push_back({DisplayObjectHandle(o), frame});
    }
    // A random frame is presentation: it comes from the visual stream, so a battle drawn on
    // screen and the same battle run headless draw the same rules numbers.
    static int32_t random_frame(DisplayObject* o) {
        const MovieClip* clip = as_clip(o);
        const int32_t count = clip != nullptr ? clip->frameCount() : 0;
        return count > 0 ? random_index(count, thread_visual_random) : 0;
    }
    // A string argument names a label (-1 when missing); anything else is a frame index.
    static int32_t frame_of(DisplayObject* o, const Param& arg) {
        if (arg.effective_type() == Param::String) {
            const MovieClip* clip = as_clip(o);
            return clip != nullptr ? clip->labelFrame(arg.to_string()) : -1;
        }
        return arg.to_int();
    }
    // The argument count comes from the script; no more than the stack holds are taken.
    std::vector<Param> pop_arguments() {
        const int32_t count = pop().to_int();
        std::vector<Param> args;
        for (int32_t k = 0; k < count && !tag_.stack.empty(); ++k)
            args.push_back(pop());
        return args;
    }
    // Pops a variable name, not an object: the name is looked up on the running clip. Callers must
    // already have popped everything that lies above it.
    DisplayObject* property_target() {
        return as_display_object(get_variable(clip_, pop().to_string()));
    }

    // Expects the name on top, then the argument count, then the arguments.
    void call_function() {
        const std::string name = pop().to_string();
        std::vector<Param> args = pop_arguments();
        // Each call leaves one empty value as its result, pushed before any function runs, so
        // scripts that pop the result stay balanced.
        push(Param());
        if (name == "setInvisible" || name == "SetInvisible") {
            if (clip_ != nullptr)
                clip_->display_flags &= static_cast<uint8_t>(~kVisible);
        } else if (name == "setRandomFrame" || name == "SetRandomFrame") {
            set_playing(clip_, false);
            add_goto(clip_, random_frame(clip_));
        } else if (name == "startAtRandomFrame" || name == "StartAtRandomFrame") {
            // Takes effect only at the start of the clip's life; after more than one advanced
            // frame the call does nothing.
            if (clip_ != nullptr && clip_->frames_advanced <= 1)
                add_goto(clip_, random_frame(clip_));
        } else {
            call_upward(clip_, name, args);
        }
    }

    // Like call_function, but the receiver lies between the name and the argument count.
    void call_method() {
        const std::string name = pop().to_string();
        DisplayObject* object = as_display_object(pop());
        std::vector<Param> args = pop_arguments();
        push(Param());
        log_info("auto", "Trying to call member function " + name);
        // Returning only now keeps the stack balanced: the arguments are already gone and the
        // empty result is in place.
        if (object == nullptr)
            return;
        const Param first = args.empty() ? Param() : args.front();
        if (name == "stop") {
            set_playing(object, false);
        } else if (name == "play") {
            set_playing(object, true);
        } else if (name == "gotoAndStop") {
            // The playing bit changes at once, while the jump waits for the end of the run.
            set_playing(object, false);
            add_goto(object, frame_of(object, first));
        } else if (name == "gotoAndPlay") {
            set_playing(object, true);
            add_goto(object, frame_of(object, first));
        } else {
            call_upward(object, name, args);
        }
    }

    // Runs one record. It writes to next only for a branch that is taken.
    void step(const ActionRecord& r, size_t& next) {
        switch (r.code) {
        case 0x00: break;
        case 0x06: set_playing(clip_, true); break;
        case 0x07: set_playing(clip_, false); break;
        case 0x0B: case 0x0C: case 0x0D: case 0x3F: case 0x47: {
            // The right operand was pushed last and comes off first: 10 then 3 gives a = 3 and b =
            // 10, hence subtract(10, 3). The comparisons below follow the same order.
            Param a = pop(), b = pop();
            switch (r.code) {
            case 0x0B: push(Param::subtract(b, a)); break;
            case 0x0C: push(Param::multiply(b, a)); break;
            case 0x0D: push(Param::divide(b, a)); break;
            case 0x3F: push(Param::mod(b, a)); break;
            default: push(Param::add(b, a)); break;
            }
            break;
        }
        case 0x0E: case 0x49: {
            Param a = pop(), b = pop();
            push_bool(Param::equals(b, a));
            break;
        }
        case 0x10: case 0x11: {
            // Both operands are popped before the logic is applied; popping inside && or || could
            // skip the second and leave it on the stack.
            const bool a = pop().to_bool(), b = pop().to_bool();
            push_bool(r.code == 0x10 ? (a && b) : (a || b));
            break;
        }
        case 0x12: push_bool(!pop().to_bool()); break;
        case 0x17: pop(); break;
        case 0x1C: push(get_variable(clip_, pop().to_string())); break;
        case 0x1D: case 0x3C: {
            Param value = pop();
            set_variable(clip_, pop().to_string(), value);
            break;
        }
        case 0x22: {
            const int32_t index = pop().to_int();
            DisplayObject* object = property_target();
            const char* property = DoAction::property_name(index);
            // An index without a property name still pushes an empty value, so the record has the
            // same stack effect either way.
            push(property != nullptr ? get_variable(object, property) : Param());
            break;
        }
        case 0x23: {
            // The value is on top, then the property index, then the target's name. All three are
            // popped even when the index names no property.
            Param value = pop();
            const int32_t index = pop().to_int();
            DisplayObject* object = property_target();
            if (const char* property = DoAction::property_name(index))
                set_variable(object, property, value);
            break;
        }
        case 0x26: log_info("Trace", pop().to_string()); break;
        case 0x3D: call_function(); break;
        case 0x48: case 0x67: {
            Param a = pop(), b = pop();
            push_bool(r.code == 0x48 ? Param::less(b, a) : Param::greater(b, a));
            break;
        }
        case 0x4C: push(tag_.stack.empty() ? Param() : tag_.stack.back()); break;
        case 0x4D: {
            // With b below a, pushing a first leaves b on top.
            Param a = pop(), b = pop();
            push(std::move(a));
            push(std::move(b));
            break;
        }
        case 0x4E: {
            const std::string name = pop().to_string();
            push(get_variable(as_display_object(pop()), name));
            break;
        }
        case 0x4F: {
            Param value = pop();
            const std::string name = pop().to_string();
            set_variable(as_display_object(pop()), name, value);
            break;
        }
        case 0x50: case 0x51: {
            Param a = pop(), one = Param::from_int(r.code == 0x50 ? 1 : -1);
            push(Param::add(a, one));
            break;
        }
        case 0x52: call_method(); break;
        case 0x81:
            // The frame comes from the record itself, so the stack is untouched.
            set_playing(clip_, false);
            add_goto(clip_, r.argument);
            break;
        // Points into the record without copying, so the tag's records must stay in place while
        // the pool is in use.
        case 0x88: tag_.constant_pool = &r.strings; break;
        case 0x96: push(r.value); break;
        // The argument is an index into records, not a byte offset. One past the end, or a
        // negative one that the cast turns into a huge value, ends the loop, and the jumps are
        // then applied as usual.
        case 0x99: next = static_cast<size_t>(r.argument); break;
        case 0x9D:
            // The condition is popped whether or not the branch is taken.
            if (pop().to_bool())
                next = static_cast<size_t>(r.argument);
            break;
        // An unknown code is logged and skipped, and the run goes on with the stack as it was.
        default: log_info("auto", "UNKNOWN ACTION: " + hex_code(r.code)); break;
        }
    }

    DoAction& tag_;
    MovieClip* clip_;
    DisplayObjectHandle self_;
    std::vector<PendingGoto> gotos_;
    bool long_string_ = false;
};

} // namespace

void DoAction::simpleParse(MovieClip* clip) {
    // The stack and pool belong to the tag and outlast a run, so values left by the previous run
    // would otherwise feed this one's pops.
    stack.clear();
    constant_pool = nullptr;
    Run(*this, clip).execute();
}

} // namespace brennic::swf
