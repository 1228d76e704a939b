// The campaign's progress record ("npc_progress") as a build of any older version wrote it, byte
// by byte in the order of its stored form: a fixture for the readers and the migration, made apart
// from the record's own writer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace brennic::test {

// Writes the campaign's progress record as bytes in the layout of a chosen version, from plain
// public fields that a test fills in first. The version is fixed by the constructor, and build()
// walks the stored order once, asking from() before each field or group that a later version
// brought in. Fields the version does not hold are skipped even if the test set them, so one set
// of values can serve for every layout. The nested Out collects the bytes and knows how numbers,
// flags, texts and lists are stored. build() changes nothing in the object, so it can be called
// again after a field is changed.
struct OldProgressBlob {
    struct Npc {
        std::vector<std::pair<std::string, int32_t>> levels;
        std::string current;
        int32_t repeats = 0, favor = 0, required_age = 0;
        bool reward_ready = false;
        int32_t shop_level = 0;
        bool unlocked = false, accepting_cats = false;
        std::array<uint64_t, 4> rng{1, 2, 3, 4};
        int32_t rep_reward_count = 0;
    };
    struct HouseBoss {
        std::string name;
        int32_t cooldown = 0, times_fought = 0;
    };
    // best and best_hard start at -1, while the counts start at zero. Tests fill this by position,
    // so the order of the members matters to them.
    struct Completion {
        std::string chapter, klass;
        int32_t best = -1, best_hard = -1, completions = 0, mono = 0, solo = 0;
    };

    explicit OldProgressBlob(int32_t v) : version(v) {}
    int32_t version;
    // All eight can be filled for any version; build() leaves the last one out below version 18.
    std::array<Npc, 8> npcs{};
    // One coins entry of shop record version 1 in Jack's stock, with these numbers.
    bool jack_coins_entry = false;
    bool organ_took_goods = false;
    int32_t shop_item_serial = 0;
    std::vector<std::string> blank_collar_classes, donated_abilities, donated_passives;
    int32_t pending_organ_favor = 0;
    std::vector<std::pair<int32_t, std::string>> queued_sequences;
    std::vector<std::string> completed_entries, pending_popups;
    std::vector<HouseBoss> pending_house_bosses;
    std::vector<std::string> beaten_house_bosses, visited_chapters, active_item_quests;
    std::vector<Completion> completions;
    std::vector<std::string> idol_pool;
    bool keep_tracy_special_order = false, jack_restocked = false;
    std::vector<std::string> npcs_to_unlock_tomorrow;
    std::string organ_name;
    bool jack_visited = false;
    std::vector<std::string> open_side_quests, day_cutscenes, night_cutscenes;
    int32_t adventures_completed = 0, adventures_failed = 0;
    // Per act: unlocked, final chapter best, selected, the three house bosses.
    std::array<std::array<int32_t, 6>, 3> acts{{{0, -1, 0, -1, -1, -1}, {0, -1, 0, -1, -1, -1}, {0, -1, 0, -1, -1, -1}}};
    bool resummon = false;
    std::vector<std::string> flags_tomorrow;
    std::vector<uint64_t> stray_cats;
    std::string winning_kaiju;
    std::vector<std::string> immediate_cutscenes;
    int32_t last_house_boss_difficulty = -1;

