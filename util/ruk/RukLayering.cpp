// Combining ruk trees: insert, append, shallow and deep merges, and patches whose keys carry the
// operators ".overwrite", ".append", ".merge", ".add" and ".multiply".
#include <array>
#include <iterator>
#include <utility>
#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>

#include "util/memory/FlatHashMap.h"
#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"

namespace brennic {
namespace {

using LayerValueType = RukObject::Type;
using MergeMode = RukObject::MergeMode;

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Removal order matters: "x.add.merge" loses ".merge" and then ".add".
constexpr std::array<std::string_view, 5> kSuffixes = {".overwrite", ".append", ".merge", ".add",
                                                       ".multiply"};

// One pass over the suffixes in their fixed order, each taken off at most once. So "x.add.merge"
// becomes "x", but "x.merge.add" becomes "x.merge", because ".merge" was tried before ".add"
// uncovered it. Stripping a result again can therefore shorten it further; the end of patch
// depends on this being avoided.
std::string strip_name(std::string_view name) {
    for (std::string_view suffix : kSuffixes)
        if (ends_with(name, suffix)) name.remove_suffix(suffix.size());
    return std::string(name);
}

bool adds_after(MergeMode m) { return m == MergeMode::Append || m == MergeMode::Add; }
// For containers Multiply has no arithmetic meaning and counts as a plain merge.
bool merges(MergeMode m) {
    return m == MergeMode::Default || m == MergeMode::Merge || m == MergeMode::Multiply;
}

// Pairs incoming children with existing ones by occurrence: the n-th incoming "a" meets the
// n-th existing "a". When no name of the incoming object repeats (nearly always: a data file's
// definitions, a block's keys), every child is the first of its name and nothing is counted.
class OccurrenceCounter {
public:
    // For callers whose lookup names differ from the stored names, so that nothing can be told
    // from the incoming object in advance.
    OccurrenceCounter() : counting_(true) {}
    // Short lists are compared pair by pair, stopping at the first repeat. Longer ones rely on
    // distinct_names, which callers take from the incoming object's key index, so that index must
    // be current: 8 children with 7 distinct names turn counting on.
    OccurrenceCounter(const RukObject::Children& incoming, size_t distinct_names) {
        if (incoming.size() <= kPairwiseUpTo) {
            for (size_t i = 0; i < incoming.size() && !counting_; ++i)
                for (size_t j = 0; j < i && !counting_; ++j) counting_ = incoming[i].name == incoming[j].name;
        } else {
            counting_ = distinct_names != incoming.size();
        }
    }
    // Gives the zero-based occurrence of key: the names a, b, a yield 0, 0, 1. Call it exactly
    // once per incoming child, in order, or the pairing shifts.
    int next(std::string_view key) { return counting_ ? counts_[key]++ : 0; }

private:
    // Up to the key index's small form (seven tags packed in one word), whose size counts
    // children rather than distinct names.
    static constexpr size_t kPairwiseUpTo = 7;
    bool counting_ = false;
    FlatHashMap<std::string, int> counts_;
};

}  // namespace

RukObject::MergeMode merge_always(const RukObject&, const RukObject&) { return MergeMode::Merge; }

// Children lie in one contiguous block, so an address range test finds a direct child. Deeper
// descendants are not looked for.
bool RukObject::aliases(const RukObject& other) const {
    // Growing this node's children would move other, or copying into this node would destroy it.
    if (&other == this) return true;
    const RukObject* first = children.data();
    return !children.empty() && &other >= first && &other < first + children.size();
}

// The copy is complete before anything here is overwritten, so other may lie inside the tree that
// this assignment drops. The name is replaced along with the value.
void RukObject::assign_copy(const RukObject& other) {
    RukObject copy(other);
    *this = std::move(copy);
}

// The copy of node is stored under key, whatever name node had. Indexing comes last because the
// index keeps no keys and confirms a hit by reading the child's name. The key is copied only when
// the vector is full, since otherwise the push moves nothing.
void RukObject::add_child(const RukObject& node, std::string_view key) {
    // The key may be the name of one of these children, which a growing vector would move.
    std::string moved_key;
    if (children.size() == children.capacity()) {
        moved_key.assign(key);
        key = moved_key;
    }
    children.push_back(node);
    children.back().name.assign(key);
    index_child(children.size() - 1);
}

// The node is indexed under the name it brings along, so the caller sets that name first.
void RukObject::add_moved_child(RukObject&& node) {
    children.push_back(std::move(node));
    index_child(children.size() - 1);
}

// Keeps the three forms of a number in step. 2.0 gives the integer 2 and the text "2"; 2.5 gives 2
// and "2.500000"; 3e9 gives the integer 2147483647 and the text "3000000000.000000". The range
// tests precede the cast because casting an out-of-range double to an integer is undefined, and
// NaN, which fails both tests, is caught before them.
void RukObject::set_computed_number(double x) {
    number_value = x;
    if (std::isnan(x))
        int_value = 0;
    else if (x >= 2147483647.0)
        int_value = std::numeric_limits<int32_t>::max();
    else if (x <= -2147483648.0)
        int_value = std::numeric_limits<int32_t>::min();
    else
        int_value = static_cast<int32_t>(x);
    if (x == static_cast<double>(int_value)) {
        string_value = std::to_string(int_value);
        return;
    }
    // The largest double takes 309 digits before the point; with a sign, the point and six
    // decimals that is 317 characters, so 400 are enough.
    std::array<char, 400> buffer;
    auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                           std::chars_format::fixed, 6);
    string_value.assign(buffer.data(), r.ec == std::errc() ? r.ptr : buffer.data());
}

