/*
 * Reads and writes the campaign progress blob with one set of functions, the stream's mode
 * deciding the direction, so both sides share one field order. The version comes first and opens
 * or shuts the gates that follow; a shut gate consumes no bytes. ResetForLoad belongs before a
 * read, since what an old blob lacks keeps the value it had. Lists go through a helper that checks
 * their count before making room for them.
 */
#include "game/rules/saves/ProgressRecord.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "game/rules/saves/RecordFields.h"
#include "game/rules/saves/SaveRecords.h"
#include "util/files/ByteStream.h"

namespace brennic::saves {

namespace {

using record_fields::field;
using record_fields::reading;
using record_fields::writing;

// A bool is one byte; any stored byte but 0 reads as true (a byte that is not 0 or 1 must not
// become a bool holding neither).
void progress_flag(ByteStream& s, bool& value) {
    uint8_t byte = value ? 1 : 0;
    field(s, byte);
    if (reading(s)) value = byte != 0;
}

void progress_texts(ByteStream& s, std::vector<std::string>& list) {
    if (writing(s))
        s.write_string_vector(list);
    else if (reading(s))
        s.read_string_vector(list);
}

// A uint64 count checked against the bytes left (each entry takes at least `shortest` bytes),
// then the entries through `entry`; reading replaces the list.
template <class T, class F> void counted_list(ByteStream& s, std::vector<T>& entries, const char* name, int64_t shortest, F entry) {
    uint64_t count = entries.size();
    field(s, count);
    if (reading(s)) {
        // Checked before the assign, so a damaged count is reported instead of asking for a huge
        // allocation. The clamp keeps a count above INT64_MAX from turning negative in the signed
        // argument.
        check_count_fits(s, name, int64_t(std::min<uint64_t>(count, INT64_MAX)), shortest);
        // Old entries are dropped, not reused: inside a list, a field the blob's version lacks
        // gets its default, not a value from the previous contents.
        entries.assign(size_t(count), T{});
    }
    for (T& e : entries) entry(e);
}

void random_state(ByteStream& s, Random& r) {
    field(s, r.s0);
    field(s, r.s1);
    field(s, r.s2);
    field(s, r.s3);
}

void npc_record(ByteStream& s, ProgressRecord::NpcProgress& n, int32_t version) {
    counted_list(s, n.completed_favor_levels, "favour level list", 12, [&](ProgressRecord::FavorLevelCount& level) {
        field(s, level.level);
        field(s, level.times);
    });
    field(s, n.current_favor_level);
    field(s, n.favor_level_repeats);
    field(s, n.favor);
    field(s, n.last_required_age);
    progress_flag(s, n.reward_ready);
    if (version >= 4) field(s, n.shop_level);
    if (version >= 19) {
        progress_flag(s, n.unlocked);
        progress_flag(s, n.accepting_cats);
    } else if (reading(s)) {
        // Before the flags existed every NPC of the record was open.
        n.unlocked = true;
        n.accepting_cats = true;
    }
    // Replaces the seed given by ResetForLoad; a blob older than 23 goes on with that seed.
    if (version >= 23) random_state(s, n.rng);
    if (version >= 32) field(s, n.rep_reward_count);
}

void sequence_list(ByteStream& s, std::vector<ProgressRecord::NpcSequence>& entries) {
    counted_list(s, entries, "sequence list", 12, [&](ProgressRecord::NpcSequence& e) {
        field(s, e.npc);
        field(s, e.name);
    });
}

std::string lower_kaiju(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

void ProgressRecord::ResetForLoad(Random& rules) {
    for (NpcProgress& n : npcs) {
        n = NpcProgress{};
        // Four draws for each of the eight NPCs, so a reset moves the rules stream on by 32
        // whatever the blob holds. The | 1 keeps the four seed words from all being zero.
        n.rng = Random(random_next(rules), random_next(rules), random_next(rules), random_next(rules) | 1);
    }
    // Blobs before version 27 carry none of these, so without the reset a load would keep the
    // difficulties of whatever the record held before.
    unlocked_difficulty = {0, 0, 0};
    final_chapter_best_difficulty = {-1, -1, -1};
    act_difficulty = {0, 0, 0};
    for (auto& act : house_boss_results) act = {-1, -1, -1};
    resummon_bosses_unlocked = false;
    jack_shop_stock.clear();
    tracy_house_shop_stock.clear();
    organ_stolen_goods.clear();
}

void SerializeIdList(ByteStream& s, std::vector<uint64_t>& ids) {
    counted_list(s, ids, "cat id list", 8, [&](uint64_t& id) { field(s, id); });
}

int32_t SerializeProgressRecord(ProgressRecord& r, ByteStream& s) {
    // When writing, this stays at the newest version, so every gate below is open and the whole
    // layout goes out. A new field needs a higher version and a gate of its own, or older blobs
    // would be read out of step.
    int32_t version = kProgressRecordVersion;
    field(s, version);
    if (reading(s)) check_record_version(s, "npc_progress", version, kProgressRecordVersion);
    // Blobs before 18 hold seven NPCs. The eighth keeps its reset state and so stays locked, while
    // npc_record opens the seven it reads.
    const size_t npc_count = version >= 18 ? kProgressNpcCount : kProgressNpcCount - 1;
    for (size_t i = 0; i < npc_count; ++i) npc_record(s, r.npcs[i], version);
    if (version >= 2) {
        shops::SerializeShopItems(r.jack_shop_stock, s);
        shops::SerializeShopItems(r.tracy_house_shop_stock, s);
        shops::SerializeShopItems(r.organ_stolen_goods, s);
    }
    // Gates stand in byte order, not version order: a version 4 blob skips this list and still
    // reads the flag after it. Sorting them by version would break existing saves.
    if (version >= 5) shops::SerializeShopItems(r.tracy_special_items, s);
    if (version >= 3) progress_flag(s, r.organ_took_goods);
    if (version >= 6) {
        field(s, r.shop_item_serial);
        progress_texts(s, r.blank_collar_classes);
    }
    if (version >= 7) {
        progress_texts(s, r.donated_abilities);
        progress_texts(s, r.donated_passives);
    }
    if (version >= 8) field(s, r.pending_organ_favor);
    if (version >= 9) {
        sequence_list(s, r.queued_npc_sequences);
        sequence_list(s, r.finished_npc_sequences);
    }
    if (version >= 10) {
        progress_texts(s, r.completed_entries);
        progress_texts(s, r.pending_popups);
    }
    if (version >= 11) {
        counted_list(s, r.pending_house_bosses, "house boss list", 12, [&](ProgressRecord::PendingHouseBoss& boss) {
            field(s, boss.name);
            field(s, boss.cooldown);
            // Blobs from 11 to 16 leave this at the 0 that counted_list gave the new entry.
            if (version >= 17) field(s, boss.times_fought);
            if (reading(s)) boss.spare = 0;
        });
        progress_texts(s, r.beaten_house_bosses);
        progress_texts(s, r.visited_chapters);
    }
    if (version >= 12) progress_texts(s, r.active_item_quests);
    if (version >= 13) {
        // The 28 bytes are two empty texts of 8 and three numbers of 4. The two counts added in
        // version 14 are left out, since a version 13 entry can really be that short.
        counted_list(s, r.completion_records, "completion list", 28, [&](ProgressRecord::CompletionRecord& c) {
            // Area goes first although the struct declares class_name first. Both are texts, so
            // swapping them would raise no error and just exchange the values.
            field(s, c.area);
            field(s, c.class_name);
            field(s, c.best[0]);
            field(s, c.best[1]);
            field(s, c.count);
            if (version >= 14) {
                field(s, c.monoclass_completions);
                field(s, c.solocat_completions);
            } else if (reading(s)) {
                // Differs from the 0 of a fresh record, so an entry from version 13 can be told
                // apart from one that counted none.
                c.monoclass_completions = -1;
                c.solocat_completions = 0;
            }
        });
    }
    if (version >= 16) {
        progress_texts(s, r.tracy_idol_pool);
        progress_texts(s, r.tracy_idols_given);
        progress_flag(s, r.keep_tracy_special_order);
    }
    if (version >= 19) {
        progress_flag(s, r.jack_shop_restocked);
        progress_flag(s, r.tracy_shop_restocked);
    }
    if (version >= 20) progress_texts(s, r.npcs_to_unlock_tomorrow);
    if (version >= 21) field(s, r.organ_name);
    if (version >= 22) {
        progress_flag(s, r.tracy_shop_visited);
        progress_flag(s, r.jack_shop_visited);
    }
    if (version >= 23) {
        progress_texts(s, r.recent_side_quest_items);
        progress_texts(s, r.open_side_quests);
    }
    if (version >= 24) progress_texts(s, r.queued_day_cutscenes);
    if (version >= 25) progress_texts(s, r.queued_night_cutscenes);
    if (version >= 26) {
        field(s, r.adventures_completed);
        field(s, r.adventures_failed);
    }
    if (version >= 27) {
        // Stored act by act, not array by array: six numbers for an act, then the six of the next.
        for (size_t act = 0; act < 3; ++act) {
            field(s, r.unlocked_difficulty[act]);
            field(s, r.final_chapter_best_difficulty[act]);
            field(s, r.act_difficulty[act]);
            for (int32_t& best : r.house_boss_results[act]) field(s, best);
        }
        progress_flag(s, r.resummon_bosses_unlocked);
    }
    if (version >= 30) {
        progress_texts(s, r.sequences_to_trigger_tomorrow);
        progress_texts(s, r.savefile_flags_tomorrow);
    }
    if (version >= 31) SerializeIdList(s, r.stray_chance_cats);
    if (version >= 34) field(s, r.winning_kaiju);
    // Outside the gate on purpose of the lower-case rule: a name read in mixed case and one kept
    // from before an older blob both end up lowered.
    r.winning_kaiju = lower_kaiju(r.winning_kaiju);
    if (version >= 36) progress_texts(s, r.queued_immediate_cutscenes);
    if (version >= 37) field(s, r.last_house_boss_difficulty);
    return version;
}

}  // namespace brennic::saves
