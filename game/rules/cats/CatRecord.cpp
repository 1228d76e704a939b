// The cat record, version 19, with every field's first version.
#include "game/rules/cats/CatRecord.h"

#include <limits>

#include "game/rules/saves/SaveRecords.h"
#include "util/files/ByteStream.h"
#include "util/text/StringsDatabase.h"
#include "util/ruk/RukError.h"

namespace brennic::cats {
namespace {

// One field at a time in either direction.
class Fields {
public:
    // Holds a reference to the stream, so it must not outlive it. The direction is fixed for the
    // object's life.
    Fields(ByteStream& s, bool reading) : s_(s), reading_(reading) {}
    bool reading() const { return reading_; }

    // Reading and writing go through the same calls, so the order of calls in the functions below
    // is the byte layout; swapping two lines breaks existing saves.
    template <class T> void value(T& v) {
        if (reading_)
            s_.read(v);
        else
            s_.write(v);
    }
    void flag(bool& v) {
        // Stored as one byte, 1 or 0 when written; any nonzero byte reads as true.
        uint8_t b = v ? 1 : 0;
        value(b);
        v = b != 0;
    }
    void text(std::string& v) {
        if (reading_)
            s_.read_string(v);
        else
            s_.write_string(v);
    }
    void wide(std::u16string& v) {
        if (reading_)
            s_.read_wstring(v);
        else
            s_.write_wstring(v);
    }
    void stats(CatStats& v) {
        for (int i = 0; i < CatStats::kCount; ++i) value(v[i]);
    }
    // A count read from the record, checked against the bytes left (each element takes at least
    // min_bytes) before anything is allocated for it.
    int64_t count(int64_t n, int64_t min_bytes, const char* what) {
        if (!reading_) return n;
        // Dividing the bytes left avoids the overflow that multiplying a huge count could cause:
        // with 100 bytes left and 12 per element, 8 pass and 9 throw.
        if (n < 0 || (min_bytes > 0 && n > s_.remaining() / min_bytes))
            throw ByteStreamError(std::string(what) + " count " + std::to_string(n) + " exceeds the record",
                                  s_.read_pos);
        return n;
    }
    ByteStream& stream() { return s_; }

private:
    ByteStream& s_;
    bool reading_;
};

void part_record(Fields& f, CatVisuals& v) {
    f.value(v.texture);
    f.value(v.palette);
    f.value(v.palette_override);
    for (int i = 0; i < kBodyPartCount; ++i) {
        CatPartEntry& e = v.parts[static_cast<size_t>(i)];
        f.value(e.frame);
        f.value(e.texture);
        f.value(e.scars);
        f.value(e.auxframe);
        f.value(e.state);
    }
}

void carried_state(Fields& f, CatCarriedState& c) {
    f.value(c.health);
    f.flag(c.dead);
    f.flag(c.spawn_dead);
    f.value(c.fights_to_skip);
    int32_t n = static_cast<int32_t>(c.lingering_entries.size());
    f.value(n);
    // Each entry holds at least its int64 text length and its int32 count.
    f.count(n, 12, "lingering effect");
    if (f.reading()) {
        c.lingering_entries.clear();
        c.lingering_entries.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            LingeringEntry& e = c.lingering_entries.emplace_back();
            // Taken before the read so the error points at the start of the bad text, not
            // somewhere past it.
            const int32_t at = f.stream().read_pos;
            ScopedRukErrors errors;
            f.stream().read_ruk_object(e.passive);
            // Parse errors are collected rather than thrown by the read, so they are checked here
            // and turned into a failure of the whole record.
            if (errors.any())
                throw ByteStreamError("a lingering effect's text does not parse: " + errors.first(), at);
            f.value(e.battles_left);
        }
    } else {
        for (LingeringEntry& e : c.lingering_entries) {
            f.stream().write_ruk_object(e.passive);
            f.value(e.battles_left);
        }
    }
}

void byte_list(Fields& f, std::vector<uint8_t>& bytes) {
    int64_t n = static_cast<int64_t>(bytes.size());
    // This count is 64 bits wide, unlike the 32-bit one for lingering effects; the widths are part
    // of the format.
    f.value(n);
    f.count(n, 1, "byte list");
    // Resized when reading so the loop below has bytes to fill; when writing, the same loop sends
    // the existing ones.
    if (f.reading()) bytes.resize(static_cast<size_t>(n));
    for (uint8_t& b : bytes) f.value(b);
}

// When writing, version is the current one, so each from() test passes and the full layout is
// produced. When reading an older record, skipped fields keep what the cat already held, apart
// from those given a substitute here. A new field needs a higher version number and its own from()
// test at its place in the order.
void record(Fields& f, CatData& cat, bool lenient) {
    int32_t version = kCatRecordVersion;
    f.value(version);
    if (f.reading() && version > kCatRecordVersion)
        throw ByteStreamError("cat record version " + std::to_string(version) + " is newer than this game reads (" +
                                  std::to_string(kCatRecordVersion) + ")",
                              0);
    // For a version 9 record, from(9) reads the departure day while from(10) fails and gender is
    // copied from sex.
    auto from = [&](int32_t first) { return version >= first; };

    f.value(cat.seed);
    if (from(19)) {
        f.wide(cat.name);
    } else {
        // Records before version 19 hold the name as UTF-8, so it is read as bytes and converted.
        std::string utf8;
        f.text(utf8);
        cat.name = utf8_to_wide(utf8);
    }
    if (from(11)) f.text(cat.name_icon);
    f.value(cat.sex);
    if (from(10))
        f.value(cat.gender);
    else
        cat.gender = cat.sex;
    if (from(2)) {
        f.value(cat.flags);
        f.text(cat.personality.spare_name);
        f.value(cat.personality.spare_level);
    }
    if (from(3)) {
        f.value(cat.personality.libido);
        f.value(cat.personality.sexuality);
        f.value(cat.personality.lover_id);
        f.value(cat.personality.lover_strength);
        f.value(cat.personality.aggression);
    }
    if (from(6)) {
        f.value(cat.personality.hater_id);
        f.value(cat.personality.hater_strength);
    }
    if (from(7)) f.value(cat.personality.fertility);
    part_record(f, cat.visuals);
    if (from(17)) {
        f.value(cat.visuals.wrinkles);
        f.value(cat.visuals.grey_hair);
    }
    if (from(1)) {
        f.text(cat.visuals.voice);
        f.value(cat.visuals.pitch);
    }
    f.stats(cat.base_stats);
    if (from(5)) f.stats(cat.permanent_stats);
    f.stats(cat.injury_stats);
    f.text(cat.last_injury);
    carried_state(f, cat.carried_state);
    CatAbilitySlots& a = cat.abilities;
    f.text(a.basic_move);
    f.text(a.basic_attack);
    for (std::string& s : a.spells) f.text(s);
    for (std::string& s : a.birth_spells) f.text(s);
    for (CatPassiveSlot& p : a.passive_slots) {
        f.text(p.name);
        f.value(p.level);
    }
    // A strict read stops here for records that are too old, before the equipment; a lenient read
    // carries on with the same layout.
    if (f.reading() && !lenient && version < kOldestStrictCatRecordVersion)
        throw ByteStreamError("cannot load cat saved on older version of game, start a new adventure from scratch", 0);
    for (int k = 0; k < EquipmentSlots::kCount; ++k) SerializeEquipment(cat.equipment[k], f.stream());
    f.text(cat.class_name);
    f.value(cat.level);
    f.value(cat.inbreeding);
    if (from(8)) f.value(cat.birth_day);
    if (from(9)) f.value(cat.departure_day);
    if (from(14)) byte_list(f, cat.stars);
    if (from(15)) f.value(cat.old_age_stage);
    if (from(16)) {
        f.value(cat.adventure_marks);
        f.value(cat.best_act);
        f.value(cat.best_chapter);
        f.value(cat.best_difficulty);
    }
    if (from(18))
        for (int32_t& n : cat.injury_counts) f.value(n);
}

}  // namespace