// A Null node turns into an object on its first insertion. Keys are not checked for duplicates: a
// second "a" becomes another child. An array takes the value and drops the key.
void RukObject::insert(const std::string& key, const RukObject& node) {
    assert(this != &shared_null_ref && "inserting into the result of a missed lookup");
    if (aliases(node)) {
        RukObject copy(node);
        insert(key, copy);
        return;
    }
    if (type == LayerValueType::Null) type = LayerValueType::Object;
    if (type == LayerValueType::Object) {
        add_child(node, key);
    } else if (type == LayerValueType::Array) {
        children.push_back(node);
        children.back().name.clear();
    } else {
        report_ruk_error("RUK ERROR: Inserting onto incompatible types");
    }
}

void RukObject::insert(const RukObject& node) {
    const std::string key = node.name;
    insert(key, node);
}

void RukObject::insert(const std::string& key, RukObject&& node) {
    assert(this != &shared_null_ref && "inserting into the result of a missed lookup");
    // A node that is this one or one of its children is copied instead of moved, so the source
    // keeps its content.
    if (aliases(node)) {
        insert(key, static_cast<const RukObject&>(node));
        return;
    }
    if (type == LayerValueType::Null) type = LayerValueType::Object;
    if (type == LayerValueType::Object) {
        // The key may be the node's own name or one of these children's, which the push moves.
        if (&key != &node.name) node.name = key;
        add_moved_child(std::move(node));
    } else if (type == LayerValueType::Array) {
        children.push_back(std::move(node));
        children.back().name.clear();
    } else {
        report_ruk_error("RUK ERROR: Inserting onto incompatible types");
        return;
    }
    // Reached only after a successful insertion; on incompatible types the caller's node is left
    // as it was.
    node = RukObject();
}

void RukObject::insert(RukObject&& node) {
    if (aliases(node)) {
        insert(static_cast<const RukObject&>(node));
        return;
    }
    // A reference on purpose: the call below recognizes the node's own name by its address and
    // skips assigning it to itself.
    const std::string& key = node.name;
    insert(key, std::move(node));
}

