// The campaign's progress record in its byte form: what a build writes reads back whole, a blob of
// every older layout reads with the fields its version holds (built here byte by byte, as an older
// build wrote it), and a blob that is cut short, too long or from a newer build is refused before
// the record is used.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/saves/ProgressRecord.h"
#include "game/rules/shops/ShopItem.h"
#include "tests/game/rules/saves/OldProgressBlob.h"
#include "util/files/ByteStream.h"

namespace progress_record_test {
namespace {

using namespace brennic;
using namespace brennic::saves;

// One of each kind of field, as the version holds them.
test::OldProgressBlob sample(int32_t version) {
    test::OldProgressBlob b(version);
    // All eight NPCs are filled for every version. Below 18 the eighth is not written, so finding
    // "current7" there would show that the reader made up or misplaced a record.
    for (int i = 0; i < 8; ++i) {
        auto& n = b.npcs[size_t(i)];
        n.levels = {{"level" + std::to_string(i), 2}};
        n.current = "current" + std::to_string(i);
        n.repeats = 1;
        n.favor = 10 + i;
        // The age is set for NPC 5 alone and the reward flag for NPC 2 alone, so a value read into
        // a neighbour's record is noticed.
        n.required_age = i == 5 ? 12 : 0;
        n.reward_ready = i == 2;
        n.shop_level = 100 + i;
        // The two flags are always opposite, so a reader that swapped them would fail. NPC 0 is
        // closed but accepting cats; NPC 1 is the other way round.
        n.unlocked = i % 2 == 1;
        n.accepting_cats = i % 2 == 0;
        // Each word has its own thousand and the NPC's index: NPC 4 gets 1004, 2004, 3004 and
        // 4004, and the test looks for the last.
        n.rng = {1000u + i, 2000u + i, 3000u + i, 4000u + i};
        n.rep_reward_count = 7;
    }
    b.jack_coins_entry = true;
    b.organ_took_goods = true;
    b.shop_item_serial = 41;
    b.blank_collar_classes = {"Mage"};
    b.donated_abilities = {"Zap"};
    b.pending_organ_favor = 3;
    b.queued_sequences = {{4, "jack_intro"}};
    b.completed_entries = {"b_entry", "a_entry"};
    b.pending_popups = {"b_entry"};
    b.pending_house_bosses = {{"guillotina_1", 6, 2}};
    b.beaten_house_bosses = {"rat"};
    b.visited_chapters = {"alley"};
    b.active_item_quests = {"Idol"};
    // By position: chapter, class, best, hard best, completions, one-class runs, one-cat runs.
    b.completions = {{"alley", "Mage", 2, -1, 3, 1, 1}};
    b.idol_pool = {"IdolA", "IdolB"};
    b.keep_tracy_special_order = true;
    b.jack_restocked = true;
    b.npcs_to_unlock_tomorrow = {"frank"};
    b.organ_name = "Bob";
    b.jack_visited = true;
    b.open_side_quests = {"Crown"};
    b.day_cutscenes = {"dawn"};
    b.night_cutscenes = {"dusk"};
    b.adventures_completed = 9;
    b.adventures_failed = 4;
    // Tens give the act and units the field, so a number read back tells where it came from: act 1
    // field 1 is 11, act 2 field 5 is 25.
    for (int act = 0; act < 3; ++act)
        for (int f = 0; f < 6; ++f) b.acts[size_t(act)][size_t(f)] = act * 10 + f;
    b.resummon = true;
    b.flags_tomorrow = {"flag_tomorrow"};
    b.stray_cats = {77, 78};
    // The capital letter is deliberate input: the read must turn it into "zaratana".
    b.winning_kaiju = "Zaratana";
    b.immediate_cutscenes = {"now"};
    b.last_house_boss_difficulty = 2;
    return b;
}

// Reads a whole blob and hands back the record, with the version the serializer reports going out
// through the second parameter.
ProgressRecord read(const std::vector<uint8_t>& bytes, int32_t& version) {
    ByteStream s(bytes.data(), int32_t(bytes.size()));
    // Checked reading is switched on before the first field is read, as in the cut-blob test,
    // where running out of bytes must throw.
    s.set_checked(true);
    ProgressRecord r;
    version = SerializeProgressRecord(r, s);
    // Bytes left over mean the reader and the layout disagree about a field's presence or size,
    // even if the values read so far look right.
    EXPECT_EQ(s.remaining(), 0) << "the whole blob is the record";
    return r;
}

// Each older layout reads with the fields its version holds and keeps the others as they were.
TEST(ProgressRecord, ReadsEveryOlderLayoutWithTheFieldsItsVersionHolds) {
    // The loop runs up to the current version, so raising kProgressRecordVersion puts the new
    // layout under test at once. If that version adds a field, OldProgressBlob has to write it
    // too, or the read here finds too few bytes.
    for (int32_t version = 1; version <= kProgressRecordVersion; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        int32_t read_version = 0;
        const ProgressRecord r = read(sample(version).build(), read_version);
        EXPECT_EQ(read_version, version);
        // The NPC records: seven before 18, then Steven's too.
        ASSERT_EQ(r.npcs[0].completed_favor_levels.size(), 1u);
        // NPC 6 is the last one every version stores, so it shows that the list is read to its end
        // in the seven-NPC layouts as well.
        EXPECT_EQ(r.npcs[6].completed_favor_levels[0], (ProgressRecord::FavorLevelCount{"level6", 2}));
        EXPECT_EQ(r.npcs[6].favor, 16);
        EXPECT_EQ(r.npcs[5].last_required_age, 12);
        EXPECT_TRUE(r.npcs[2].reward_ready);
        EXPECT_EQ(r.npcs[7].current_favor_level, version >= 18 ? "current7" : "");
        EXPECT_EQ(r.npcs[3].shop_level, version >= 4 ? 103 : 0);
        // Before the flags were stored every NPC the blob holds was open; Steven's stays closed.
        EXPECT_TRUE(r.npcs[1].unlocked);
        // The sample stores NPC 0 as closed. Below 19 that flag is not in the blob and the NPC
        // reads as open; from 19 on the stored false wins. NPC 1 is stored open, so it is open
        // either way.
        EXPECT_EQ(r.npcs[0].unlocked, version < 19);
        EXPECT_TRUE(r.npcs[0].accepting_cats);
        // NPC 7 passes through three states. Below 18 it has no record and stays closed; at 18 it
        // has a record but no flags, so both read as true; from 19 the stored pair, unlocked and
        // not accepting, is used.
        EXPECT_EQ(r.npcs[7].unlocked, version >= 18);
        EXPECT_EQ(r.npcs[7].accepting_cats, version == 18);
        // For older blobs the expected word is taken from a fresh NpcProgress, so the check says
        // "left as it was" without repeating the default number.
        EXPECT_EQ(r.npcs[4].rng.s3, version >= 23 ? 4004u : ProgressRecord::NpcProgress{}.rng.s3);
        EXPECT_EQ(r.npcs[4].rep_reward_count, version >= 32 ? 7 : 0);
        EXPECT_EQ(r.jack_shop_stock.size(), version >= 2 ? 1u : 0u);
        if (version >= 2) {
            EXPECT_EQ(r.jack_shop_stock[0].kind, shops::ShopItemKind::Coins);
            EXPECT_EQ(r.jack_shop_stock[0].stock, 1);
            EXPECT_EQ(r.jack_shop_stock[0].amount, 0) << "a shop record of version 1 has no amount";
            EXPECT_TRUE(r.jack_shop_stock[0].mandatory);
        }
        EXPECT_EQ(r.organ_took_goods, version >= 3);
        EXPECT_EQ(r.shop_item_serial, version >= 6 ? 41 : 0);
        EXPECT_EQ(r.donated_abilities, version >= 7 ? std::vector<std::string>{"Zap"} : std::vector<std::string>{});
        EXPECT_EQ(r.pending_organ_favor, version >= 8 ? 3 : 0);
        EXPECT_EQ(r.queued_npc_sequences.size(), version >= 9 ? 1u : 0u);
        EXPECT_EQ(r.completed_entries.size(), version >= 10 ? 2u : 0u);
        ASSERT_EQ(r.pending_house_bosses.size(), version >= 11 ? 1u : 0u);
        // Versions 11 to 16 hold the boss without its fight count, which then reads as 0.
        if (version >= 11) { EXPECT_EQ(r.pending_house_bosses[0].times_fought, version >= 17 ? 2 : 0); }
        ASSERT_EQ(r.completion_records.size(), version >= 13 ? 1u : 0u);
        if (version >= 13) {
            EXPECT_EQ(r.completion_records[0].area, "alley");
            EXPECT_EQ(r.completion_records[0].class_name, "Mage");
            EXPECT_EQ(r.completion_records[0].count, 3);
            // Records older than the run kinds do not know whether a run was of one class.
            EXPECT_EQ(r.completion_records[0].monoclass_completions, version >= 14 ? 1 : -1);
            // One-cat runs missing from an old record read as 0, unlike the one-class count above,
            // which reads as -1. The two must not be given a common default.
            EXPECT_EQ(r.completion_records[0].solocat_completions, version >= 14 ? 1 : 0);
        }
        EXPECT_EQ(r.tracy_idol_pool.size(), version >= 16 ? 2u : 0u);
        EXPECT_EQ(r.jack_shop_restocked, version >= 19);
        EXPECT_EQ(r.npcs_to_unlock_tomorrow.size(), version >= 20 ? 1u : 0u);
        EXPECT_EQ(r.organ_name, version >= 21 ? "Bob" : "");
        EXPECT_EQ(r.jack_shop_visited, version >= 22);
        EXPECT_EQ(r.open_side_quests.size(), version >= 23 ? 1u : 0u);
        EXPECT_EQ(r.queued_day_cutscenes.size(), version >= 24 ? 1u : 0u);
        EXPECT_EQ(r.queued_night_cutscenes.size(), version >= 25 ? 1u : 0u);
        EXPECT_EQ(r.adventures_completed, version >= 26 ? 9 : 0);
        // Stored field 5 of act 2 is its third house boss, hence 2 * 10 + 5 = 25. The final
        // chapter's best is field 1, hence 11 for act 1. Both are -1 when the blob has no acts.
        EXPECT_EQ(r.house_boss_results[2][2], version >= 27 ? 25 : -1);
        EXPECT_EQ(r.final_chapter_best_difficulty[1], version >= 27 ? 11 : -1);
        EXPECT_EQ(r.resummon_bosses_unlocked, version >= 27);
        EXPECT_EQ(r.savefile_flags_tomorrow.size(), version >= 30 ? 1u : 0u);
        // The outer parentheses are needed: the comma in {77, 78} would otherwise split the
        // macro's argument in two.
        EXPECT_EQ(r.stray_chance_cats, (version >= 31 ? std::vector<uint64_t>{77, 78} : std::vector<uint64_t>{}));
        // The kaiju's name is held in lower case whatever the blob stored.
        EXPECT_EQ(r.winning_kaiju, version >= 34 ? "zaratana" : "");
        EXPECT_EQ(r.queued_immediate_cutscenes.size(), version >= 36 ? 1u : 0u);
        EXPECT_EQ(r.last_house_boss_difficulty, version >= 37 ? 2 : -1);
    }
}

// A record of the current layout with values away from their defaults in many kinds of field, so
// that a field lost on the way out or back has something to lose.
ProgressRecord filled() {
    ProgressRecord r;
    for (size_t i = 0; i < kProgressNpcCount; ++i) {
        auto& n = r.npcs[i];
        n.completed_favor_levels = {{"done" + std::to_string(i), int32_t(i)}};
        n.current_favor_level = "now" + std::to_string(i);
        n.favor_level_repeats = 1;
        n.favor = int32_t(i) * 3;
        // The two flags follow different rhythms, every second NPC and every third, so they differ
        // for several NPCs: NPC 2 has a reward ready but is closed, NPC 3 is open with none ready.
        n.reward_ready = i % 2 == 0;
        n.shop_level = 2;
        n.unlocked = i % 3 == 0;
        n.accepting_cats = true;
        n.rep_reward_count = 4;
        // Just the last of the four numbers changes with the NPC, and that is the word compared
        // after the read.
        n.rng = Random(1, 2, 3, 4 + i);
    }
    shops::ShopItem idol;
    idol.kind = shops::ShopItemKind::Item;
    idol.name = "Idol";
    idol.serial = 3;
    idol.allow_duplicates = true;
    r.tracy_special_items = {idol};
    // The same item twice, serial included: the list must come back with two entries, not merged
    // into one.
    r.organ_stolen_goods = {idol, idol};
    // "Mage" comes before "alley" here, the reverse of OldProgressBlob::Completion, which takes
    // the chapter first. Both are strings, so the compiler would not notice them swapped.
    r.completion_records = {{"Mage", "alley", {2, 1}, 3, 1, 0}};
    // The 9 is there to be lost: the fourth number is not stored, so it must read back as 0.
    r.pending_house_bosses = {{"rat", 2, 1, 9}};
    r.queued_npc_sequences = {{6, "organ_intro"}};
    r.completed_entries = {"a", "b"};
    r.act_difficulty = {1, 2, 3};
    r.final_chapter_best_difficulty = {0, -1, 2};
    r.house_boss_results[1] = {0, 1, 2};
    r.winning_kaiju = "pyrophina";
    r.stray_chance_cats = {5};
    r.last_house_boss_difficulty = 4;
    r.organ_name = "Bo";
    r.queued_immediate_cutscenes = {"now"};
    return r;
}

// Takes the record by value because serializing can change it, as with the kaiju's name. The
// caller's record stays as it was and can be compared afterwards.
std::vector<uint8_t> written(ProgressRecord r) {
    ByteStream s;
    s.mode = ByteStream::WritingMemory;
    // Writing reports the current version, since a record is written in the newest layout whatever
    // blob it was once read from.
    EXPECT_EQ(SerializeProgressRecord(r, s), kProgressRecordVersion);
    // The bytes are copied out because the stream ends with this function.
    return std::vector<uint8_t>(s.data(), s.data() + s.size());
}

TEST(ProgressRecord, WhatIsWrittenReadsBackWhole) {
    const ProgressRecord before = filled();
    int32_t version = 0;
    // Goes through read(), so this also checks that the written record is used up to its last
    // byte.
    const ProgressRecord after = read(written(before), version);
    EXPECT_EQ(version, kProgressRecordVersion);
    for (size_t i = 0; i < kProgressNpcCount; ++i) {
        EXPECT_EQ(after.npcs[i].completed_favor_levels, before.npcs[i].completed_favor_levels);
        EXPECT_EQ(after.npcs[i].current_favor_level, before.npcs[i].current_favor_level);
        EXPECT_EQ(after.npcs[i].favor, before.npcs[i].favor);
        EXPECT_EQ(after.npcs[i].reward_ready, before.npcs[i].reward_ready);
        EXPECT_EQ(after.npcs[i].unlocked, before.npcs[i].unlocked);
        EXPECT_EQ(after.npcs[i].rng.s3, before.npcs[i].rng.s3);
        EXPECT_EQ(after.npcs[i].rep_reward_count, 4);
    }
    // An assert, not an expectation: a wrong count here ends the test before the item checks that
    // follow.
    ASSERT_EQ(after.organ_stolen_goods.size(), 2u);
    EXPECT_EQ(after.tracy_special_items[0].name, "Idol");
    EXPECT_EQ(after.tracy_special_items[0].serial, 3);
    EXPECT_TRUE(after.tracy_special_items[0].allow_duplicates);
    EXPECT_EQ(after.completion_records, before.completion_records);
    // The fourth number of a waiting house boss lives in memory only.
    EXPECT_EQ(after.pending_house_bosses, (std::vector<ProgressRecord::PendingHouseBoss>{{"rat", 2, 1, 0}}));
    EXPECT_EQ(after.queued_npc_sequences, before.queued_npc_sequences);
    EXPECT_EQ(after.act_difficulty, before.act_difficulty);
    EXPECT_EQ(after.final_chapter_best_difficulty, before.final_chapter_best_difficulty);
    EXPECT_EQ(after.house_boss_results, before.house_boss_results);
    EXPECT_EQ(after.winning_kaiju, "pyrophina");
    EXPECT_EQ(after.stray_chance_cats, before.stray_chance_cats);
    EXPECT_EQ(after.last_house_boss_difficulty, 4);
    EXPECT_EQ(after.organ_name, "Bo");
    EXPECT_EQ(after.queued_immediate_cutscenes, before.queued_immediate_cutscenes);
    // Written again, it is the same bytes: nothing drifts between the two directions.
    EXPECT_EQ(written(after), written(before));
    // Writing keeps the kaiju's name as given and holds it in lower case from then on.
    ProgressRecord mixed = filled();
    // filled() uses a lower-case name, which could not show whether writing changes it, so this
    // one gets a capital.
    mixed.winning_kaiju = "Pyrophina";
    ByteStream s;
    SerializeProgressRecord(mixed, s);
    // The check is on the record that was written, not on one read back: serializing takes it by
    // reference and leaves the lower-case name in it.
    EXPECT_EQ(mixed.winning_kaiju, "pyrophina");
}

// A blob cut anywhere fails its read, as does one of a newer build; neither is read as
// something else.
TEST(ProgressRecord, ABlobCutShortOrFromANewerBuildFailsItsRead) {
    const std::vector<uint8_t> whole = written(filled());
    // Tries every length from 0, an empty blob, up to one byte short of the whole. The cuts
    // therefore fall inside numbers, inside texts and exactly between fields, and each has to
    // throw.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        ByteStream s(whole.data(), int32_t(cut));
        s.set_checked(true);
        // A fresh record for each cut, so nothing from an earlier partial read carries over.
        ProgressRecord r;
        EXPECT_THROW(SerializeProgressRecord(r, s), ByteStreamError) << "cut at " << cut;
    }
    std::vector<uint8_t> newer = whole;
    const int32_t next = kProgressRecordVersion + 1;
    // The version is the first four bytes of the blob. Just those are changed and the rest stays a
    // complete current record, so the version alone can be what makes the read fail.
    std::memcpy(newer.data(), &next, 4);
    ByteStream s(newer.data(), int32_t(newer.size()));
    s.set_checked(true);
    ProgressRecord r;
    // Caught by hand instead of with EXPECT_THROW because the message is examined too.
    try {
        SerializeProgressRecord(r, s);
        // Reached when no exception came; without this line a newer blob that read normally would
        // let the test pass.
        ADD_FAILURE() << "a newer record was read";
    } catch (const ByteStreamError& e) {
        // The message has to give the reason and name the record, so that someone with a failed
        // load can tell which blob was too new. The full text is printed if either part is
        // missing.
        EXPECT_NE(std::string(e.what()).find("newer version"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("npc_progress"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace progress_record_test
