// Decoding action records. Every read stays inside the action's own payload, and payloads stay
// inside the tag body, so a damaged tag is refused instead of read into its neighbour.
#include "brennicswf/tags/DoAction.h"

#include <cstring>

#include "brennicswf/util/SwfLog.h"

namespace brennic::swf {

// Flattens a tag's action bytes into a list of records that can be run by index. Each pushed value
// becomes a record of its own, so jump distances in bytes are translated into record positions
// while decoding. Constants stay as indices after decoding; pop() looks them up in the constant
// pool current at that moment. A property's position in this table is its number, and
// property_name() repeats the size 22 as its bound.
const char* const kActionPropertyNames[22] = {
    "_x", "_y", "_xscale", "_yscale", "_currentframe", "_totalframes", "_alpha", "_visible",
    "_width", "_height", "_rotation", "_target", "_framesloaded", "_name", "_droptarget", "_url",
    "_highquality", "_focusrect", "_soundbuftime", "_quality", "_xmouse", "_ymouse",
};

namespace {

constexpr uint8_t kEnd = 0x00, kGotoFrame = 0x81, kConstantPool = 0x88, kPush = 0x96, kJump = 0x99, kIf = 0x9D;

Param read_push_value(BitStream& in, uint8_t type) {
    switch (type) {
    case 0: return Param(in.read_string());
    case 1: {
        const uint32_t bits = in.read_u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return Param::from_float(f);
    }
    case 2: case 3: return Param::empty_of_type(type);
    // The register number is consumed so that the next value starts at the right byte, but it is
    // not kept in the result.
    case 4: in.read_u8(); return Param::empty_of_type(type);
    case 5: return Param::from_bool(in.read_u8() != 0);
    case 6: {
        // The high word comes first, each word little-endian.
        const uint64_t hi = in.read_u32();
        const uint64_t lo = in.read_u32();
        const uint64_t bits = hi << 32 | lo;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return Param::from_double(d);
    }
    case 7: return Param::from_int(in.read_s32());
    case 8: case 9: {
        // Only the pool index is stored, from one byte for type 8 and two for type 9. Setting aux
        // to 1 tells pop() that the number still has to be replaced by its constant.
        Param p = Param::from_int(type == 8 ? in.read_u8() : in.read_u16());
        p.type = type;
        p.aux = 1;
        return p;
    }
    default:
        throw ReadError("push value of unknown type " + std::to_string(type) + " at byte " +
                        std::to_string(in.position - 1));
    }
}

} // namespace

// Writes no leading zero: 0x96 gives "96" and 0x07 gives "7".
std::string hex_code(uint8_t code) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    if (code >= 16)
        out += digits[code >> 4];
    out += digits[code & 15];
    return out;
}

DoAction::DoAction() = default;
DoAction::~DoAction() = default;

const char* DoAction::property_name(int32_t index) {
    return index >= 0 && index < 22 ? kActionPropertyNames[index] : nullptr;
}

void DoAction::decode() { decode_actions(reader); }