// Nothing is paired by name: {a:1} with {a:2} appended holds both children. Strings are joined,
// while two numbers count as incompatible and are reported.
void RukObject::append(const RukObject& other) {
    assert(this != &shared_null_ref && "appending to the result of a missed lookup");
    if (aliases(other)) {
        RukObject copy(other);
        append(copy);
        return;
    }
    if (type == LayerValueType::Null) {
        assign_copy(other);
    } else if (type == LayerValueType::Object && other.type == LayerValueType::Object) {
        // With the room taken up front, add_child never finds the vector full and so copies no
        // keys.
        children.reserve(children.size() + other.children.size());
        for (const RukObject& c : other.children) add_child(c, c.name);
    } else if (type == LayerValueType::Array && other.type == LayerValueType::Array) {
        children.insert(children.end(), other.children.begin(), other.children.end());
    } else if (type == LayerValueType::String && other.type == LayerValueType::String) {
        string_value += other.string_value;
    } else {
        report_ruk_error("RUK ERROR: Append incompatible types");
    }
}

// Replaces whole children without looking inside them. With {a:1, a:2} here and {a:3, a:4, a:5}
// incoming, the first two are replaced in place and the 5 is added as a third "a". on_replace sees
// the old child and the incoming one before the old value is lost.
void RukObject::shallow_merge(const RukObject& other, ReplaceHook on_replace) {
    assert(this != &shared_null_ref && "merging into the result of a missed lookup");
    if (aliases(other)) {
        RukObject copy(other);
        shallow_merge(copy, std::move(on_replace));
        return;
    }
    if (type == LayerValueType::Null) {
        assign_copy(other);
    } else if (type == LayerValueType::Object && other.type == LayerValueType::Object) {
        OccurrenceCounter counter(other.children, other.index.size());
        for (const RukObject& c : other.children) {
            const int n = counter.next(c.name);
            if (contains_nth(c.name, n)) {
                RukObject& partner = nth_child(c.name, n);
                if (on_replace) on_replace(partner, c);
                // The partner already has the same name and keeps its position, so the index needs
                // no update.
                partner.assign_copy(c);
            } else {
                add_child(c, c.name);
            }
        }
    } else if (type == LayerValueType::Array && other.type == LayerValueType::Array) {
        children.insert(children.end(), other.children.begin(), other.children.end());
    } else {
        report_ruk_error("RUK ERROR: Cannot Shallow Merge incompatible types");
    }
}

void RukObject::shallow_merge(RukObject&& other, ReplaceHook on_replace) {
    assert(this != &shared_null_ref && "merging into the result of a missed lookup");
    if (aliases(other)) {
        shallow_merge(static_cast<const RukObject&>(other), std::move(on_replace));
        return;
    }
    if (type == LayerValueType::Null) {
        *this = std::move(other);
    } else if (type == LayerValueType::Object && other.type == LayerValueType::Object) {
        // The counter reads the incoming names here, before the loop starts moving children out.
        OccurrenceCounter counter(other.children, other.index.size());
        for (RukObject& c : other.children) {
            // Counting and lookup need c.name, so both come before the move.
            const int n = counter.next(c.name);
            if (contains_nth(c.name, n)) {
                RukObject& partner = nth_child(c.name, n);
                if (on_replace) on_replace(partner, c);
                partner = std::move(c);
            } else {
                add_moved_child(std::move(c));
            }
        }
    } else if (type == LayerValueType::Array && other.type == LayerValueType::Array) {
        children.insert(children.end(), std::make_move_iterator(other.children.begin()),
                        std::make_move_iterator(other.children.end()));
    } else {
        report_ruk_error("RUK ERROR: Cannot Shallow Merge incompatible types");
        return;
    }
    other = RukObject();
}

void RukObject::deep_merge(const RukObject& other, MergePolicy policy) {
    assert(this != &shared_null_ref && "merging into the result of a missed lookup");
    // An empty policy is replaced once here; the recursion then calls it without a test.
    if (!policy) policy = merge_always;
    deep_merge_with(other, policy);
}

