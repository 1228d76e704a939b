// Combining ruk trees: patches with key operators, merges, append, insert and variants.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RukErrorCapture.h"
#include "util/ruk/RukObject.h"
#include "util/ruk/RukVariants.h"

using namespace brennic;
using brennic::test::RukErrorCapture;
using brennic::test::load_clean;
using Type = RukObject::Type;
using MergeMode = RukObject::MergeMode;

namespace {

// The one-line form names every key and value, so two trees compare through it.
std::string flat(const RukObject& node) { return node.write("", " ", ""); }

// One patch and its outcome. Both sides pass through flat, so spacing in the expected text is
// free, but the spelling of a number counts: 3 times 1.5 must read 4.500000.
struct PatchCase {
    const char* base;
    const char* patch;
    const char* expected;  // loaded and written the same way
};

// Without an operator, arrays patch by position, so [1 2 3] with [5] gives [5 2 3], and repeated
// keys pair in order, with a surplus one added at the end. Of several suffixes the last decides,
// so x.add.merge 2 over x 1 gives 2 and not 3. A value that replaces another or is new to an
// object loses the operators inside it, while an element appended to an array keeps them.
const PatchCase kPatchCases[] = {
    {"hp 10", "hp.add 5", "hp 15"},
    {"dmg 3", "dmg.multiply 1.5", "dmg 4.500000"},
    {"tags [a b]", "tags.append [c]", "tags [a b c]"},
    {"list [1 2 3]", "list [5]", "list [5 2 3]"},
    {"list [1]", "list [5 6]", "list [5 6]"},
    {"stats { str 1 dex 2 }", "stats.overwrite { str 5 }", "stats { str 5 }"},
    {"y 0", ".append { x 1 }", "y 0 x 1"},
    {"name Tom", "name.append Cat", "name TomCat"},
    {"a 1", "new.merge { a 1 }", "a 1 new { a 1 }"},
    {"a 1 a 2", "a 5 a 6", "a 5 a 6"},
    {"a 1 a 2", "a 5 a 6 a 7", "a 5 a 6 a 7"},
    {"v 3", "v { k.add 1 sub.merge { z 2 } }", "v { k 1 sub { z 2 } }"},
    {"o { a 1 b 2 }", "o { b.add 3 c 4 }", "o { a 1 b 5 c 4 }"},
    {"l [1]", "l.append [{ k.add 1 }]", "l [1 { k.add 1 }]"},
    {"s text", "s 5", "s 5"},
    {"t { x 1 }", "t.append { x 2 y.add 3 }", "t { x 1 x 2 y 3 }"},
    {"b true", "b false", "b false"},
    {"x 1", "x.add.merge 2", "x 2"},
};

TEST(RukLayering, PatchesApplyKeyOperators) {
    for (const auto& c : kPatchCases) {
        // Patching changes the target in place, so each row loads its own base.
        RukObject target = load_clean(c.base);
        RukObject::patch(target, load_clean(c.patch));
        EXPECT_EQ(flat(target), flat(load_clean(c.expected))) << c.base << " + " << c.patch;
    }
}

// A key-less operator child (".overwrite", ".add" ...) acts on the node that holds it; when that
// replaces the node, the node must keep its key, so its parent still finds it by name and a later
// layer patches it instead of adding a second one.
TEST(RukLayering, KeylessOperatorKeepsTheTargetsKey) {
    // In every row x holds a and is followed by y. The unchanged y at the end shows that the
    // operator acted on x alone and left it in its place.
    const struct {
        const char* patch;
        const char* expected;
    } cases[] = {
        {"x { .overwrite { b 2 } }", "x { b 2 } y 0"},
        {"x { .add 5 }", "x 5 y 0"},
        {"x { .append { b 2 } }", "x { a 1 b 2 } y 0"},
    };
    for (const auto& c : cases) {
        RukObject target = load_clean("x { a 1 } y 0");
        RukObject::patch(target, load_clean(c.patch));
        // The name is read from the node itself, and the next line goes through the key lookup.
        // Both are checked because a node could carry the right name while the lookup no longer
        // finds it, or the other way round.
        EXPECT_EQ(target.children[0].name, "x") << c.patch;
        EXPECT_TRUE(target.contains_nth("x", 0)) << c.patch;
        EXPECT_EQ(flat(target), flat(load_clean(c.expected))) << c.patch;
    }
    RukObject target = load_clean("x { a 1 }");
    RukObject::patch(target, load_clean("x { .overwrite { b 2 } }"));
    RukObject::patch(target, load_clean("x { c 3 }"));
    EXPECT_EQ(flat(target), flat(load_clean("x { b 2 c 3 }")));
}

TEST(RukLayering, ComputedNumbersGetTextAndBothReadings) {
    RukObject target = load_clean("dmg 3 hp 10 big 2000000000");
    RukObject::patch(target, load_clean("dmg.multiply 1.5 hp.add 5 big.add 2000000000"));
    const RukObject& dmg = target.child("dmg");
    EXPECT_EQ(dmg.string_value, "4.500000");
    // The whole reading drops the fraction, so 4.5 gives 4, while the number reading keeps it.
    EXPECT_EQ(dmg.int_value, 4);
    EXPECT_EQ(dmg.number_value, 4.5);
    EXPECT_EQ(target.child("hp").string_value, "15");
    EXPECT_EQ(target.child("hp").type, Type::Number);
    // The sum of 4000000000 does not fit 32 bits. The whole reading stops at the largest value
    // instead of wrapping, and the number reading still holds the full sum.
    EXPECT_EQ(target.child("big").int_value, 2147483647);
    EXPECT_EQ(target.child("big").number_value, 4e9);
}

TEST(RukLayering, ReplacedValuesLoseOperatorsButArrayAdditionsKeepThem) {
    RukObject target = load_clean("n 1 l [1]");
    // The number n gives way to an object, so the operators go at both depths: a.add becomes a,
    // and c.overwrite inside b becomes c. The element appended to l keeps d.add as its literal
    // key.
    RukObject::patch(target, load_clean("n { a.add 1 b.merge { c.overwrite 2 } } l.append [{ d.add 1 }]"));
    EXPECT_EQ(flat(target.child("n")), "{ a 1 b { c 2 } } ");
    EXPECT_TRUE(target.child("n").contains("a"));
    EXPECT_TRUE(target.child("l").item(1).contains("d.add"));
}

TEST(RukLayering, MergeLayerTakesSuffixesLiterally) {
    RukObject target = load_clean("name Tom");
    // A deep merge does not read operators out of names, so name.append is a new key beside name.
    // The same text given to patch would join the two into TomCat.
    target.deep_merge(load_clean("name.append Cat"), merge_always);
    EXPECT_EQ(target.child("name").get_string(), "Tom");
    EXPECT_EQ(target.child("name.append").get_string(), "Cat");
}

TEST(RukLayering, DeepMergeFollowsThePolicyPerLevel) {
    RukObject target = load_clean("keep { a 1 b 2 } swap { a 1 b 2 } list [1 2 3] n 1 s x");
    // The policy is asked about a pair of children and sees the existing one first, so it can
    // choose by name. Add joins texts as well as summing numbers: n goes from 1 to 3, and s from x
    // to xy. The list falls through to Merge, which works by position and changes only its first
    // element.
    const auto policy = [](const RukObject& existing, const RukObject&) {
        if (existing.name == "swap") return MergeMode::Overwrite;
        if (existing.name == "keep") return MergeMode::Append;
        if (existing.name == "n") return MergeMode::Add;
        if (existing.name == "s") return MergeMode::Add;
        return MergeMode::Merge;
    };
    target.deep_merge(load_clean("keep { a 3 } swap { c 3 } list [9] n 2 s y"), policy);
    EXPECT_EQ(flat(target), flat(load_clean("keep { a 1 b 2 a 3 } swap { c 3 } list [9 2 3] n 3 s xy")));
}

TEST(RukLayering, DeepMergeReplacesMismatchedKinds) {
    RukObject target = load_clean("a 1 b { x 1 } c [1]");
    // Each pair differs in kind, so there is nothing to merge inside it. The incoming value takes
    // the place of the old one under the same key and at the same position.
    target.deep_merge(load_clean("a { y 2 } b 5 c text"), merge_always);
    EXPECT_EQ(flat(target), flat(load_clean("a { y 2 } b 5 c text")));
}

TEST(RukLayering, ShallowMergeReplacesWholeChildrenAndReports) {
    RukObject target = load_clean("hp 2 mp 3 stats { a 1 b 2 }");
    std::vector<std::pair<std::string, std::string>> replaced;
    // The hook runs before the existing child is replaced: for hp it sees 2 against 1. It is
    // called for hp and stats but not for mp, which has no incoming partner.
    target.shallow_merge(load_clean("hp 1 stats { a 5 }"), [&](RukObject& existing, const RukObject& incoming) {
        replaced.emplace_back(flat(existing), flat(incoming));
    });
    EXPECT_EQ(flat(target), flat(load_clean("hp 1 mp 3 stats { a 5 }")));
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_EQ(replaced[0], std::make_pair(std::string("2"), std::string("1")));

    RukErrorCapture capture;
    // The loaded root is a temporary. Copying the child into number within the same statement
    // keeps the value after that root is gone.
    RukObject number = load_clean("n 1").child("n");
    number.shallow_merge(load_clean("a 1"), nullptr);
    EXPECT_EQ(capture.errors, std::vector<std::string>{"RUK ERROR: Cannot Shallow Merge incompatible types"});
    // A refused merge leaves the target as it was.
    EXPECT_EQ(number.int_value, 1);
}

// Handing a tree over instead of copying it gives the same tree, found by the same lookups, and
// leaves what was handed over empty; the replace hook sees the same pairs.
TEST(RukLayering, MergingAndInsertingByMoveMatchTheCopies) {
    struct MoveCase {
        const char* target;  // nullptr: a null node
        const char* incoming;
    };
    const MoveCase cases[] = {
        {nullptr, "a 1 b { c 2 }"},
        {"", "a 1"},
        {"a 1 b 2", "c 3 a 4"},
        {"a 1 a 2 b 3", "a 5 a 6 a 7 b { x 1 }"},
        {"a 1 b 2 c 3 d 4 e 5 f 6", "g 7 h 8 i 9 a 10 j 11"},  // the index outgrows its small form
        {"l [1 2]", "l [3]"},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::string(c.target ? c.target : "(null)") + " <- " + c.incoming);
        RukObject copied = c.target ? load_clean(c.target) : RukObject();
        // This copy is taken before the first merge, so the copying and the moving form start from
        // equal trees.
        RukObject moved = copied;
        std::vector<std::string> copy_seen, move_seen;
        const RukObject incoming = load_clean(c.incoming);
        copied.shallow_merge(incoming, [&](RukObject& e, const RukObject& in) { copy_seen.push_back(flat(e) + flat(in)); });
        // A separate copy is handed over, because the move empties it and incoming is still needed
        // for the inserts further down.
        RukObject handed = incoming;
        moved.shallow_merge(std::move(handed), [&](RukObject& e, const RukObject& in) { move_seen.push_back(flat(e) + flat(in)); });
        EXPECT_EQ(flat(moved), flat(copied));
        EXPECT_EQ(move_seen, copy_seen);
        EXPECT_FALSE(handed.exists());
        EXPECT_TRUE(handed.children.empty());
        // The comparison of texts above covers order and values but does not use the key lookup.
        // This loop asks for each child by name, so an index gone wrong after a move shows up
        // here.
        for (const RukObject& child : copied.children) EXPECT_EQ(flat(moved.child(child.name)), flat(copied.child(child.name))) << child.name;

        // Inserting each incoming child by move, under its own name and under a new one.
        RukObject by_copy = c.target ? load_clean(c.target) : RukObject();
        RukObject by_move = by_copy;
        for (const RukObject& child : incoming.children) {
            by_copy.insert(child);
            // The name given to insert replaces the child's own, so each child arrives twice, once
            // under its own key and once with k_ in front.
            by_copy.insert("k_" + child.name, child);
            // Each insert by move empties its argument, so two copies are needed for the two
            // calls.
            RukObject one = child, two = child;
            by_move.insert(std::move(one));
            by_move.insert("k_" + child.name, std::move(two));
            EXPECT_FALSE(one.exists());
            EXPECT_FALSE(two.exists());
        }
        EXPECT_EQ(flat(by_move), flat(by_copy));
        for (const RukObject& child : by_copy.children) EXPECT_EQ(flat(by_move.child(child.name)), flat(by_copy.child(child.name))) << child.name;
    }
}