void DoAction::decode_actions(BitStream& in) {
    records.clear();
    in.align();
    const int32_t start = in.position;
    struct Pending {
        size_t record;
        int64_t target;
    };
    std::vector<Pending> unresolved;
    for (;;) {
        in.align();
        if (in.remaining() == 0)
            throw ReadError("the action list ends without an End action (byte " + std::to_string(in.position) + ")");
        ActionRecord rec;
        // Offsets count from the first action, not from the start of the stream, and jump targets
        // below use the same base.
        rec.offset = in.position - start;
        rec.code = in.read_u8();
        // Kept apart because rec may be moved into the list before the End test at the bottom of
        // the loop.
        const uint8_t action_code = rec.code;
        int64_t target = -1;
        bool forward = false;
        // Codes from 0x80 up carry a 16-bit length and a payload; lower codes are a single byte.
        if (rec.code >= 0x80) {
            const uint16_t payload_length = in.read_u16();
            const uint32_t payload = static_cast<uint32_t>(in.position);
            if (payload_length > in.remaining())
                throw ReadError("action " + hex_code(rec.code) + " at byte " + std::to_string(payload - 3) +
                                " has " + std::to_string(payload_length) +
                                " payload bytes but only " + std::to_string(in.remaining()) + " remain");
            BitStream body = in; // the payload alone
            // size is an end position, not a length. Cutting it here makes a read beyond the
            // payload fail even though the tag has more bytes.
            body.size = payload + payload_length;
            switch (rec.code) {
            case kConstantPool: {
                const uint16_t count = body.read_u16();
                // Each string takes one byte at least, so the payload bounds the reservation.
                rec.strings.reserve(std::min<uint32_t>(count, body.remaining()));
                for (uint16_t i = 0; i < count; ++i)
                    rec.strings.push_back(body.read_string());
                break;
            }
            case kGotoFrame:
                rec.argument = body.read_u16();
                break;
            case kJump: case kIf: {
                const int16_t delta = body.read_s16();
                // The distance counts from the end of the jump's two-byte payload. For a jump at
                // offset 10 the payload starts at 13, so a delta of 5 leads to 20 and a delta of
                // -15 to 0.
                target = static_cast<int64_t>(payload) - start + 2 + delta;
                if (delta < 0) {
                    // The first record at or after the target; none means the target lies inside
                    // this very action, which is read as a jump to the next record.
                    rec.argument = static_cast<int32_t>(records.size()) + 1;
                    for (size_t r = 0; r < records.size(); ++r)
                        if (records[r].offset >= target) {
                            rec.argument = static_cast<int32_t>(r);
                            break;
                        }
                } else {
                    // A forward target is not decoded yet; the byte offset is only a placeholder
                    // until the loop below replaces it with a record index.
                    rec.argument = static_cast<int32_t>(std::min<int64_t>(target, INT32_MAX));
                    forward = true;
                }
                break;
            }
            case kPush:
                // A push with three values adds three records and none for itself, which is why
                // record numbers and action numbers differ.
                while (body.remaining() > 0) {
                    ActionRecord value;
                    value.code = kPush;
                    value.offset = rec.offset;
                    value.value_type = body.read_u8();
                    value.value = read_push_value(body, value.value_type);
                    records.push_back(std::move(value));
                }
                break;
            default:
                break;
            }
            in.seek(payload + payload_length);
        }
        if (rec.code != kPush) {
            // Must run before the push_back: records.size() is still the index this jump is about
            // to get.
            if (forward)
                unresolved.push_back({records.size(), target});
            records.push_back(std::move(rec));
        }
        const int64_t here = in.position - start;
        for (size_t u = 0; u < unresolved.size();) {
            // Once the next action starts at or after the target, the next record index is the
            // answer. A target of 20 between actions starting at 18 and 23 therefore resolves to
            // the one at 23, and a delta of 0 resolves at once.
            if (unresolved[u].target <= here) {
                records[unresolved[u].record].argument = static_cast<int32_t>(records.size());
                // The last entry takes the place of the resolved one, so u stays put to examine it
                // next.
                unresolved[u] = unresolved.back();
                unresolved.pop_back();
            } else {
                ++u;
            }
        }
        if (action_code == kEnd)
            break;
    }
    // Targets past the End action run off the list, which ends the run.
    for (const Pending& p : unresolved)
        records[p.record].argument = static_cast<int32_t>(records.size());
}

// Takes the top value and turns it into something usable: constants are looked up, and null,
// undefined and register values become an empty Param. An empty stack or a bad constant index is
// logged and also gives an empty Param, so callers need no check of their own before popping.
Param DoAction::pop() {
    if (stack.empty()) {
        log_info("auto", "DoAction: pop from an empty stack");
        return Param();
    }
    Param p = std::move(stack.back());
    stack.pop_back();
    if (p.aux != 0) {
        // The index is the int payload itself: the conversions read codes 8 and 9 as no number.
        const int32_t* held = std::get_if<int32_t>(&p.value);
        const int32_t index = held != nullptr ? *held : -1;
        // The pool may be unset or shorter than the script expects, and the index comes from the
        // file, so all three conditions are needed before the access.
        if (constant_pool == nullptr || index < 0 || static_cast<size_t>(index) >= constant_pool->size()) {
            log_info("auto", "DoAction: constant " + std::to_string(index) + " is past the constant pool");
            return Param();
        }
        return Param((*constant_pool)[static_cast<size_t>(index)]);
    }
    if (p.type == Param::Null || p.type == Param::PushUndefined || p.type == Param::Register)
        return Param();
    return p;
}

} // namespace brennic::swf