void RukObject::deep_merge_with(const RukObject& other, const MergePolicy& policy) {
    if (aliases(other)) {
        RukObject copy(other);
        deep_merge_with(copy, policy);
        return;
    }
    // The policy is asked anew for each pair the recursion reaches, even when the types differ and
    // the answer goes unused.
    const MergeMode m = policy(*this, other);
    if (type == LayerValueType::Object && other.type == LayerValueType::Object) {
        if (adds_after(m)) {
            for (const RukObject& c : other.children) add_child(c, c.name);
        } else if (m == MergeMode::Overwrite) {
            assign_copy(other);
        } else if (merges(m)) {
            OccurrenceCounter counter(other.children, other.index.size());
            for (const RukObject& c : other.children) {
                const int n = counter.next(c.name);
                if (contains_nth(c.name, n))
                    nth_child(c.name, n).deep_merge_with(c, policy);
                else
                    add_child(c, c.name);
            }
        }
    } else if (type == LayerValueType::Array && other.type == LayerValueType::Array) {
        if (adds_after(m)) {
            children.insert(children.end(), other.children.begin(), other.children.end());
        } else if (m == MergeMode::Overwrite) {
            assign_copy(other);
        } else if (merges(m)) {
            // Array elements pair by position: [1, 2, 3] merged with [9] under Merge gives [9, 2,
            // 3], and surplus incoming elements are added at the end.
            for (size_t i = 0; i < other.children.size(); ++i) {
                if (i < children.size())
                    children[i].deep_merge_with(other.children[i], policy);
                else
                    children.push_back(other.children[i]);
            }
        }
    } else if (type == LayerValueType::String && other.type == LayerValueType::String) {
        // Only Add joins strings here; Append replaces the text, whereas patch joins for both.
        if (m == MergeMode::Add)
            string_value += other.string_value;
        else
            string_value = other.string_value;
    } else if (type == LayerValueType::Number && other.type == LayerValueType::Number) {
        if (m == MergeMode::Add) {
            set_computed_number(other.number_value + number_value);
        } else if (m == MergeMode::Multiply) {
            set_computed_number(other.number_value * number_value);
        } else {
            // Copying all three fields keeps the incoming number's own text instead of formatting
            // it again.
            int_value = other.int_value;
            number_value = other.number_value;
            string_value = other.string_value;
        }
    } else {
        assign_copy(other);
    }
}

// Only the last operator decides: "x.add.merge" gives Merge, although strip_name takes both off.
// The bare key ".add" matches too.
RukObject::MergeMode RukObject::merge_mode_from_suffix(std::string_view key) {
    if (ends_with(key, ".overwrite")) return MergeMode::Overwrite;
    if (ends_with(key, ".append")) return MergeMode::Append;
    if (ends_with(key, ".merge")) return MergeMode::Merge;
    if (ends_with(key, ".add")) return MergeMode::Add;
    if (ends_with(key, ".multiply")) return MergeMode::Multiply;
    return MergeMode::Default;
}

// Renames the whole subtree, so each object is reindexed after its children have their final
// names. Children "a" and "a.add" both end up as "a", and the index then points at the later one.
void RukObject::strip_merge_suffixes(RukObject& node) {
    node.name = strip_name(node.name);
    if (node.type == LayerValueType::Object) {
        for (RukObject& c : node.children) strip_merge_suffixes(c);
        node.reindex();
    } else if (node.type == LayerValueType::Array) {
        for (RukObject& element : node.children) strip_merge_suffixes(element);
    }
}