// The n-th incoming child of a name meets the n-th existing one, whether the incoming object is
// small or large, and whatever the position of the repeat; names that do not repeat each meet the
// first of theirs.
TEST(RukLayering, MergesPairRepeatedNamesByOccurrenceAtEverySize) {
    struct OccurrenceCase {
        const char* target;
        const char* incoming;
        const char* expected;
    };
    // In the second row a 5 and a 6 meet the two existing a's, b 4 meets b 3, and a 7 finds no
    // third a and goes to the end. In the last row the target has no c, so c 9 must be added too
    // and must not overwrite the c 1 that the same merge has just added.
    const OccurrenceCase cases[] = {
        {"a 1 a 2 b 3", "a 5 a 6", "a 5 a 6 b 3"},
        {"a 1 a 2 b 3", "b 4 a 5 a 6 a 7", "a 5 a 6 b 4 a 7"},
        {"a 1 a 2 b 3", "a 5 c 1 d 2 e 3 f 4 g 5 h 6 a 6 i 7",
         "a 5 a 6 b 3 c 1 d 2 e 3 f 4 g 5 h 6 i 7"},
        {"a 1 b 2", "c 1 d 2 e 3 f 4 g 5 h 6 i 7 j 8 a 9", "a 9 b 2 c 1 d 2 e 3 f 4 g 5 h 6 i 7 j 8"},
        {"k 1", "c 1 d 2 e 3 f 4 g 5 h 6 i 7 j 8 c 9", "k 1 c 1 d 2 e 3 f 4 g 5 h 6 i 7 j 8 c 9"},
    };
    for (const OccurrenceCase& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " <- " + c.incoming);
        const std::string expected = flat(load_clean(c.expected));
        RukObject copied = load_clean(c.target);
        // The loaded tree is a temporary, so this takes the moving form. The merge from a const
        // tree below takes the copying form, and deep_merge must pair the names in the same way.
        copied.shallow_merge(load_clean(c.incoming), nullptr);
        EXPECT_EQ(flat(copied), expected);
        RukObject by_copy = load_clean(c.target);
        const RukObject incoming = load_clean(c.incoming);
        by_copy.shallow_merge(incoming, nullptr);
        EXPECT_EQ(flat(by_copy), expected);
        RukObject deep = load_clean(c.target);
        deep.deep_merge(incoming, merge_always);
        EXPECT_EQ(flat(deep), expected);
    }
}

