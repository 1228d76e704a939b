// The round's turn list. The shuffle before the stable sort is what makes ties random per
// battle; the tie-breaks make them the same every round. Never replace the stable sort.
#include "game/rules/battlefield/TurnOrder.h"

#include <algorithm>
#include <iterator>

#include "game/rules/characters/Character.h"
#include "util/core/Random.h"
#include "util/core/RandomShuffle.h"

namespace brennic::battlefield {

bool InitiativeBefore(const Character* a, const Character* b) {
    if (a->initiative != b->initiative) return a->initiative > b->initiative;
    return a->tiebreak > b->tiebreak;
}

// Walks an error term: a positive e calls for a zero and costs 2c, otherwise a one is due and adds
// 2n. Pattern(1, 3) takes e through -2, 0, 2, -4 and gives 1 1 0 1; with c = 0 it gives only
// zeros.
std::vector<uint8_t> Pattern(int n, int c) {
    std::vector<uint8_t> out;
    int e = n - c, zeros = 0, ones = 0;
    while (zeros < n || ones < c) {
        if (e > 0) {
            if (zeros < n) out.push_back(0), ++zeros;
            e -= 2 * c;
        } else {
            if (ones < c) out.push_back(1), ++ones;
            e += 2 * n;
        }
    }
    return out;
}

std::vector<uint8_t> PatternOnesFirst(int n, int c) {
    // The same walk with the roles of the two counts exchanged.
    std::vector<uint8_t> out = Pattern(c, n);
    // Flipping restores n zeros and c ones: for (2, 2), 1 0 1 0 becomes 0 1 0 1.
    for (uint8_t& symbol : out) symbol ^= 1;
    return out;
}

bool entry_of(const TurnEntry& e, const Character* c) { return c && e.character.get() == c; }

namespace {

// Only a Main entry counts, so a cat's bonus turns do not space out other turns.
bool is_cat_slot(const TurnEntry& e) {
    const Character* c = e.character.get();
    return e.kind == TurnKind::Main && c && c->IsPlayerCatWithData();
}

int count_cat_slots(const TurnList& list) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), is_cat_slot));
}

// One step forward in a list read as a ring: after the last entry comes the first.
TurnList::iterator ring_next(TurnList& list, TurnList::iterator it) {
    ++it;
    return it == list.end() ? list.begin() : it;
}

}  // namespace

TurnEntry TurnOrderBuilder::make(TurnKind kind, Character* c) {
    return TurnEntry{kind, PooledHandle<Character>(c), next_id_++};
}

TurnList TurnOrderBuilder::build_round(std::vector<Character*> characters) {
    random_shuffle(characters, thread_random);
    std::stable_sort(characters.begin(), characters.end(), InitiativeBefore);

    std::vector<Character*> group;
    for (Character* c : characters)
        if (c->acts() && c->turn_order.disperse_main_turns) group.push_back(c);
    // A lone member goes back among the others and takes its main turn in plain initiative order.
    if (group.size() < 2) group.clear();
    const size_t members = group.size();

    TurnList list;
    for (Character* c : characters)
        if (c->acts() && std::find(group.begin(), group.end(), c) == group.end())
            list.push_back(make(TurnKind::Main, c));
    if (members >= 2) interleave_group(list, group, members);
    // Runs from lowest to highest initiative: each push_front goes ahead of earlier ones, so the
    // highest's round-start turns open the list, while its round-end turns close it.
    for (auto it = characters.rbegin(); it != characters.rend(); ++it) place_character(**it, list, group, members);
    return list;
}