    // The blocks stand in stored order, which is not the order of their version numbers: the
    // version 5 block comes before the version 3 one. Sorting them by version would produce a
    // layout the reader does not expect.
    std::vector<uint8_t> build() const {
        Out o;
        o.i32(version);
        // There is no count in front of the NPC records, so the reader has to know from the
        // version whether seven or eight follow.
        for (int i = 0; i < (from(18) ? 8 : 7); ++i) {
            const Npc& n = npcs[size_t(i)];
            o.u64(n.levels.size());
            for (const auto& [level, times] : n.levels) {
                o.text(level);
                o.i32(times);
            }
            o.text(n.current);
            o.i32(n.repeats);
            o.i32(n.favor);
            o.i32(n.required_age);
            o.byte(n.reward_ready);
            // Fields added to an NPC later sit inside that NPC's own record, not after the whole
            // list. At version 4 each of the seven records grows by four bytes.
            if (from(4)) o.i32(n.shop_level);
            if (from(19)) {
                o.byte(n.unlocked);
                o.byte(n.accepting_cats);
            }
            if (from(23))
                for (uint64_t w : n.rng) o.u64(w);
            if (from(32)) o.i32(n.rep_reward_count);
        }
        if (from(2)) {
            // A list is a 64-bit count and then its entries, so without Jack's entry the list is a
            // lone zero.
            o.u64(jack_coins_entry ? 1 : 0);
            if (jack_coins_entry) {
                for (int32_t v : {1, 17, 2, 5, 1}) o.i32(v);  // version, kind (coins), slot, cost, stock
                // An empty text is still eight bytes, its zero length.
                o.text("");
                o.i32(5);  // the item: record version, not present
                o.byte(0);
                o.byte(1);  // mandatory
            }
            // Two zero 64-bit words close the version 2 block, whether or not Jack's entry was
            // written.
            o.u64(0);
            o.u64(0);
        }
        if (from(5)) o.u64(0);
        if (from(3)) o.byte(organ_took_goods);
        if (from(6)) {
            o.i32(shop_item_serial);
            o.texts(blank_collar_classes);
        }
        if (from(7)) {
            o.texts(donated_abilities);
            o.texts(donated_passives);
        }
        if (from(8)) o.i32(pending_organ_favor);
        if (from(9)) {
            o.u64(queued_sequences.size());
            for (const auto& [npc, name] : queued_sequences) {
                o.i32(npc);
                o.text(name);
            }
            // One more zero word belongs to the version 9 block; leaving it out would shift
            // everything from version 10 on by eight bytes.
            o.u64(0);
        }
        if (from(10)) {
            o.texts(completed_entries);
            o.texts(pending_popups);
        }
        if (from(11)) {
            o.u64(pending_house_bosses.size());
            for (const HouseBoss& b : pending_house_bosses) {
                o.text(b.name);
                o.i32(b.cooldown);
                // Versions 11 to 16 store a waiting boss as name and cooldown; from 17 each entry
                // also has its fight count.
                if (from(17)) o.i32(b.times_fought);
            }
            o.texts(beaten_house_bosses);
            o.texts(visited_chapters);
        }
        if (from(12)) o.texts(active_item_quests);
        if (from(13)) {
            o.u64(completions.size());
            for (const Completion& c : completions) {
                o.text(c.chapter);
                o.text(c.klass);
                o.i32(c.best);
                o.i32(c.best_hard);
                o.i32(c.completions);
                if (from(14)) {
                    o.i32(c.mono);
                    o.i32(c.solo);
                }
            }
        }
        if (from(16)) {
            o.texts(idol_pool);
            // An empty list stands between the idol pool and the flag, stored as a zero count.
            o.texts({});
            o.byte(keep_tracy_special_order);
        }
        if (from(19)) {
            o.byte(jack_restocked);
            // A fixed zero flag that has no field here; it holds its one-byte place after
            // jack_restocked.
            o.byte(0);
        }
        if (from(20)) o.texts(npcs_to_unlock_tomorrow);
        if (from(21)) o.text(organ_name);
        if (from(22)) {
            o.byte(0);
            o.byte(jack_visited);
        }
        if (from(23)) {
            o.texts({});
            o.texts(open_side_quests);
        }
        if (from(24)) o.texts(day_cutscenes);
        if (from(25)) o.texts(night_cutscenes);
        if (from(26)) {
            o.i32(adventures_completed);
            o.i32(adventures_failed);
        }
        if (from(27)) {
            // Act by act, six numbers each: 3 x 6 x 4 = 72 bytes with no count in front.
            for (const auto& act : acts)
                for (int32_t v : act) o.i32(v);
            o.byte(resummon);
        }
        if (from(30)) {
            o.texts({});
            o.texts(flags_tomorrow);
        }
        if (from(31)) {
            o.u64(stray_cats.size());
            for (uint64_t id : stray_cats) o.u64(id);
        }
        if (from(34)) o.text(winning_kaiju);
        if (from(36)) o.texts(immediate_cutscenes);
        if (from(37)) o.i32(last_house_boss_difficulty);
        return o.bytes;
    }

private:
    // Versions without a gate in build(), namely 15, 28, 29, 33 and 35, give the same bytes as the
    // version before them apart from the version number itself.
    bool from(int32_t v) const { return version >= v; }
    struct Out {
        std::vector<uint8_t> bytes;
        void raw(const void* p, size_t n) {
            bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        }
        void i32(int32_t v) { raw(&v, 4); }
        void u64(uint64_t v) { raw(&v, 8); }
        // Taking a bool means a flag is stored as exactly 0 or 1, in one byte.
        void byte(bool v) {
            const uint8_t b = v ? 1 : 0;
            raw(&b, 1);
        }
        void text(const std::string& t) {
            u64(t.size());
            raw(t.data(), t.size());
        }
        // A count of texts, then each text with its own length: {"Zap"} is 8 + 8 + 3 = 19 bytes.
        void texts(const std::vector<std::string>& list) {
            u64(list.size());
            for (const std::string& t : list) text(t);
        }
    };
};

}  // namespace brennic::test