// A node handed over from among the target's own children is copied, as the copying forms do:
// moving it out would empty what is being read.
TEST(RukLayering, MovingInTheTargetsOwnChildCopiesIt) {
    RukObject root = load_clean("a { x 1 } b 2 c 3 d 4 e 5 f 6 g 7");
    // Giving up spare room makes it likely that the next insert reallocates the children while its
    // arguments still refer into the old storage.
    root.children.shrink_to_fit();
    // Both arguments lie inside the vector that grows: the name is that of child 1, b, and the
    // value is child 0, a. The new last child is therefore a b holding x 1, and a itself must
    // still have its contents.
    root.insert(root.children[1].name, std::move(root.children[0]));
    EXPECT_EQ(root.child("a").child("x").get_int(), 1);
    EXPECT_EQ(root.child("b").child("x").get_int(), 1);
    root.insert(std::move(root.children[2]));
    EXPECT_EQ(root.children.back().name, "c");
    // The first c is the node that was named in the move, and it must still hold 3.
    EXPECT_EQ(root.nth_child("c", 0).get_int(), 3);
}

TEST(RukLayering, AppendAddsBesideExistingKeys) {
    RukObject target = load_clean("a 1");
    target.append(load_clean("a 2 b 3"));
    // Append does not replace: both a's stay, the count is 3, and the lookup gives the later one.
    EXPECT_EQ(target.child("a").get_int(), 2);
    EXPECT_EQ(target.child_count(), 3);
    // A null node takes on the kind of what is appended to it, here an object.
    RukObject empty;
    empty.append(load_clean("x 1"));
    EXPECT_EQ(flat(empty), "{ x 1 } ");

    RukObject text = load_clean("s Tom").child("s");
    text.append(load_clean("s Cat").child("s"));
    EXPECT_EQ(text.string_value, "TomCat");

    RukErrorCapture capture;
    RukObject list = load_clean("l [1]").child("l");
    // An object cannot join an array. The call reports this and leaves the list with its single
    // element.
    list.append(load_clean("a 1"));
    EXPECT_EQ(capture.errors, std::vector<std::string>{"RUK ERROR: Append incompatible types"});
    EXPECT_EQ(list.child_count(), 1);
}

