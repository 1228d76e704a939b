// The campaign-wide progress of one save as it is stored: every non-player character's favour and
// shop state, the acts' difficulties, the house boss schedule, the shops' kept stock, the
// progression entries that have run, the queues of popups, cutscenes and NPC sequences, side
// quests and the completion records. The director's progress component holds one and adds what it
// does with it; this is its data and its byte form, the blob "npc_progress".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/shops/ShopItem.h"
#include "game/rules/saves/Uses.h"
#include "util/core/Random.h"

namespace brennic {
class ByteStream;
}  // namespace brennic

namespace brennic::saves {

// The blob's version this build writes; it reads every older one and refuses a newer one.
constexpr int32_t kProgressRecordVersion = 38;
constexpr size_t kProgressNpcCount = 8;

struct ProgressRecord {
    struct FavorLevelCount {
        std::string level;
        int32_t times = 0;
        bool operator==(const FavorLevelCount&) const = default;
    };
    struct NpcProgress {
        // Favour levels finished for good, in finishing order.
        std::vector<FavorLevelCount> completed_favor_levels;
        // Empty while none is chosen.
        std::string current_favor_level;
        int32_t favor_level_repeats = 0;
        int32_t favor = 0;
        // Tracy's only: the last cat age her levels asked for.
        int32_t last_required_age = 0;
        bool reward_ready = false;
        int32_t shop_level = 0;
        bool unlocked = false;
        bool accepting_cats = false;
        int32_t rep_reward_count = 0;
        // The NPC's own draws (Beanies' side quests); reseeded from the rules stream at each load.
        Random rng{0x9e3779b97f4a7c15ull, 0xbf58476d1ce4e5b9ull, 0x94d049bb133111ebull, 0x2545f4914f6cdd1dull};
    };
    struct NpcSequence {
        int32_t npc = 0;
        std::string name;
        bool operator==(const NpcSequence&) const = default;
    };
    struct PendingHouseBoss {
        std::string name;
        // Days before it may be scheduled.
        int32_t cooldown = 0;
        int32_t times_fought = 0;
        // Carried along in memory, never saved.
        int32_t spare = 0;
        bool operator==(const PendingHouseBoss&) const = default;
    };
    // The best results of a class (or "any") in a chapter, and how often it was completed there.
    struct CompletionRecord {
        std::string class_name;
        std::string area;
        // The best difficulty, and the best on the hard path; -1 for never.
        std::array<int32_t, 2> best{-1, -1};
        int32_t count = 0;
        int32_t monoclass_completions = 0;
        int32_t solocat_completions = 0;
        bool operator==(const CompletionRecord&) const = default;
    };

    // Back to what a load starts from: the NPC and act records at their defaults (each NPC with
    // a generator seeded from `rules`), the resummoning off and the three house-shop lists empty.
    // Nothing else is touched: a blob that carries the rest overwrites it.
    void ResetForLoad(Random& rules);

    std::array<NpcProgress, kProgressNpcCount> npcs{};
    // Per act 1..3: the highest difficulty unlocked, the best difficulty the act's last chapter
    // was completed at (-1 never), the difficulty chosen, and the best difficulty each of the
    // act's three house bosses was beaten at (-1 never).
    std::array<int32_t, 3> unlocked_difficulty{};
    std::array<int32_t, 3> final_chapter_best_difficulty{-1, -1, -1};
    std::array<int32_t, 3> act_difficulty{};
    std::array<std::array<int32_t, 3>, 3> house_boss_results{{{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}}};
    bool resummon_bosses_unlocked = false;

    // The next house boss (empty for none): days until it comes, times it was fought, and -1 for
    // a normal visit or the rematch difficulty.
    std::string house_boss;
    int32_t house_boss_countdown = 0;
    int32_t house_boss_times_fought = 0;
    int32_t house_boss_difficulty = 0;
    std::vector<PendingHouseBoss> pending_house_bosses;
    std::vector<std::string> beaten_house_bosses;
    // The kaiju that won the fight of the two kaiju, always in lower case.
    std::string winning_kaiju;
    // "???" while the player has not named him.
    std::string organ_name;
    std::string current_house_weather;
    bool force_next_weather = false;
    bool organname_set = false;
    // The house may be furnished: set by the first new day on which the house owns a piece it has
    // not put up; the build drawer stays shut until then.
    bool furniture_unlocked = false;

    std::vector<shops::ShopItem> jack_shop_stock;
    std::vector<shops::ShopItem> tracy_house_shop_stock;
    std::vector<shops::ShopItem> organ_stolen_goods;
    std::vector<shops::ShopItem> tracy_special_items;
    std::vector<std::string> donated_abilities;
    std::vector<std::string> donated_passives;
    std::vector<std::string> tracy_idol_pool;
    std::vector<std::string> tracy_idols_given;
    bool keep_tracy_special_order = false;
    bool organ_took_goods = false;
    bool jack_shop_restocked = false;
    bool tracy_shop_restocked = false;
    bool tracy_shop_visited = false;
    bool jack_shop_visited = false;
    int32_t shop_item_serial = 0;
    int32_t pending_organ_favor = 0;
    int32_t adventures_completed = 0;
    int32_t adventures_failed = 0;
    std::vector<std::string> blank_collar_classes;

    std::vector<NpcSequence> queued_npc_sequences;
    std::vector<NpcSequence> finished_npc_sequences;
    // The names of the entries that have run, without repeats, in ascending byte order.
    std::vector<std::string> completed_entries;
    // Entries whose popup waits to be shown, and cutscenes waiting to be played; oldest first.
    std::vector<std::string> pending_popups;
    // Item quests in the order started, each at most once.
    std::vector<std::string> active_item_quests;
    // What the next day's first pass applies.
    std::vector<std::string> npcs_to_unlock_tomorrow;
    std::vector<std::string> recent_side_quest_items;
    std::vector<std::string> open_side_quests;
    std::vector<std::string> queued_night_cutscenes;
    std::vector<std::string> queued_day_cutscenes;
    std::vector<std::string> queued_immediate_cutscenes;
    std::vector<std::string> sequences_to_trigger_tomorrow;
    std::vector<std::string> savefile_flags_tomorrow;
    // Chapters entered at least once, each once.
    std::vector<std::string> visited_chapters;
    std::vector<CompletionRecord> completion_records;
    std::vector<uint64_t> stray_chance_cats;
    int32_t last_house_boss_difficulty = -1;
};

// Reads or writes the record by the stream's mode and returns the version the blob holds (the
// newest when writing). Reading fails through the stream, before the end of the record, on a
// version that is newer or negative, on a count the bytes left cannot hold and on a blob that
// ends early; in a checked stream that is a ByteStreamError, so the caller can refuse the slot.
// A field the blob's version lacks keeps its value.
int32_t SerializeProgressRecord(ProgressRecord& record, ByteStream& stream);
// A uint64 count, then the ids.
void SerializeIdList(ByteStream& stream, std::vector<uint64_t>& ids);

}  // namespace brennic::saves
