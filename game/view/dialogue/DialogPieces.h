// The kinds of piece a dialogue sequence is made of: one row each, with the value it takes and
// what it does when it becomes current, on every frame while it is current, and when it is done.
// NPCDialogController runs the rows; it knows no piece by name.
#pragma once

#include <string>
#include <string_view>

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::dialogue {

class NPCDialogController;

// What a piece's value must be; a value of another kind is reported when the script loads and
// read as empty text, 0 or false when the piece runs.
enum class PieceValue { Any, Text, Number, NumberOrList, Bool, List };

struct PieceKind {
    std::string_view key;
    PieceValue value;
    void (*begin)(NPCDialogController& c, const RukObject& value);
    // Null: nothing to do while current.
    void (*each_frame)(NPCDialogController& c, const RukObject& value);
    // Null: done as soon as it has begun.
    bool (*complete)(const NPCDialogController& c, const RukObject& value);
};

// The row of a piece key; null for a key of no kind (such pieces do nothing and pass at once).
const PieceKind* find_piece_kind(std::string_view key);
// Empty when the value suits the kind, else what is wrong with it.
std::string check_piece_value(const PieceKind& kind, const RukObject& value);

// A piece's value as text: numbers and booleans in their text form, containers as "".
std::string piece_text(const RukObject& value);
// The NPC name a label or voice value stands for; `current` when it names none.
std::string npc_name_from_label(const std::string& value, const std::string& current);

}  // namespace brennic::dialogue