TEST(RukLayering, InsertBuildsObjectsAndArrays) {
    RukObject root;
    RukObject value = load_clean("v 5").child("v");
    // The first insert turns the null node into an object. The second one with the same key adds
    // beside it, so 5 stays at occurrence 0 and the plain lookup gives 6.
    root.insert("a", value);
    root.insert("a", load_clean("v 6").child("v"));
    EXPECT_EQ(root.type, Type::Object);
    EXPECT_EQ(root.child("a").get_int(), 6);
    EXPECT_EQ(root.nth_child("a", 0).get_int(), 5);

    RukObject list = load_clean("l []").child("l");
    // Elements of an array have no key, so the name passed here is dropped.
    list.insert("ignored", value);
    EXPECT_TRUE(list.item(0).name.empty());

    RukErrorCapture capture;
    RukObject scalar = value;
    scalar.insert("x", value);
    EXPECT_EQ(capture.errors, std::vector<std::string>{"RUK ERROR: Inserting onto incompatible types"});
}

TEST(RukLayering, OperationsAcceptTheirOwnChildren) {
    RukObject root = load_clean("a { x 1 } b 2 c 3 d 4 e 5");
    // The source is the target itself, so the five children to copy must be fixed before the node
    // grows. A loop that ran to the current end would not stop.
    root.append(root);
    EXPECT_EQ(root.child_count(), 10);
    root.insert("f", root.child("a"));
    root.children.shrink_to_fit();
    // The key and the value are both references into root's children, which are likely to be
    // reallocated by this insert. The b that is added last carries c's 3.
    root.insert(root.children[1].name, root.child("c"));
    EXPECT_EQ(root.child("b").get_int(), 3);
    root.insert(root.child("b"));
    EXPECT_EQ(root.child("f").child("x").get_int(), 1);
    // Patching a node with itself must neither lose nor double its children, so x is still 1 after
    // this and after the merge on the next line.
    RukObject::patch(root.child_ref("a"), root.child("a"));
    root.child_ref("a").deep_merge(root.child_ref("a"), merge_always);
    EXPECT_EQ(root.child("a").child("x").get_int(), 1);
    // The children of a are merged one level up, into the root that contains them. This adds an x
    // beside a.
    root.deep_merge(root.child("a"), merge_always);
    EXPECT_EQ(root.child("x").get_int(), 1);
}

