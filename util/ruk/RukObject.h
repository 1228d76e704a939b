// One node of the ruk data notation, in which all game content is written: null, string,
// number (kept as a 32-bit integer and a double together), object, array or bool.
// Lookups never create nodes: a miss returns one of the two shared null nodes, which must stay
// untouched (debug builds check this on every miss).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "util/ruk/RukChildAllocator.h"
#include "util/ruk/RukKeyIndex.h"

namespace brennic {

struct Random;
struct RukTokenReader;

// The key of the latest keyed lookup on this thread; strict getters name a nameless node by it.
extern thread_local std::string ruk_last_key;

// The largest ruk text (a data file, or a file with its includes) that is read. A tree takes
// many times its text's size, so a runaway file is refused rather than taking the game's memory.
inline constexpr size_t kMaxRukTextBytes = size_t{64} << 20;

class RukObject {
public:
    enum class Type : uint8_t { Null = 0, String = 1, Number = 2, Object = 3, Array = 4, Bool = 5 };
    enum class MergeMode : int32_t { Default = 0, Append = 1, Merge = 2, Overwrite = 3, Add = 4, Multiply = 5 };
    using MergePolicy = std::function<MergeMode(const RukObject& existing, const RukObject& incoming)>;
    using ReplaceHook = std::function<void(RukObject& existing, const RukObject& incoming)>;
    // Keys hash with FNV-1a 64 and compare byte for byte; lookups by view allocate nothing.
    using Index = RukKeyIndex;
    // A read document's containers hold their children in parts of one block (RukChildAllocator.h).
    using Children = std::vector<RukObject, RukChildAllocator<RukObject>>;

    // The small fields last, together: a data file's tree is nearly all nodes, and in this order
    // a node takes 112 bytes, not 128 (writing and freeing the nodes is most of a reading).
    Index index;
    Children children;
    double number_value = 0.0;
    std::string string_value;
    std::string name;
    int32_t int_value = 0;
    bool bool_value = false;
    Type type = Type::Null;

    static const RukObject shared_null;
    static RukObject shared_null_ref;

    // Provided rather than implicit, so a new node in a growing vector is built from the
    // member initialisers alone, without first zeroing all of its bytes.
    RukObject() noexcept {}

    // Lookups.
    const RukObject& child(std::string_view key) const;
    // As child, but a miss gives nullptr and no lookup records its key: for walks that only
    // compare the names under what they find, run so often (a cat's passives for every stat
    // recompute) that recording each miss's key is a good part of their cost. What such a walk finds
    // is named by itself, and it leaves the key of an earlier lookup for that lookup's errors.
    const RukObject* find(std::string_view key) const;
    RukObject& child_ref(std::string_view key);
    bool contains(std::string_view key) const;
    bool contains_nth(std::string_view key, int n) const;
    RukObject& nth_child(std::string_view key, int n);
    RukObject& child_or_self(std::string_view key);
    const RukObject& item(int i) const;
    RukObject& item_ref(int i);
    int child_count() const;
    RukObject* begin();
    RukObject* end();
    const RukObject* begin() const;
    const RukObject* end() const;
    bool exists() const { return type != Type::Null; }
    bool is_container() const { return type == Type::Object || type == Type::Array; }

    // Rebuilds index from the children's names, a repeated name ending at its last child. Code
    // that renames, adds or removes an object's children directly must call it before looking up.
    void reindex();

    // Random picks among the children; a scalar is a list of itself. Each draws from r as
    // documented with the generator: one output for random_item, one per trial for
    // random_item_where, and a plain or luck roll for the weighted picks.
    const RukObject& random_item(Random& r) const;
    const RukObject& random_weighted_item(double luck, std::string key, Random& r) const;
    const RukObject& random_weighted_item_by(std::function<double(const RukObject&)> weight, Random& r) const;
    const RukObject& random_item_where(std::function<bool(const RukObject&)> predicate, Random& r) const;

    // Strict getters: report a missing or mistyped value, then return the stored field anyway.
    std::string get_string() const;
    const char* get_cstring() const;
    int get_int() const;
    double get_number() const;
    double get_percent() const;
    bool get_bool() const;

    // Getters with a default, which never report.
    std::string get_string_or(const std::string& fallback) const {
        return is_scalar() ? string_value : fallback;
    }
    int get_int_or(int fallback) const { return type == Type::Number ? int_value : fallback; }
    double get_number_or(double fallback) const { return type == Type::Number ? number_value : fallback; }
    double get_percent_or(double fallback) const;
    bool get_bool_or(bool fallback) const { return type == Type::Bool ? bool_value : fallback; }
    bool is_percent() const;

    // Text form (reader and writer).
    static std::vector<std::string> tokenize(std::string text);
    static RukObject parse(RukTokenReader& reader);
    // A text over kMaxRukTextBytes is refused with an error before any of it is read.
    static RukObject load_from_text(std::string_view text);
    std::string write(const std::string& indent_unit, const std::string& line_end,
                      const std::string& indent) const;
    static std::string quote_if_needed(std::string_view text);
    std::string to_string() const;

    // Layering.
    void insert(const std::string& key, const RukObject& node);
    void insert(const RukObject& node);
    // As the copying forms, the node's (or each of other's children's) own tree moved in instead:
    // combining a data file that nothing else holds need not copy it. What is moved from is left
    // empty.
    void insert(const std::string& key, RukObject&& node);
    void insert(RukObject&& node);
    void append(const RukObject& other);
    void shallow_merge(const RukObject& other, ReplaceHook on_replace);
    void shallow_merge(RukObject&& other, ReplaceHook on_replace);
    void deep_merge(const RukObject& other, MergePolicy policy);
    static void patch(RukObject& target, const RukObject& patch);
    static MergeMode merge_mode_from_suffix(std::string_view key);
    static void strip_merge_suffixes(RukObject& node);

private:
    // Sets a number to a computed value: both readings and a text that says it.
    void set_computed_number(double x);
    bool is_scalar() const {
        return type == Type::String || type == Type::Number || type == Type::Bool;
    }
    const std::string& label() const;
    void report_getter(const char* word, bool accepted) const;
    void write_to(std::string& out, const std::string& indent_unit, const std::string& line_end,
                  const std::string& indent) const;
    void add_child(const RukObject& node, std::string_view key);
    // Keeps the node's name as its key.
    void add_moved_child(RukObject&& node);
    int32_t find_key(std::string_view key) const;
    void index_child(size_t pos);
    void deep_merge_with(const RukObject& other, const MergePolicy& policy);
    void assign_copy(const RukObject& other);
    bool aliases(const RukObject& other) const;
};

// A key looked up in a named sub-object first, falling back to the node's own key.
RukObject& child_with_override(RukObject& node, std::string_view section, std::string_view key);

// The merge policy of ".merge" layers and of variants.
RukObject::MergeMode merge_always(const RukObject& existing, const RukObject& incoming);

}  // namespace brennic