// Writes or reads one cat depending on the stream's mode. A record that fails to read is reported
// through the result, and the cat passed in stays as it was.
CatRecordResult SerializeCatData(CatData& cat, ByteStream& stream, bool lenient) {
    if (stream.mode == ByteStream::WritingMemory || stream.mode == ByteStream::WritingFile) {
        Fields f(stream, false);
        record(f, cat, lenient);
        return {};
    }
    // A stream in a mode that is neither writing nor reading leaves the cat alone and gives a
    // default result.
    if (stream.mode != ByteStream::Reading) return {};
    // Bounds checking is switched on for the read and put back to the caller's setting afterwards,
    // including after a record error.
    const bool was_checked = stream.checked;
    stream.set_checked(true);
    CatRecordResult result;
    try {
        // Reading goes into a copy, so an error halfway cannot leave a half-filled cat. It starts
        // from the caller's cat, which is where fields absent from old records get their values.
        CatData work = cat;
        work.carried_state.lingering_entries.clear();
        Fields f(stream, true);
        record(f, work, lenient);
        // The head placements are not in the record, so they are loaded again once the looks have
        // been read.
        load_cat_head_placements(work.visuals);
        cat = std::move(work);
    } catch (const ByteStreamError& e) {
        result.ok = false;
        result.error = e.what();
        // Matches the stream's message word for word; if that text changes, the plainer wording
        // with the byte position is no longer used.
        if (std::string(e.what()) == "out of bounds")
            result.error = "the cat record ends early (byte " + std::to_string(e.offset()) + ")";
    }
    stream.set_checked(was_checked);
    return result;
}

}  // namespace brennic::cats