TEST(RukLayering, MergeModeFromTheLastSuffix) {
    // The last suffix alone decides, so hp.merge.add means Add and hp.add.merge means Merge. A
    // bare operator without a key counts too, while the match is case-sensitive and x.ADD is an
    // ordinary name.
    const std::pair<const char*, MergeMode> cases[] = {
        {"hp", MergeMode::Default},         {"hp.add", MergeMode::Add},
        {"hp.merge.add", MergeMode::Add},    {"hp.add.merge", MergeMode::Merge},
        {".overwrite", MergeMode::Overwrite}, {"x.multiply", MergeMode::Multiply},
        {"x.append", MergeMode::Append},    {"x.ADD", MergeMode::Default},
    };
    for (const auto& [name, mode] : cases) EXPECT_EQ(RukObject::merge_mode_from_suffix(name), mode) << name;
}

TEST(RukLayering, StripRemovesEachSuffixOnceInOrder) {
    // One pass tries merge before add. From a.add.merge it takes .merge and then .add, which
    // leaves a. From b.merge.add it can take only .add, because the turn of .merge is over by
    // then, and b.merge remains.
    RukObject node = load_clean("k { a.add.merge 1 b.merge.add 2 l [{ c.append 3 }] }").child("k");
    node.name = "k.overwrite";
    RukObject::strip_merge_suffixes(node);
    EXPECT_EQ(node.name, "k");
    // The lookups use the shortened names, so stripping must also renew the key index and not just
    // the names.
    EXPECT_TRUE(node.contains("a"));
    EXPECT_TRUE(node.contains("b.merge"));
    EXPECT_TRUE(node.child("l").item(0).contains("c"));
}

