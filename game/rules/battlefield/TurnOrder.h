// A round's turn list: one main turn per acting character in initiative order, the dispersed
// group spread between the player cats' turns, and every character's bonus turns placed by fixed
// rules. The same per-character placement serves a character that joins a running round.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "game/rules/battlefield/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::battlefield {

enum class TurnKind : int32_t {
    Main = 0,
    Dispersed = 1,
    Stacked = 2,
    RoundStart = 3,
    RoundEnd = 4,
    // Keeps a position in the list; no character, skipped when turns advance.
    Placeholder = 7,
    None = 9,
};

struct TurnEntry {
    TurnKind kind = TurnKind::None;
    PooledHandle<Character> character;
    int64_t id = -1;
};

// Positions in a std::list stay valid while other entries come and go, which the controller's
// current position relies on while hooks add and remove turns.
using TurnList = std::list<TurnEntry>;

// Higher initiative first; equal initiative: higher tie-break first. False for equals.
bool InitiativeBefore(const Character* a, const Character* b);

// n zeros and c ones spread evenly, ones leading on a tie (Pattern) or zeros (PatternOnesFirst,
// whose name says which count's error term it starts from).
std::vector<uint8_t> Pattern(int n, int c);
std::vector<uint8_t> PatternOnesFirst(int n, int c);

class TurnOrderBuilder {
public:
    // Entries take their ids from next_id, which grows by one per entry.
    explicit TurnOrderBuilder(int64_t& next_id) : next_id_(next_id) {}

    // The round's list from the characters in scene order (already filtered for an ambush):
    // shuffled with thread_random, then stably sorted by InitiativeBefore.
    TurnList build_round(std::vector<Character*> characters);

    // Places x's bonus turns into a live list; group is the round's dispersed group (empty for
    // a character that joins a running round), members first, then their evenly dispersed extras.
    void place_character(Character& x, TurnList& list, const std::vector<Character*>& group, size_t group_members);

    TurnEntry make(TurnKind kind, Character* c);

private:
    void interleave_group(TurnList& list, const std::vector<Character*>& group, size_t members);

    int64_t& next_id_;
};

// Whether the entry belongs to the character: its handle is valid and points to it.
bool entry_of(const TurnEntry& e, const Character* c);

}  // namespace brennic::battlefield
