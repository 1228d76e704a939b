// The cat record: what the writer writes comes back field for field, records of older versions
// made byte by byte here (not by the writer) read as their version says, and bad records are
// refused without touching the cat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/rules/cats/CatRecord.h"
#include "game/rules/saves/SaveRecords.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "util/files/ByteStream.h"

using namespace brennic::cats;
using namespace brennic::items;
using namespace brennic::saves;

namespace brennic {
namespace {

// Little-endian bytes appended by hand.
struct Bytes {
    std::vector<uint8_t> b;
    template <class T> Bytes& raw(T v) {
        uint8_t tmp[sizeof(T)];
        std::memcpy(tmp, &v, sizeof(T));
        b.insert(b.end(), tmp, tmp + sizeof(T));
        return *this;
    }
    Bytes& i8(int8_t v) { return raw(v); }
    Bytes& u8(uint8_t v) { return raw(v); }
    Bytes& i32(int32_t v) { return raw(v); }
    Bytes& i64(int64_t v) { return raw(v); }
    Bytes& f64(double v) { return raw(v); }
    Bytes& str(const std::string& s) {
        i64(int64_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& stats(std::initializer_list<int32_t> v) {
        for (int32_t x : v) i32(x);
        return *this;
    }
};

CatData sample_cat() {
    CatData c;
    c.seed = 0x1234567890abcdefLL;
    c.stars = {1, 9, 200};
    c.name = u"Biscuit Ü";
    c.name_icon = "crown";
    c.sex = 1;
    c.gender = 2;
    c.flags = cat_flags::kKept | cat_flags::kNoBreeding;
    c.personality = {"Spare", 3, 0.25, 0.75, 41, 0.5, 42, 0.125, 0.625, 1.2};
    c.visuals.texture = 3;
    c.visuals.palette = 4;
    c.visuals.palette_override = -69;
    for (int i = 0; i < kBodyPartCount; ++i) {
        CatPartEntry& e = c.visuals.parts[size_t(i)];
        e.frame = 10 + i;
        e.texture = 20 + i;
        e.scars = i % 3;
        e.auxframe = 30 + i;
        e.state = i * 2;
    }
    c.visuals.wrinkles = 2;
    c.visuals.grey_hair = 3;
    c.visuals.voice = "plain";
    c.visuals.pitch = 0.875;
    c.base_stats = {3, 4, 5, 6, 7, 6, 4};
    c.permanent_stats = {1, 0, 0, 2, 0, 0, -1};
    c.injury_stats = {0, -1, 0, 0, 0, 0, 0};
    c.last_injury = "dex";
    c.carried_state.health = 17;
    c.carried_state.dead = true;
    c.carried_state.spawn_dead = true;
    c.carried_state.fights_to_skip = 2;
    c.carried_state.lingering_entries.push_back({RukObject::load_from_text("Haste { amount 2 }").child("Haste"), 3});
    c.abilities.basic_move = "DefaultMove";
    c.abilities.basic_attack = "BasicMelee";
    c.abilities.spells = {"Fireball2", "None", "Zap", "None"};
    c.abilities.birth_spells = {"Fireball", "None", "None", "None"};
    c.abilities.passive_slots[0] = {"Lucky", 2};
    c.abilities.passive_slots[3] = {"DejaVu", 1};
    c.equipment[0] = Equipment("Hat");
    c.equipment[0].str_aux = "aux";
    c.equipment[0].durability = 4;
    c.equipment[3] = Equipment("Stick");
    c.class_name = "Fighter";
    c.level = 6;
    c.inbreeding = 0.3125;
    c.birth_day = 12;
    c.departure_day = 40;
    c.old_age_stage = 2;
    c.adventure_marks = 1ull << 63 | 5;
    c.best_act = 3;
    c.best_chapter = 2;
    c.best_difficulty = -1;
    c.injury_counts[0] = 1;
    c.injury_counts[15] = 7;
    c.id = 99;
    return c;
}

TEST(CatRecord, RoundTripKeepsEveryFieldButTheId) {
    CatData cat = sample_cat();
    ByteStream out;
    ASSERT_TRUE(SerializeCatData(cat, out, false));
    ByteStream in(out.data(), out.size());
    CatData back;
    back.carried_state.lingering_entries.push_back({RukObject{}, 9});
    const CatRecordResult r = SerializeCatData(back, in, false);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(in.remaining(), 0);
    CatData expected = cat;
    expected.id = -1;  // the key, not in the record
    // Items get new ids when read.
    EXPECT_NE(back.equipment[0].id, cat.equipment[0].id);
    expected.equipment[0].id = back.equipment[0].id;
    expected.equipment[3].id = back.equipment[3].id;
    // Placements are computed from the head, not stored; headless they are unplaced.
    load_cat_head_placements(expected.visuals);
    EXPECT_EQ(back, expected);
    ASSERT_EQ(back.carried_state.lingering_entries.size(), 1u);  // replaced, not appended
    EXPECT_EQ(back.carried_state.lingering_entries[0].passive.child("amount").get_int_or(0), 2);
}

TEST(CatRecord, EmptyItemsAndByteListsWriteOnlyTheirHeads) {
    Equipment empty;
    ByteStream out;
    SerializeEquipment(empty, out);
    EXPECT_EQ(out.size(), 5);
    Equipment named;
    named.id = 5;  // an id without a name is still absent
    ByteStream out2;
    SerializeEquipment(named, out2);
    EXPECT_EQ(out2.size(), 5);
    CatData a, b;
    a.stars = {};
    b.stars = {7};
    ByteStream sa, sb;
    SerializeCatData(a, sa, false);
    SerializeCatData(b, sb, false);
    EXPECT_EQ(sb.size() - sa.size(), 1);
}

// A version-9 record: no gender, no name icon, no byte list, no age stage, no progress, no
// wrinkles or grey hair, no injury counts; the name in UTF-8.
Bytes version9_record() {
    Bytes r;
    r.i32(9).i64(777).str("Caf\xc3\xa9").i32(1);           // version, seed, name, sex
    r.i64(0x4).str("Spare").i32(2);                         // flags, text, number
    r.f64(0.4).f64(0.05).i64(-1).f64(0).f64(0.9);           // libido, sexuality, lover, bond, aggression
    r.i64(8).f64(0.5);                                      // hater, rivalry
    r.f64(1.1);                                             // fertility
    r.i32(2).i32(5).i32(-1);                                // texture, palette, class palette
    for (int i = 0; i < 14; ++i) r.i32(i + 1).i32(2).i32(0).i32(i < 7 && i > 2 ? 1 : 0).i32(0);
    r.str("meow").f64(1.25);                                // voice, pitch
    r.stats({4, 5, 6, 5, 5, 5, 5}).stats({0, 1, 0, 0, 0, 0, 0}).stats({0, 0, 0, 0, 0, 0, -1});
    r.str("lck");                                           // current injury
    r.i32(0x3fffffff).u8(0).u8(1).i32(0).i32(2);           // health, dead, second flag, skips, 2 entries
    r.str("Regen { amount 1 }").i32(2);
    r.str("Thorns { amount 3 }").i32(1);
    r.str("DefaultMove").str("BasicMelee");
    r.str("Zap").str("None").str("None").str("None");
    r.str("Zap").str("None").str("None").str("None");
    r.str("Lucky").i32(1).str("None").i32(1).str("None").i32(1).str("Sad").i32(1);
    r.i32(5).u8(1).str("Hat").str("").i32(3).i32(0).i32(6).i32(100).u8(255).u8(1);  // head item
    for (int k = 0; k < 4; ++k) r.i32(1).u8(0);                                  // four empty slots
    r.str("Fighter").i32(2).f64(0.125);                     // class, level, inbreeding
    r.i64(3).i64(-1);                                       // birth day, departure day
    return r;
}

TEST(CatRecord, ReadsAnOlderVersionMadeByHand) {
    const Bytes r = version9_record();
    ByteStream in(r.b.data(), int32_t(r.b.size()));
    CatData cat;
    cat.visuals.wrinkles = 3;  // a fresh cat's values stay where the record is silent
    cat.visuals.grey_hair = 2;
    cat.name_icon = "";
    cat.carried_state.lingering_entries.push_back({RukObject{}, 5});
    const CatRecordResult result = SerializeCatData(cat, in, false);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(in.remaining(), 0);
    EXPECT_EQ(cat.seed, 777);
    EXPECT_EQ(cat.name, u"Café");
    EXPECT_EQ(cat.name.size(), 4u);
    EXPECT_EQ(cat.sex, 1);
    EXPECT_EQ(cat.gender, 1);  // equal to the sex before version 10
    EXPECT_EQ(cat.flags, 4u);
    EXPECT_EQ(cat.personality.spare_name, "Spare");
    EXPECT_EQ(cat.personality.hater_id, 8);
    EXPECT_EQ(cat.personality.fertility, 1.1);
    EXPECT_EQ(cat.visuals.palette, 5);
    EXPECT_EQ(cat.visuals.entry(kPartMouth).frame, 14);
    EXPECT_EQ(cat.visuals.entry(kPartLeg1).auxframe, 1);
    EXPECT_EQ(cat.visuals.wrinkles, 3);
    EXPECT_EQ(cat.visuals.grey_hair, 2);
    EXPECT_EQ(cat.visuals.voice, "meow");
    EXPECT_EQ(cat.permanent_stats.dex, 1);
    EXPECT_EQ(cat.injury_stats.lck, -1);
    EXPECT_EQ(cat.carried_state.spawn_dead, true);
    ASSERT_EQ(cat.carried_state.lingering_entries.size(), 2u);
    EXPECT_EQ(cat.carried_state.lingering_entries[1].passive.name, "Thorns");
    EXPECT_EQ(cat.carried_state.lingering_entries[1].battles_left, 1);
    EXPECT_EQ(cat.abilities.passive_slots[3].name, "Sad");
    EXPECT_EQ(cat.equipment[0].name, "Hat");
    EXPECT_EQ(cat.equipment[0].durability, 3);
    EXPECT_EQ(cat.equipment[0].sort_order, 100);
    EXPECT_EQ(cat.equipment[0].storage_state, 1);
    EXPECT_NE(cat.equipment[0].id, -1);
    EXPECT_EQ(cat.equipment[1].id, -1);
    EXPECT_EQ(cat.class_name, "Fighter");
    EXPECT_EQ(cat.level, 2);
    EXPECT_EQ(cat.birth_day, 3);
    EXPECT_EQ(cat.departure_day, -1);
    EXPECT_EQ(cat.name_icon, "");
    EXPECT_EQ(cat.old_age_stage, 0);
    EXPECT_EQ(cat.best_act, 0);
    EXPECT_EQ(cat.injury_counts, (std::array<int32_t, 16>{}));
}

TEST(CatRecord, RefusesBadRecordsAndLeavesTheCatAsItWas) {
    CatData original = sample_cat();
    ByteStream good;
    SerializeCatData(original, good, false);
    const std::vector<uint8_t> bytes(good.data(), good.data() + good.size());

    auto with_version = [&](int32_t v) {
        std::vector<uint8_t> b = bytes;
        std::memcpy(b.data(), &v, 4);
        return b;
    };
    // The lingering count sits after the carried state's fixed fields; find it by writing the
    // same cat with a marker count.
    std::vector<uint8_t> huge_count = bytes;
    {
        CatData probe = original;
        probe.carried_state.lingering_entries.clear();
        ByteStream s;
        SerializeCatData(probe, s, false);
        // The first byte where the two records differ is the low byte of the count.
        size_t at = 0;
        while (at < size_t(s.size()) && s.data()[at] == bytes[at]) ++at;
        const int32_t n = 0x7fffffff;
        std::memcpy(huge_count.data() + at, &n, 4);
    }
    // A lingering effect whose text lost its closing brace: a damaged save, not a broken data
    // file, so the record is refused instead of ending the program.
    std::vector<uint8_t> broken_text = bytes;
    {
        const std::string key = "amount";
        auto at = std::search(broken_text.begin(), broken_text.end(), key.begin(), key.end());
        ASSERT_NE(at, broken_text.end());
        at = std::find(at, broken_text.end(), uint8_t('}'));
        ASSERT_NE(at, broken_text.end());
        *at = ' ';
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool lenient;
        const char* message;
    };
    const Case cases[] = {
        {"unparsable lingering text", broken_text, false, "a lingering effect's text does not parse: RUK ERROR"},
        {"newer", with_version(20), false, "cat record version 20 is newer than this game reads (19)"},
        {"newer, lenient", with_version(25), true, "is newer than this game reads"},
        {"truncated", std::vector<uint8_t>(bytes.begin(), bytes.end() - 9), false, "ends early"},
        {"empty", {}, false, "ends early"},
        {"hostile count", huge_count, false, "lingering effect count 2147483647 exceeds the record"},
    };
    for (const Case& c : cases) {
        CatData cat = original;
        ByteStream in(c.bytes.data(), int32_t(c.bytes.size()));
        const CatRecordResult r = SerializeCatData(cat, in, c.lenient);
        EXPECT_FALSE(r) << c.what;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
        EXPECT_EQ(cat, original) << c.what;
        EXPECT_FALSE(in.checked) << c.what;
    }
}

TEST(CatRecord, StrictReadersRefuseVersionsBeforeFourAndLenientOnesGoOn) {
    // A version-3 record: everything up to the passive slots, then the layout of version 4 on.
    Bytes r;
    r.i32(3).i64(5).str("Old").i32(0);
    r.i64(0).str("None").i32(1);
    r.f64(0.5).f64(0.5).i64(-1).f64(0).f64(0.5);
    r.i32(1).i32(1).i32(-1);
    for (int i = 0; i < 14; ++i) r.i32(1).i32(1).i32(0).i32(0).i32(0);
    r.str("v").f64(1);
    r.stats({5, 5, 5, 5, 5, 5, 5}).stats({0, 0, 0, 0, 0, 0, 0});  // no permanent stats before 5
    r.str("none").i32(10).u8(0).u8(0).i32(0).i32(0);
    r.str("DefaultMove").str("BasicMelee");
    for (int i = 0; i < 8; ++i) r.str("None");
    for (int i = 0; i < 4; ++i) r.str("None").i32(1);
    for (int k = 0; k < 5; ++k) r.i32(5).u8(0);
    r.str("Hunter").i32(1).f64(0);

    CatData strict;
    ByteStream a(r.b.data(), int32_t(r.b.size()));
    const CatRecordResult refused = SerializeCatData(strict, a, false);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error, "cannot load cat saved on older version of game, start a new adventure from scratch");
    EXPECT_EQ(strict.class_name, "Colorless");

    CatData lenient;
    ByteStream b(r.b.data(), int32_t(r.b.size()));
    ASSERT_TRUE(SerializeCatData(lenient, b, true));
    EXPECT_EQ(lenient.name, u"Old");
    EXPECT_EQ(lenient.class_name, "Hunter");
    EXPECT_EQ(lenient.carried_state.health, 10);
    EXPECT_EQ(lenient.personality.hater_id, -1);
}

}  // namespace
}  // namespace brennic