TEST(RukLayering, VariantsCompleteFromTheirBases) {
    // The entries stand in the reverse of the order in which they can be completed: C waits for B,
    // and B waits for A.
    RukObject pending = load_clean(
        "C { variant_of B c 3 } "
        "B { variant_of A list [9] hp 2 } "
        "A { hp 1 list [0 0 0] mp 5 }");
    RukObject done;
    RukErrorCapture capture;
    process_ruk_variants(pending, done, "Item");
    EXPECT_TRUE(capture.fatals.empty());
    EXPECT_FALSE(pending.exists());
    EXPECT_EQ(flat(done.child("A")), flat(load_clean("x { hp 1 list [0 0 0] mp 5 }").child("x")));
    EXPECT_EQ(flat(done.child("B")),
              flat(load_clean("x { hp 2 list [9 0 0] mp 5 variant_of A }").child("x")));
    // C builds on the completed B and not on its raw entry, so it has B's hp 2 and list [9 0 0] as
    // well as mp 5, which comes from A. Keys known to the base keep the base's position, and c,
    // which is new, goes to the end.
    EXPECT_EQ(flat(done.child("C")),
              flat(load_clean("x { hp 2 list [9 0 0] mp 5 variant_of B c 3 }").child("x")));
    EXPECT_EQ(done.child("C").name, "C");
    EXPECT_EQ(done.child_count(), 3);
}

TEST(RukLayering, VariantWithoutBaseIsFatal) {
    RukObject pending = load_clean("A { variant_of Z }");
    RukObject done;
    RukErrorCapture capture;
    process_ruk_variants(pending, done, "Item");
    // The message names the base that was asked for, Z, and not the entry that asked for it. The
    // word Item is the kind passed in by the caller.
    EXPECT_EQ(capture.fatals, std::vector<std::string>{"No Item Named Z exists (variant_of)"});
}

TEST(RukLayering, VariantCyclesAreFatalAfterTheLimit) {
    for (const char* text : {"A { variant_of B } B { variant_of A }", "S { variant_of S }"}) {
        RukObject pending = load_clean(text);
        RukObject done;
        RukErrorCapture capture;
        process_ruk_variants(pending, done, "Ability");
        // Processing gives up with one fatal report instead of going round for ever. The names
        // still pending are listed in their order, each followed by a comma and a space, also
        // after the last.
        ASSERT_EQ(capture.fatals.size(), 1u) << text;
        const std::string expected = std::string("Infinite loop while processing Ability variants. Unprocessed entries: ") +
                                     (text[0] == 'A' ? "A, B, " : "S, ");
        EXPECT_EQ(capture.fatals[0], expected);
    }
    // With the initial handler the fatal error leaves by exception.
    RukObject pending = load_clean("S { variant_of S }");
    RukObject done;
    // No capture is alive here, so the handler that throws is back in force.
    EXPECT_THROW(process_ruk_variants(pending, done, "Particle"), RukError);
}

}  // namespace