void TurnOrderBuilder::interleave_group(TurnList& list, const std::vector<Character*>& members_only, size_t m) {
    std::vector<Character*> group = members_only;
    int most_even = 0;
    for (const Character* c : members_only) most_even = std::max(most_even, c->turn_order.evenly_dispersed_bonus_turns);
    bool before_cats = false;
    for (const Character* c : members_only) before_cats = before_cats || c->turn_order.dispersed_bonus_turns_before_cats;
    // Extras are dealt in passes: with A owed 2 and B owed 1 the group becomes A, B, A, B, A.
    for (int i = 0; i < most_even; ++i)
        for (Character* c : members_only)
            if (c->turn_order.evenly_dispersed_bonus_turns > i) group.push_back(c);

    const int n = static_cast<int>(group.size());
    const int cats = count_cat_slots(list);
    // Group turns lead when they outnumber the cat slots, or on a tie if a member asks for it.
    // With two of each, 0 1 0 1 gives M1 C1 M2 C2, and 1 0 1 0 gives C1 M1 C2 M2.
    const std::vector<uint8_t> pattern =
        (n > cats || (n == cats && before_cats)) ? PatternOnesFirst(n, cats) : Pattern(n, cats);
    auto pos = list.begin();
    size_t k = 0;
    for (size_t s = 0; s < pattern.size(); ++s) {
        if (pattern[s] == 1) {
            while (pos != list.end() && !is_cat_slot(*pos)) ++pos;
        } else {
            // insert puts the entry before pos, so pos first steps past the previous one; the
            // first symbol skips this so that a leading turn opens the list.
            if (s != 0 && pos != list.end()) ++pos;
            pos = list.insert(pos, make(k < m ? TurnKind::Main : TurnKind::Dispersed, group[k]));
            ++k;
        }
    }
}

void TurnOrderBuilder::place_character(Character& x, TurnList& list, const std::vector<Character*>& group,
                                       size_t members) {
    if (!x.acts()) return;
    const TurnOrderData& d = x.turn_order;
    int dispersed = d.dispersed_bonus_turns, even = d.evenly_dispersed_bonus_turns;
    if (even > 0)
        even += x.extra_dispersed_turns;
    else
        dispersed += x.extra_dispersed_turns;

    const bool member = std::find(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(members), &x) !=
                        group.begin() + static_cast<std::ptrdiff_t>(members);
    int k = dispersed + even - (member ? even : 0);
    if (k > 0) {
        const std::vector<uint8_t> pattern = Pattern(k, count_cat_slots(list));
        auto pos = list.begin();
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->kind == TurnKind::Main && entry_of(*it, &x)) pos = it;
        for (uint8_t symbol : pattern) {
            if (list.empty()) {
                pos = list.insert(list.end(), make(TurnKind::Dispersed, &x));
                continue;
            }
            // Moves at least once, so a cat leaves its own slot. The search ends because the
            // pattern holds ones only when the list has a cat slot.
            if (symbol == 1) {
                do pos = ring_next(list, pos);
                while (!is_cat_slot(*pos));
            } else {
                // For X in C1 X C2 C3 with k = 1, the pattern 1 1 0 1 passes C2 and C3, then
                // wraps, so the new turn lands before C1.
                pos = list.insert(ring_next(list, pos), make(TurnKind::Dispersed, &x));
            }
        }
    }

    // Searched after the dispersed turns are in and before x's round-end turns, so stacked turns
    // directly follow its last entry so far.
    auto last_of_x = list.end();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (entry_of(*it, &x)) last_of_x = it;
    for (int i = 0; i < d.stacked_bonus_turns; ++i)
        list.insert(last_of_x == list.end() ? list.end() : std::next(last_of_x), make(TurnKind::Stacked, &x));
    for (int i = 0; i < d.round_start_bonus_turns; ++i) list.push_front(make(TurnKind::RoundStart, &x));
    for (int i = 0; i < d.round_end_bonus_turns; ++i) list.push_back(make(TurnKind::RoundEnd, &x));
    // Removed only now because the main entry anchored the placement above; last_of_x may point to
    // it and must not be used afterwards.
    if (!d.takes_main_turn)
        list.remove_if([&x](const TurnEntry& e) { return e.kind == TurnKind::Main && entry_of(e, &x); });
    if (d.first_turn_is_main_turn) {
        bool first = true;
        for (TurnEntry& e : list)
            if (entry_of(e, &x)) e.kind = first ? TurnKind::Main : TurnKind::Dispersed, first = false;
    }
    // Relabels x's entries without moving them, and runs second, so it wins when both flags are
    // set: three entries end as Dispersed, Dispersed, Main.
    if (d.last_turn_is_main_turn) {
        bool last = true;
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (entry_of(*it, &x)) it->kind = last ? TurnKind::Main : TurnKind::Dispersed, last = false;
    }
}

}  // namespace brennic::battlefield
