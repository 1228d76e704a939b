// The current cat record byte for byte, built here by hand: every field is read into its own
// member (each holds a value no other field has), and writing the cat read gives the same bytes,
// so a save written by one build reads in the next.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/rules/cats/CatRecord.h"
#include "util/files/ByteStream.h"

using namespace brennic::cats;

namespace brennic {
namespace {

// Builds one complete cat record by hand as a run of bytes, then checks the game's reader and
// writer against it. The builder's calls each append one value and return the builder, so a chain
// of calls spells out the stored order from left to right. current_cat_record() holds that order,
// and the test feeds its bytes to SerializeCatData, compares the members of the cat that comes
// out, then serializes that cat into an empty stream and compares the bytes. The layout here is
// separate from the serializer, so a field moved or resized there shows as a mismatch here.
struct CatLayoutBytes {
    std::vector<uint8_t> b;
    // Copies the value's own bytes in the machine's order, so T must be a plain number type. The
    // size of T is the number of bytes appended.
    template <class T> CatLayoutBytes& raw(T v) {
        uint8_t tmp[sizeof(T)];
        std::memcpy(tmp, &v, sizeof(T));
        b.insert(b.end(), tmp, tmp + sizeof(T));
        return *this;
    }
    // The named forms fix the width through their parameter type. Calling raw(7) directly would
    // deduce int and append four bytes even where the record holds one.
    CatLayoutBytes& i8(int8_t v) { return raw(v); }
    CatLayoutBytes& u8(uint8_t v) { return raw(v); }
    CatLayoutBytes& i32(int32_t v) { return raw(v); }
    CatLayoutBytes& i64(int64_t v) { return raw(v); }
    CatLayoutBytes& f64(double v) { return raw(v); }
    // A string is a 64-bit byte count followed by its characters with no terminator: "None" takes
    // 8 + 4 = 12 bytes, and an empty string is just the eight bytes of a zero count.
    CatLayoutBytes& str(const std::string& s) {
        i64(int64_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // The count here is in 16-bit units, not bytes: u"Mö" stores 2 and then two units, 12 bytes in
    // all.
    CatLayoutBytes& wide(const std::u16string& s) {
        i64(int64_t(s.size()));
        for (char16_t unit : s) raw(unit);
        return *this;
    }
};

// There are no tags or padding between fields, so every call's position and width matter. One
// wrong width shifts everything after it.
CatLayoutBytes current_cat_record() {
    CatLayoutBytes r;
    r.i32(19).i64(555).wide(u"Mö").str("crown").i32(0).i32(2);   // version, seed, name, icon, sex, gender
    r.i64(0x10).str("Spare").i32(7);                              // flags, text, number
    r.f64(0.3).f64(0.6).i64(11).f64(0.2).f64(0.8);               // libido, sexuality, lover, bond, aggression
    r.i64(12).f64(0.4).f64(1.3);                                  // hater, rivalry, fertility
    r.i32(6).i32(7).i32(-69);                                     // texture, palette, class palette
    // Five numbers for each of the 14 body parts: frame, texture, scars, auxframe, state. For i =
    // 3 they are 4, 43, 1, 2, 63. The auxframe is 2 just for entries 3 to 6.
    for (int i = 0; i < 14; ++i) r.i32(i + 1).i32(40 + i).i32(i % 2).i32(i >= 3 && i <= 6 ? 2 : 0).i32(60 + i);
    r.i32(4).i32(5);                                              // wrinkles, grey hair
    r.str("purr").f64(0.9);                                       // voice, pitch
    for (int i = 0; i < 7; ++i) r.i32(i + 1);                     // base stats
    // The two change lists have their one nonzero value at different places and with different
    // signs (+1 at index 2, -1 at index 4), so swapping the lists or shifting by one is noticed.
    for (int i = 0; i < 7; ++i) r.i32(i == 2 ? 1 : 0);            // permanent bonuses
    for (int i = 0; i < 7; ++i) r.i32(i == 4 ? -1 : 0);           // injury changes
    r.str("spd");                                                 // current injury
    r.i32(25).u8(1).u8(0).i32(3).i32(0);                          // health, dead, second flag, skips, no effects
    r.str("DefaultMove").str("BasicMelee");
    r.str("Zap").str("None").str("Bite").str("None");             // spell slots
    r.str("Zap").str("Claw").str("None").str("None");             // spells of creation
    // Four passive slots, each a name followed by its level. An unused slot still stores "None"
    // and a level of 1, so the slots always take up their place.
    r.str("Lucky").i32(2).str("None").i32(1).str("Sad").i32(3).str("None").i32(1);
    // The item opens with its own record version (5) and a present byte. The values after it reach
    // name, str_aux, durability, aux, flags, sort_order, hint_destination and storage_state in
    // that order.
    r.i32(5).u8(1).str("Hat").str("soft").i32(4).i32(9).i32(6).i32(100).u8(255).u8(2);  // head item
    // An empty slot stops after the version and a zero present byte, five bytes in all; no item
    // fields follow.
    for (int k = 0; k < 4; ++k) r.i32(5).u8(0);                   // four empty slots
    r.str("Mage").i32(8).f64(0.0625);                             // class, level, inbreeding
    r.i64(20).i64(-1);                                            // birth day, departure day
    // A 64-bit count of 2, then the two bytes themselves. They come back as cat.stars.
    r.i64(2).u8(9).u8(8);                                         // byte list
    r.i32(1);                                                     // age stage
    r.i64(0x6).i8(2).i8(3).i8(1);                                 // chapter bits, best act, chapter, difficulty
    for (int i = 0; i < 16; ++i) r.i32(100 + i);                  // injury counts
    return r;
}

}  // namespace

TEST(CatRecordLayout, TheCurrentVersionReadsFieldByFieldAndWritesTheSameBytes) {
    const CatLayoutBytes r = current_cat_record();
    ByteStream in(r.b.data(), int32_t(r.b.size()));
    CatData cat;
    const CatRecordResult result = SerializeCatData(cat, in, false);
    // A failed read ends the test here with the reader's own message, since the field checks below
    // would mean nothing on a half-read cat.
    ASSERT_TRUE(result) << result.error;
    // Zero bytes left over means the reader took the whole record; a field it forgot at the end
    // would show up here.
    EXPECT_EQ(in.remaining(), 0);

    EXPECT_EQ(cat.seed, 555);
    EXPECT_EQ(cat.name, u"Mö");
    EXPECT_EQ(cat.name_icon, "crown");
    EXPECT_EQ(cat.sex, 0);
    EXPECT_EQ(cat.gender, 2);
    EXPECT_EQ(cat.flags, 0x10u);
    EXPECT_EQ(cat.personality.spare_name, "Spare");
    EXPECT_EQ(cat.personality.spare_level, 7);
    // Exact comparison is right for these doubles: their bits are copied in and out with no
    // arithmetic between, so even 0.3 comes back identical.
    EXPECT_EQ(cat.personality.libido, 0.3);
    EXPECT_EQ(cat.personality.sexuality, 0.6);
    EXPECT_EQ(cat.personality.lover_id, 11);
    EXPECT_EQ(cat.personality.lover_strength, 0.2);
    EXPECT_EQ(cat.personality.aggression, 0.8);
    EXPECT_EQ(cat.personality.hater_id, 12);
    EXPECT_EQ(cat.personality.hater_strength, 0.4);
    EXPECT_EQ(cat.personality.fertility, 1.3);
    EXPECT_EQ(cat.visuals.texture, 6);
    EXPECT_EQ(cat.visuals.palette, 7);
    EXPECT_EQ(cat.visuals.palette_override, -69);
    for (int i = 0; i < kBodyPartCount; ++i) {
        const CatPartEntry& e = cat.visuals.parts[size_t(i)];
        EXPECT_EQ(e.frame, i + 1) << i;
        EXPECT_EQ(e.texture, 40 + i) << i;
        EXPECT_EQ(e.scars, i % 2) << i;
        EXPECT_EQ(e.auxframe, i >= 3 && i <= 6 ? 2 : 0) << i;
        EXPECT_EQ(e.state, 60 + i) << i;
    }
    // Looking a part up by its name must land on the right entry. Frames are i + 1, so frame 2 is
    // the entry at index 1 and frame 14 is the last one, at index 13.
    EXPECT_EQ(cat.visuals.entry(kPartHead).frame, 2);
    EXPECT_EQ(cat.visuals.entry(kPartMouth).frame, 14);
    EXPECT_EQ(cat.visuals.wrinkles, 4);
    EXPECT_EQ(cat.visuals.grey_hair, 5);
    EXPECT_EQ(cat.visuals.voice, "purr");
    EXPECT_EQ(cat.visuals.pitch, 0.9);
    EXPECT_EQ(cat.base_stats, (CatStats{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(cat.permanent_stats, (CatStats{0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(cat.injury_stats, (CatStats{0, 0, 0, 0, -1, 0, 0}));
    EXPECT_EQ(cat.last_injury, "spd");
    EXPECT_EQ(cat.carried_state.health, 25);
    EXPECT_TRUE(cat.carried_state.dead);
    EXPECT_FALSE(cat.carried_state.spawn_dead);
    EXPECT_EQ(cat.carried_state.fights_to_skip, 3);
    EXPECT_TRUE(cat.carried_state.lingering_entries.empty());
    EXPECT_EQ(cat.abilities.basic_move, "DefaultMove");
    EXPECT_EQ(cat.abilities.basic_attack, "BasicMelee");
    EXPECT_EQ(cat.abilities.spells[2], "Bite");
    EXPECT_EQ(cat.abilities.birth_spells[1], "Claw");
    EXPECT_EQ(cat.abilities.passive_slots[0].name, "Lucky");
    EXPECT_EQ(cat.abilities.passive_slots[0].level, 2);
    EXPECT_EQ(cat.abilities.passive_slots[2].name, "Sad");
    EXPECT_EQ(cat.abilities.passive_slots[2].level, 3);
    EXPECT_EQ(cat.equipment[0].name, "Hat");
    EXPECT_EQ(cat.equipment[0].str_aux, "soft");
    EXPECT_EQ(cat.equipment[0].durability, 4);
    EXPECT_EQ(cat.equipment[0].aux, 9);
    EXPECT_EQ(cat.equipment[0].flags, 6);
    EXPECT_EQ(cat.equipment[0].sort_order, 100);
    EXPECT_EQ(cat.equipment[0].hint_destination, 255);
    EXPECT_EQ(cat.equipment[0].storage_state, 2);
    // A slot stored as not present reads as an item whose id is -1.
    for (int k = 1; k < 5; ++k) EXPECT_EQ(cat.equipment[k].id, -1) << k;
    EXPECT_EQ(cat.class_name, "Mage");
    EXPECT_EQ(cat.level, 8);
    EXPECT_EQ(cat.inbreeding, 0.0625);
    EXPECT_EQ(cat.birth_day, 20);
    EXPECT_EQ(cat.departure_day, -1);
    EXPECT_EQ(cat.stars, (std::vector<uint8_t>{9, 8}));
    EXPECT_EQ(cat.old_age_stage, 1);
    EXPECT_EQ(cat.adventure_marks, 0x6u);
    EXPECT_EQ(cat.best_act, 2);
    EXPECT_EQ(cat.best_chapter, 3);
    EXPECT_EQ(cat.best_difficulty, 1);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(cat.injury_counts[size_t(i)], 100 + i) << i;

    ByteStream out;
    SerializeCatData(cat, out, false);
    // The byte comparison also covers values with no check of their own above, such as the second
    // and fourth passive slots. Being a plain true or false, a mismatch does not print both byte
    // lists.
    EXPECT_TRUE(std::vector<uint8_t>(out.data(), out.data() + out.size()) == r.b);
}

}  // namespace brennic
