// The milestones of a run turned into progress: an adventure ended (completed or failed), a
// chapter entered, a chapter completed, a chapter's boss beaten by the classes of the party, and
// the difficulties reached across acts and chapters. Each updates the record, then runs the
// progression entries that name the milestone, in file order.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <unordered_set>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "util/ruk/RukObject.h"

namespace brennic::director {

namespace {

// Spelling and case must match the area and class_name of the completion records.
// CheckDifficultyCompletion joins the two into one key, such as "cavesMage", and a name that
// differs would leave the checklist unfinished for good.
constexpr std::array<const char*, 9> kChecklistChapters = {"caves",    "boneyard", "moon",       "core",     "jurassic",
                                                           "theend",   "meatworld", "dimensionx", "endoftime"};
constexpr std::array<const char*, 14> kChecklistClasses = {"Fighter", "Hunter",      "Mage",    "Tank",   "Medic",
                                                           "Thief",   "Necromancer", "Psychic", "Butcher", "Druid",
                                                           "Tinkerer", "Monk",       "Jester",  "Colorless"};

// A chapter value that is no scalar matches no chapter.
std::string chapter_text(const RukObject& field) { return field.get_string_or("invalid"); }

bool entry_flag(const RukObject& field) { return field.get_bool_or(false); }

// An entry without the field gets -1, so a run at difficulty 0 or above passes the test.
int32_t entry_required_difficulty(const RukObject& entry) { return entry.child("required_difficulty").get_int_or(-1); }

// Null when the record has no director or no live campaign. Both callers test for it before they
// touch inventory or cats.
QuilDirector* completion_campaign(const GlobalProgressionData& record) {
    return record.director ? QuilDirector::live(*record.director) : nullptr;
}

}  // namespace

// Only the presence of the key counts here, its value is not read. The false leaves the entry's
// own requirements in force.
void GlobalProgressionData::RunEntriesWith(const char* event_key) {
    for (const RukObject& entry : progression_unlocks)
        if (entry.child(event_key).exists()) RunUnlockEntry(entry, false);
}

void GlobalProgressionData::RunUnlockEntryByName(const std::string& name, bool skip_requirements) {
    RunUnlockEntry(progression_unlocks.child(name), skip_requirements);
}

// The path is tested here because RunUnlockEntry is not told which path was taken. On the hard
// path the entry runs whether or not it asks for it.
void GlobalProgressionData::RunUnlockEntryForPath(const std::string& name, bool hard_path) {
    const RukObject& entry = progression_unlocks.child(name);
    if (!hard_path && entry_flag(entry.child("requires_hard_path"))) return;
    RunUnlockEntry(entry, false);
}

// The counter and the favor are settled before the entries run, so the entries see the finished
// adventure already counted.
void GlobalProgressionData::CompleteAdventure() {
    organ_stolen_goods.clear();
    organ_took_goods = false;
    adventures_completed += 1;
    if (pending_organ_favor > 0 && npcs[NPC::Organ].shop_level >= 1)
        AddFavor(NPC::Organ, nullptr, pending_organ_favor);
    // Cleared outside the condition: favor still pending while the shop level is below 1 is
    // dropped, not carried to the next adventure.
    pending_organ_favor = 0;
    RunEntriesWith("complete_adventure");
}

void GlobalProgressionData::FailAdventure() {
    organ_stolen_goods.clear();
    adventures_failed += 1;
    // Goods are lost only once Frank is unlocked and a live campaign has an inventory. Otherwise
    // the failure is just counted and its entries run.
    QuilDirector* campaign = completion_campaign(*this);
    if (npcs[NPC::Frank].unlocked && campaign && campaign->inventory) {
        NpcProgress& organ = npcs[NPC::Organ];
        const int32_t level = organ.shop_level;
        // Maps level 1 to 0 and level 7 to 1, clamped beyond both ends. The share p then goes from
        // 20% to 50%; level 4 gives t 0.5 and p 0.35.
        const float t = std::min(1.0f, std::max(0.0f, float(level - 1) * (1.0f / 6.0f)));
        const float p = t * 0.5f + (1.0f - t) * 0.2f;
        // Takes the share p rounded up, but at least a minimum that also grows with t, and never
        // more than is held. At level 4 the minimum for coins is 12 (12.5 rounded down): of 41
        // coins 15 go, while of 10 the share would be 4, under the minimum, so all 10 go.
        auto take = [&](int32_t held, float low, float high) {
            int32_t amount = int32_t(std::ceil(float(held) * p));
            const int32_t floor_value = int32_t(std::floor(t * high + (1.0f - t) * low));
            if (amount < floor_value) amount = std::min(held, floor_value);
            return std::max(amount, 0);
        };
        Inventory& inventory = *campaign->inventory;
        int32_t coins = take(inventory.coins, 5.0f, 20.0f);
        int32_t food = take(inventory.food, 10.0f, 30.0f);
        // Subtracted before the token below is raised to 1, so the token changes only the list of
        // stolen goods and cannot push an empty purse below zero.
        inventory.coins -= coins;
        inventory.food -= food;
        // Before he is met he always leaves a token of himself, taken or not.
        if (!organ.unlocked) {
            coins = std::max(coins, 1);
            food = std::max(food, 1);
        }
        auto goods = [&](shops::ShopItemKind kind, int32_t amount) {
            shops::ShopItem entry;
            entry.kind = kind;
            entry.amount = amount;
            organ_stolen_goods.push_back(entry);
        };
        if (coins > 0) goods(shops::ShopItemKind::Coins, coins);
        if (food > 0) goods(shops::ShopItemKind::Food, food);
        TakeOrganGrinderItems(inventory.items, level, t);
        // At the first meeting pending favor is left untouched; it is paid at a later failure, or
        // settled by CompleteAdventure. The unlocked flag may change only here, after the token
        // test above has read it.
        if (!organ.unlocked) {
            organ.unlocked = true;
            TriggerNPCUnlockSequence(NPC::Organ, "organ_intro");
        } else if (pending_organ_favor != 0) {
            AddFavor(NPC::Organ, nullptr, pending_organ_favor);
            pending_organ_favor = 0;
        }
        // Set even when the inventory had nothing to give, so it can be true beside an empty list.
        organ_took_goods = true;
    }
    RunEntriesWith("fail_adventure");
}

// Moves up to three backpack items into organ_stolen_goods, behind the coins and food already
// listed. The caller passes the level read before favor is added, so favor paid by the same
// failure does not alter the theft.
void GlobalProgressionData::TakeOrganGrinderItems(items::Inventory& inventory, int32_t level, float t) {
    // Quest items are Beanies' and the broken ones worth nothing: he leaves both.
    std::vector<int64_t> candidates;
    for (const auto& [item_id, item] : inventory.backpack)
        if (!item.IsQuestItem() && item.storage_state != content::SpawnDatabase::kBrokenState)
            candidates.push_back(item_id);
    // One item up to level 1, two at levels 2 to 4, three from level 5, or fewer when the
    // candidates run out.
    const int32_t turns = level >= 5 ? 3 : level >= 2 ? 2 : 1;
    // The higher his level, the more he looks through before he picks, so the rarer his pick.
    const int32_t looks = int32_t(std::ceil(t * 18.0f + 1.0f));
    // Takes a position in candidates, not an item id. The at() relies on each remaining candidate
    // still being in the backpack.
    auto rank = [&](size_t at) { return inventory.backpack.at(candidates[at]).GetRarityRank(); };
    for (int32_t turn = 0; turn < turns && !candidates.empty(); ++turn) {
        const int n = int(candidates.size());
        size_t pick = size_t(random_index(n, thread_random));
        // Starts at 1 because the first draw above is already one look: level 1 has 1 look in all,
        // level 4 has 10, level 7 has 19. Draws may hit the same item again, and on equal rank the
        // earlier pick stays.
        for (int32_t look = 1; look < looks; ++look)
            if (const size_t drawn = size_t(random_index(n, thread_random)); rank(drawn) > rank(pick)) pick = drawn;
        const int64_t taken = candidates[pick];
        shops::ShopItem entry;
        entry.kind = shops::ShopItemKind::Item;
        // Must be read before the remove below, after which the id can no longer be looked up.
        entry.item = inventory.backpack.at(taken);
        entry.name = entry.item.name;
        organ_stolen_goods.push_back(entry);
        inventory.remove(taken);
        // Keeps candidates in step with the backpack, so a later turn neither picks this item
        // again nor asks for the rank of one that is gone.
        candidates.erase(candidates.begin() + std::ptrdiff_t(pick));
    }
}

// The chapter is listed once, but its entries are run on every visit, not just the first.
void GlobalProgressionData::VisitChapter(const std::string& chapter) {
    if (std::find(visited_chapters.begin(), visited_chapters.end(), chapter) == visited_chapters.end())
        visited_chapters.push_back(chapter);
    for (const RukObject& entry : progression_unlocks)
        if (entry.child("visit_chapter").exists() && chapter_text(entry.child("visit_chapter")) == chapter)
            RunUnlockEntry(entry, false);
}

// Keeps the best difficulty for chapter 4 of acts 1 to 3 and ignores everything else; the act test
// also guards the index. The value only rises, so both completion methods may report the same run.
void GlobalProgressionData::RecordFinalChapter(int32_t act, int32_t chapter, int32_t difficulty) {
    if (chapter != 4 || act < 1 || act > 3) return;
    int32_t& best = final_chapter_best_difficulty[size_t(act - 1)];
    best = std::max(best, difficulty);
}

void GlobalProgressionData::CompleteChapter(const std::string& chapter, bool hard_path, const RunFacts& run) {
    // Without the boss node entered nothing at all is recorded: no best difficulty, no settled
    // quest items, no chapter marks.
    if (!run.boss_node_entered) return;
    if (run.chapter == 4) {
        RecordFinalChapter(run.act, run.chapter, run.difficulty);
        CheckDifficultyCompletion();
    }
    // Comes before the entries, so that they run with the quest items already settled.
    SettleSideQuestItems(chapter);
    for (const RukObject& entry : progression_unlocks) {
        // The hard path test belongs to this field alone; the complete_chapters list below is
        // checked without regard to the path.
        if (const RukObject& field = entry.child("complete_chapter");
            field.exists() && chapter_text(field) == chapter && (hard_path || !entry_flag(entry.child("requires_hard_path"))))
            RunUnlockEntry(entry, false);
        const RukObject& chapters = entry.child("complete_chapters");
        if (!chapters.exists()) continue;
        // Each entry keeps its own marks in the save file, so chapters finished in separate calls
        // add up. An entry named e gets "e_chaptertrack_caves" set to 1 after caves, even if its
        // list does not name caves.
        const std::string track = entry.name + "_chaptertrack_";
        if (save_file) save_file->CacheIntProperty(track + chapter, 1);
        // An empty list means any chapter will do, and needs no save file.
        if (chapters.type == RukObject::Type::Array && chapters.child_count() == 0) {
            RunUnlockEntry(entry, false);
            continue;
        }
        bool all = true;
        // Without a save file no listed chapter counts as done. Nothing here clears the marks, so
        // a completed list is handed to RunUnlockEntry again at each later chapter.
        for (const RukObject& name : chapters)
            if (!save_file || save_file->GetIntProperty(track + chapter_text(name), 0) == 0) all = false;
        if (all) RunUnlockEntry(entry, false);
    }
}

// Reaches the items worn by cats of the party and the reserve; ids the database does not know are
// skipped.
void GlobalProgressionData::SettleSideQuestItems(const std::string& chapter) {
    QuilDirector* campaign = completion_campaign(*this);
    if (campaign == nullptr || campaign->cat_database == nullptr) return;
    const int32_t index = content::spawn_content().chapter_index(chapter);
    auto settle = [&](int64_t cat_id) {
        cats::CatData* cat = campaign->cat_database->GetCat(cat_id);
        if (cat == nullptr) return;
        for (items::Equipment& item : cat->equipment.slots) {
            // The destination is a signed byte: 255 is no chapter and matches none.
            if (item.empty() || !item.IsQuestItem() || int8_t(item.hint_destination) != index) continue;
            // Setting the flag twice is harmless, but the state below moves one step per call: a
            // broken item becomes worn, and only another call would take it on to 2.
            item.flags |= content::SpawnDatabase::kQuestCompleteFlag;
            // The journey's end mends the item a little, so that it comes home to be handed in.
            if (item.storage_state == content::SpawnDatabase::kBrokenState)
                item.storage_state = content::SpawnDatabase::kWornState;
            else if (item.storage_state == content::SpawnDatabase::kWornState ||
                     item.storage_state == content::SpawnDatabase::kWornLateState)
                item.storage_state = 2;
        }
    };
    for (int64_t cat_id : campaign->party) settle(cat_id);
    for (int64_t cat_id : campaign->reserve) settle(cat_id);
}

// Records must be updated first, then the entries that read them, and the difficulty check last.
void GlobalProgressionData::CompleteChapterWithClass(const std::string& chapter, bool hard_path, const RunFacts& run) {
    RecordFinalChapter(run.act, run.chapter, run.difficulty);
    const int32_t d = run.difficulty;
    const bool solo = run.starting_classes.size() == 1;
    // A solo run is not also a monoclass run, so a run raises at most one of the two counters.
    // Three Mages are mono, one Mage is solo.
    const bool mono = !solo && std::all_of(run.starting_classes.begin(), run.starting_classes.end(),
                                           [&](const std::string& c) { return c == run.starting_classes.front(); });
    // The reference points into the vector and a later push_back may invalidate it, so it is used
    // at once and not kept.
    auto record_of = [&](const std::string& klass) -> CompletionRecord& {
        for (auto it = completion_records.rbegin(); it != completion_records.rend(); ++it)
            if (it->area == chapter && it->class_name == klass) return *it;
        completion_records.push_back({klass, chapter});
        return completion_records.back();
    };
    // With two Mages at the finish the first raises the counters, the second only touches the best
    // difficulty, which is kept apart for the normal path (0) and the hard path (1).
    auto count_and_best = [&](CompletionRecord& r, bool first) {
        if (first) {
            r.count += 1;
            if (solo) r.solocat_completions += 1;
            if (mono) r.monoclass_completions += 1;
        }
        int32_t& best = r.best[hard_path ? 1 : 0];
        best = std::max(best, d);
    };
    std::unordered_set<std::string> counted;
    for (const std::string& klass : run.finishing_classes) {
        count_and_best(record_of(klass), counted.insert(klass).second);
        for (const RukObject& entry : progression_unlocks) {
            const RukObject& with_class = entry.child("complete_chapter_with_class");
            // The field is a pair: chapter first, class second.
            if (with_class.exists() && chapter_text(with_class.item(0)) == chapter &&
                with_class.item(1).get_string_or("") == klass) {
                const bool path_ok = hard_path || !entry_flag(entry.child("requires_hard_path"));
                const bool mono_ok = mono || !entry_flag(entry.child("requires_monoclass_run"));
                const bool solo_ok = solo || !entry_flag(entry.child("requires_solocat_run"));
                if (path_ok && mono_ok && solo_ok && d >= entry_required_difficulty(entry)) RunUnlockEntry(entry, false);
            }
            // The current chapter was counted just above, so the run that fills the last gap
            // already completes the checklist. Difficulty and path play no part.
            const RukObject& checklist = entry.child("complete_checklist_with_class");
            if (checklist.exists() && checklist.get_string_or("") == klass &&
                std::all_of(kChecklistChapters.begin(), kChecklistChapters.end(), [&](const char* c) {
                    const CompletionRecord* r = FindCompletionRecord(klass, c);
                    return r && r->count > 0;
                }))
                RunUnlockEntry(entry, false);
        }
    }
    // The class-free record counts once per call, however many cats finished.
    count_and_best(record_of("any"), true);
    for (const RukObject& entry : progression_unlocks) {
        const RukObject& boss = entry.child("beat_chapter_boss");
        if (!boss.exists() || chapter_text(boss) != chapter) continue;
        if (!hard_path && entry_flag(entry.child("requires_hard_path"))) continue;
        if (d >= entry_required_difficulty(entry)) RunUnlockEntry(entry, false);
    }
    std::sort(completion_records.begin(), completion_records.end(), [](const CompletionRecord& a, const CompletionRecord& b) {
        return std::tie(a.class_name, a.area) < std::tie(b.class_name, b.area);
    });
    // Has to follow the record updates, since it reads completion_records.
    CheckDifficultyCompletion();
}

void GlobalProgressionData::CheckDifficultyCompletion() {
    // Set j collects the keys of all that was beaten at difficulty j or higher. A key goes into
    // each set from 0 up to its best, so completing a level also completes the ones below it.
    std::array<std::unordered_set<std::string>, 4> sets;
    for (int32_t act = 1; act <= 3; ++act) {
        const size_t a = size_t(act - 1);
        // An act is worth its weakest result: a final chapter at 3 with house bosses at 2, 2 and 1
        // gives 1, which puts the act's key into sets 0 and 1. A negative result adds none.
        const int32_t n = std::min({final_chapter_best_difficulty[a], house_boss_results[a][0], house_boss_results[a][1],
                                    house_boss_results[a][2]});
        for (int32_t j = 0; j <= std::min(n, 3); ++j) sets[size_t(j)].insert("bosses" + std::to_string(act));
        for (const RukObject& entry : progression_unlocks) {
            const RukObject& field = entry.child("complete_act_difficulty");
            if (!field.exists() || field.item(0).get_int_or(0) != act) continue;
            const int32_t difficulty = field.item(1).get_int_or(0);
            // One call for each difficulty reached from the required one up: with n 2 and a
            // required 1, both 1 and 2 pass.
            for (int32_t j = 0; j <= n; ++j)
                if (j >= difficulty) RunUnlockEntry(entry, false);
        }
    }
    for (const CompletionRecord& r : completion_records) {
        if (r.count <= 0) continue;
        // The better of the two paths counts. The cap at 3 below keeps the index within the four
        // sets.
        const int32_t b = std::max(r.best[0], r.best[1]);
        for (int32_t j = 0; j <= std::min(b, 3); ++j) sets[size_t(j)].insert(r.area + r.class_name);
    }
    // Needs the three act keys and all 126 pairs of chapter and class. The "any" records also put
    // keys into the sets, but none of them is asked for.
    auto complete = [&](int32_t level) {
        const auto& set = sets[size_t(level)];
        for (const char* key : {"bosses1", "bosses2", "bosses3"})
            if (!set.count(key)) return false;
        for (const char* c : kChecklistChapters)
            for (const char* k : kChecklistClasses)
                if (!set.count(std::string(c) + k)) return false;
        return true;
    };
    for (const RukObject& entry : progression_unlocks) {
        const RukObject& field = entry.child("fully_complete_difficulty");
        if (field.type != RukObject::Type::Number) continue;
        const int32_t level = field.get_int_or(-1);
        // The range test must come first, because complete() uses the level as an index into the
        // sets.
        if (level >= 0 && level <= 3 && complete(level)) RunUnlockEntry(entry, false);
    }
}

}  // namespace brennic::director
