// Patches and deep merges against a plain model written step by step from the layering rules,
// over many generated trees whose keys carry the operators, repeat, or are only an operator.
// The model pairs children by walking the whole child list and rebuilds the key index after
// every change; the code under test keeps the index up to date as it goes. The model holds the
// one departure made on purpose: a key-less operator child keeps the key of the node it acts on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "util/ruk/RukObject.h"

using namespace brennic;

namespace ruk_patch_model {

using Kind = RukObject::Type;
using Mode = RukObject::MergeMode;

// Runs through the suffixes once, in the order listed, so stacked operators come off only when
// they match that order from the end: "a.add.merge" loses ".merge", then ".add", and becomes "a".
// "a.merge.add" loses only ".add", since ".merge" was already tried. A bare ".add" becomes the
// empty key.
std::string without_operators(std::string name) {
    for (const char* suffix : {".overwrite", ".append", ".merge", ".add", ".multiply"}) {
        const size_t n = std::strlen(suffix);
        if (name.size() >= n && name.compare(name.size() - n, n, suffix) == 0) name.resize(name.size() - n);
    }
    return name;
}

// Renames the whole subtree. Each node reindexes only after its children have their new names,
// because the index is keyed by them.
void strip_all(RukObject& node) {
    node.name = without_operators(node.name);
    for (RukObject& c : node.children) strip_all(c);
    node.reindex();
}

// Sets all three readings of a number together. The whole number is clamped to the 32-bit range,
// with NaN giving 0. 3.5 becomes 3 and "3.500000"; 6000000000 becomes INT32_MAX and
// "6000000000.000000", since the clamped value no longer equals x.
void set_number(RukObject& t, double x) {
    t.number_value = x;
    t.int_value = std::isnan(x)              ? 0
                  : x >= 2147483647.0        ? INT32_MAX
                  : x <= -2147483648.0       ? INT32_MIN
                                             : static_cast<int32_t>(x);
    if (x == static_cast<double>(t.int_value)) {
        t.string_value = std::to_string(t.int_value);
    } else {
        // The largest double has 309 digits before the point, so with sign, point and six decimals
        // it needs under 320 characters.
        char text[400];
        std::snprintf(text, sizeof text, "%.6f", x);
        t.string_value = text;
    }
}

// The position of the (n + 1)-th child named key, or -1; only objects have keyed children.
int partner_of(const RukObject& t, const std::string& key, int n) {
    // model_patch can reach this with t no longer an object: a key-less operator child may have
    // replaced it with another kind halfway through the loop.
    if (t.type != Kind::Object) return -1;
    int seen = 0;
    for (size_t i = 0; i < t.children.size(); ++i)
        if (t.children[i].name == key && seen++ == n) return static_cast<int>(i);
    return -1;
}

// For the children of objects and arrays the two modes mean the same. They differ for numbers,
// where only Add sums, and for strings in model_deep_merge, where only Add joins.
bool adds_after(Mode m) { return m == Mode::Append || m == Mode::Add; }

void model_patch(RukObject& t, const RukObject& p) {
    const Mode m = RukObject::merge_mode_from_suffix(p.name);
    // Takes over the patch node whole, its name included, then removes the operators at every
    // depth so that none remain as keys in the result.
    const auto replace = [&] {
        t = p;
        strip_all(t);
    };
    if (t.type == Kind::Array && p.type == Kind::Array) {
        if (adds_after(m)) {
            // Elements are copied as they stand. No stripping happens here, so an object inside a
            // new element keeps keys such as "a.add".
            for (const RukObject& e : p.children) t.children.push_back(e);
        } else if (m == Mode::Overwrite) {
            replace();
        } else {
            // Elements pair by position, and those past the patch's end stay: [1 2] patched with
            // [5] gives [5 2], and [1] patched with [5 6] gives [5 6].
            for (size_t i = 0; i < p.children.size(); ++i) {
                if (i < t.children.size())
                    model_patch(t.children[i], p.children[i]);
                else
                    t.children.push_back(p.children[i]);
            }
        }
    } else if (t.type == Kind::String && p.type == Kind::String) {
        if (adds_after(m))
            t.string_value += p.string_value;
        else
            t.string_value = p.string_value;
    } else if (t.type == Kind::Object && p.type == Kind::Object) {
        if (m == Mode::Overwrite) return replace();
        // Counts, for each key, the patch children already paired, so that repeated keys meet
        // repeated keys in order. The stripped key is counted: {a 1 a 2} patched with {a.add 5
        // a.merge 7} gives {a 6 a 7}.
        std::map<std::string, int> count;
        for (const RukObject& c : p.children) {
            const Mode h = RukObject::merge_mode_from_suffix(c.name);
            // Under an adding parent a plain key is appended even if the object already has it,
            // which creates duplicates. It is not counted either, so a later "a.merge" can pair
            // with an "a" appended here when the object had none before.
            if (h == Mode::Default && adds_after(m)) {
                t.children.push_back(c);
                strip_all(t.children.back());
                t.reindex();
                continue;
            }
            const std::string key = h == Mode::Default ? c.name : without_operators(c.name);
            // An operator without a key acts on t itself, in the child's own mode: {.add {b 1}}
            // appends b to t.
            if (key.empty()) {
                const std::string own = t.name;
                model_patch(t, c);
                // If the kinds differ, the call above replaces t and gives it the child's
                // stripped, empty name. Without its own name back, the parent could no longer find
                // t under its key.
                t.name = own;
                continue;
            }
            const int pos = partner_of(t, key, count[key]++);
            if (pos >= 0) {
                model_patch(t.children[static_cast<size_t>(pos)], c);
            } else {
                t.children.push_back(c);
                strip_all(t.children.back());
            }
            t.reindex();
        }
    } else if (t.type == Kind::Number && p.type == Kind::Number) {
        if (m == Mode::Add) {
            set_number(t, p.number_value + t.number_value);
        } else if (m == Mode::Multiply) {
            set_number(t, p.number_value * t.number_value);
        } else {
            // The text is copied, not rebuilt: set_number would turn a written "2.5" into
            // "2.500000".
            t.int_value = p.int_value;
            t.number_value = p.number_value;
            t.string_value = p.string_value;
        }
    } else {
        // Reached when the kinds differ, and for equal kinds without a branch above. The operator
        // itself has no effect here.
        replace();
    }
}

using Policy = RukObject::MergePolicy;

// Unlike model_patch, this never reads or strips operators in names: "a.add" is an ordinary key
// that pairs only with another "a.add". The mode comes from the policy, asked anew for each pair
// of nodes.
void model_deep_merge(RukObject& t, const RukObject& o, const Policy& policy) {
    const Mode m = policy(t, o);
    // Multiply means something only for numbers; on objects and arrays it pairs children just as
    // Merge does.
    const bool merges = m == Mode::Default || m == Mode::Merge || m == Mode::Multiply;
    if (t.type == Kind::Object && o.type == Kind::Object) {
        if (adds_after(m)) {
            for (const RukObject& c : o.children) t.children.push_back(c);
        } else if (m == Mode::Overwrite) {
            t = o;
        } else if (merges) {
            std::map<std::string, int> count;
            for (const RukObject& c : o.children) {
                const int pos = partner_of(t, c.name, count[c.name]++);
                if (pos >= 0)
                    model_deep_merge(t.children[static_cast<size_t>(pos)], c, policy);
                else
                    t.children.push_back(c);
            }
        }
        t.reindex();
    } else if (t.type == Kind::Array && o.type == Kind::Array) {
        if (adds_after(m)) {
            for (const RukObject& e : o.children) t.children.push_back(e);
        } else if (m == Mode::Overwrite) {
            t = o;
        } else if (merges) {
            for (size_t i = 0; i < o.children.size(); ++i) {
                if (i < t.children.size())
                    model_deep_merge(t.children[i], o.children[i], policy);
                else
                    t.children.push_back(o.children[i]);
            }
        }
    } else if (t.type == Kind::String && o.type == Kind::String) {
        // Append replaces the text here, whereas in model_patch it joins.
        if (m == Mode::Add)
            t.string_value += o.string_value;
        else
            t.string_value = o.string_value;
    } else if (t.type == Kind::Number && o.type == Kind::Number) {
        if (m == Mode::Add) {
            set_number(t, o.number_value + t.number_value);
        } else if (m == Mode::Multiply) {
            set_number(t, o.number_value * t.number_value);
        } else {
            t.int_value = o.int_value;
            t.number_value = o.number_value;
            t.string_value = o.string_value;
        }
    } else {
        t = o;
    }
}

std::string random_tree_text(std::mt19937& rng, int depth) {
    // "a" is listed twice to make repeated keys more frequent, and the operator forms of "a"
    // reduce to the same key.
    static const char* const kKeys[] = {"a",     "a",          "b",       "a.add",   "b.append",   "a.merge",
                                        "c.overwrite", ".add", ".append", ".merge", "a.multiply", "a.add.merge"};
    // 3000000000 lies beyond the 32-bit range, so sums and products also reach the clamping in
    // set_number.
    static const char* const kValues[] = {"1", "2.5", "x", "y", "true", "null", "3000000000"};
    const auto value = [&] { return std::string(kValues[rng() % std::size(kValues)]); };
    std::string text;
    const int count = static_cast<int>(rng() % 4);
    for (int i = 0; i < count; ++i) {
        text += std::string(kKeys[rng() % std::size(kKeys)]) + " ";
        // From depth 3 on only scalars are written, which ends the recursion.
        const unsigned shape = depth > 2 ? 0 : rng() % 4;
        if (shape <= 1) {
            text += value() + " ";
        } else if (shape == 2) {
            text += "{ " + random_tree_text(rng, depth + 1) + "} ";
        } else {
            text += "[ ";
            const int elements = static_cast<int>(rng() % 3);
            for (int j = 0; j < elements; ++j)
                text += (rng() % 2 ? value() : "{ " + random_tree_text(rng, depth + 1) + "}") + " ";
            text += "] ";
        }
    }
    return text;
}

// The first difference of two trees in kind, name, any value, or the lookup of any key.
std::string first_difference(const RukObject& a, const RukObject& b, const std::string& path) {
    if (a.type != b.type || a.name != b.name || a.string_value != b.string_value || a.int_value != b.int_value ||
        a.bool_value != b.bool_value || a.children.size() != b.children.size())
        return path + " (" + a.to_string() + " against " + b.to_string() + ")";
    // NaN is unequal to itself, so two NaNs have to be accepted explicitly.
    if (!(a.number_value == b.number_value || (std::isnan(a.number_value) && std::isnan(b.number_value))))
        return path + ": number";
    for (size_t i = 0; i < a.children.size(); ++i) {
        const std::string d = first_difference(a.children[i], b.children[i], path + "/" + std::to_string(i));
        if (!d.empty()) return d;
    }
    // The two trees live in different vectors, so positions are compared, not addresses. Names
    // already match here, so a difference means that the index is stale or picks another of
    // several equal keys.
    if (a.type == Kind::Object)
        for (const RukObject& c : b.children)
            if (&a.child(c.name) - a.children.data() != &b.child(c.name) - b.children.data())
                return path + ": lookup of " + c.name;
    return "";
}


TEST(RukPatchModel, GeneratedPatchesFollowTheOperatorRules) {
    // A fixed seed repeats the same trees on every run, and a failure prints both texts.
    std::mt19937 rng(11);
    for (int iteration = 0; iteration < 10000; ++iteration) {
        const std::string base_text = random_tree_text(rng, 0);
        const std::string patch_text = random_tree_text(rng, 0);
        const RukObject base = RukObject::load_from_text(base_text);
        const RukObject patch = RukObject::load_from_text(patch_text);
        RukObject patched = base;
        RukObject expected = base;
        RukObject::patch(patched, patch);
        model_patch(expected, patch);
        ASSERT_EQ(first_difference(patched, expected, ""), "") << base_text << " patched with " << patch_text;
    }
}

// The policy answers by the existing value's name, so each level may take another mode.
TEST(RukPatchModel, GeneratedDeepMergesFollowThePolicyAtEachLevel) {
    const Policy policy = [](const RukObject& existing, const RukObject&) {
        static const Mode kModes[] = {Mode::Default, Mode::Append, Mode::Merge, Mode::Overwrite, Mode::Add,
                                      Mode::Multiply};
        // Both merges ask this policy separately, so it must depend on nothing but its arguments.
        // Which name gets which mode may vary between standard libraries, but within a run it is
        // the same for both sides.
        return kModes[std::hash<std::string>{}(existing.name) % std::size(kModes)];
    };
    std::mt19937 rng(13);
    for (int iteration = 0; iteration < 10000; ++iteration) {
        const std::string base_text = random_tree_text(rng, 0);
        const std::string other_text = random_tree_text(rng, 0);
        const RukObject base = RukObject::load_from_text(base_text);
        const RukObject other = RukObject::load_from_text(other_text);
        RukObject merged = base;
        RukObject expected = base;
        merged.deep_merge(other, policy);
        model_deep_merge(expected, other, policy);
        ASSERT_EQ(first_difference(merged, expected, ""), "") << base_text << " merged with " << other_text;
    }
}

}  // namespace ruk_patch_model