// The operator is read from the patch value's own name and is not handed down: nested children
// follow their own suffixes, except that an appending object also adds its children that carry
// none.
void RukObject::patch(RukObject& target, const RukObject& patch_value) {
    assert(&target != &shared_null_ref && "patching the result of a missed lookup");
    if (target.aliases(patch_value)) {
        RukObject copy(patch_value);
        patch(target, copy);
        return;
    }
    const MergeMode m = merge_mode_from_suffix(patch_value.name);
    // The copy brings the operator along in its name. Stripping turns "a.overwrite" back into "a",
    // the key under which the parent indexed the target.
    const auto replace_stripped = [&] {
        target.assign_copy(patch_value);
        strip_merge_suffixes(target);
    };

    if (target.type == LayerValueType::Array && patch_value.type == LayerValueType::Array) {
        if (adds_after(m)) {
            // Elements added to an array keep their suffixes: they are copied unchanged.
            target.children.insert(target.children.end(), patch_value.children.begin(),
                                   patch_value.children.end());
        } else if (m == MergeMode::Overwrite) {
            replace_stripped();
        } else {
            for (size_t i = 0; i < patch_value.children.size(); ++i) {
                if (i < target.children.size())
                    patch(target.children[i], patch_value.children[i]);
                else
                    target.children.push_back(patch_value.children[i]);
            }
        }
    } else if (target.type == LayerValueType::String && patch_value.type == LayerValueType::String) {
        if (adds_after(m))
            target.string_value += patch_value.string_value;
        else
            target.string_value = patch_value.string_value;
    } else if (target.type == LayerValueType::Object && patch_value.type == LayerValueType::Object) {
        if (m == MergeMode::Overwrite) {
            replace_stripped();
            return;
        }
        // Different patch keys can name the same child, so counting is always on. Patching {a:5}
        // with {"a.add":1, "a.multiply":2} makes the first "a" 6; the second key is occurrence 1,
        // finds no partner and adds another "a" holding 2. Operators on one key do not stack.
        OccurrenceCounter counter;  // counts the names with their operators taken off
        for (const RukObject& c : patch_value.children) {
            const MergeMode h = merge_mode_from_suffix(c.name);
            // These children skip the counter, so a later sibling with an operator still starts at
            // occurrence 0 and may meet a child added here.
            if (h == MergeMode::Default && adds_after(m)) {
                target.add_child(c, c.name);
                // Without an operator of its own the name has nothing to lose: the index stays right.
                strip_merge_suffixes(target.children.back());
                continue;
            }
            const std::string key = h == MergeMode::Default ? c.name : strip_name(c.name);
            // True for a bare operator such as ".append", and also for a child whose name is
            // empty.
            if (key.empty()) {
                // The operator applies to the target itself, which stays under its own key in
                // its parent: a replacement must not rename it to the operator's empty key, or
                // its parent's index and every later lookup by name would disagree.
                std::string own_name = target.name;
                patch(target, c);
                target.name = std::move(own_name);
                continue;
            }
            const int n = counter.next(key);
            if (target.contains_nth(key, n)) {
                patch(target.nth_child(key, n), c);
            } else {
                // The child is indexed under key, then gets its full name back so that it is
                // stripped exactly once. For "x.merge.add" the key is "x.merge"; stripping that
                // again would leave "x", which the index entry would no longer match.
                target.add_child(c, key);
                RukObject& added = target.children.back();
                added.name = c.name;
                strip_merge_suffixes(added);
            }
        }
    } else if (target.type == LayerValueType::Number && patch_value.type == LayerValueType::Number) {
        if (m == MergeMode::Add) {
            target.set_computed_number(patch_value.number_value + target.number_value);
        } else if (m == MergeMode::Multiply) {
            target.set_computed_number(patch_value.number_value * target.number_value);
        } else {
            target.int_value = patch_value.int_value;
            target.number_value = patch_value.number_value;
            target.string_value = patch_value.string_value;
        }
    } else {
        // Differing types, a Null target among them, leave nothing to combine with: "k.add"
        // holding 5 on a Null target simply stores 5.
        replace_stripped();
    }
}

}  // namespace brennic
