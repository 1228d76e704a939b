// The ruk node: lookups by key and position, iteration of lone values, strict and defaulted
// getters with their error lines, and the untouchable shared null nodes.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "RukErrorCapture.h"
#include "util/ruk/RukObject.h"

using namespace brennic;
using brennic::test::RukErrorCapture;
using brennic::test::load_clean;
using Type = RukObject::Type;

namespace {

TEST(RukObject, RepeatedKeysFindTheLastAndCountOccurrences) {
    RukObject root = load_clean("a 1 a 2 a 3 b 4");
    EXPECT_EQ(root.child("a").get_int(), 3);
    // Occurrences count from 0 in the order of the text, so occurrence n holds n + 1. One past the
    // last gives the shared null node, which is checked by its address.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(root.nth_child("a", n).get_int(), n + 1);
    EXPECT_EQ(&root.nth_child("a", 3), &RukObject::shared_null_ref);
    EXPECT_TRUE(root.contains_nth("a", 2));
    EXPECT_FALSE(root.contains_nth("a", 3));
    EXPECT_FALSE(root.contains_nth("a", -1));
    // A single value counts as one child, while the root counts every repeat of a key.
    EXPECT_EQ(root.child("a").child_count(), 1);
    EXPECT_EQ(root.child_count(), 4);
}

TEST(RukObject, KeysAreCaseSensitiveAndMayHoldAnyBytes) {
    // Quotes allow a space inside a key. Bytes outside ASCII are matched as they stand, and no
    // case is folded.
    RukObject root = load_clean("hp 5 \"two words\" 6 \"\xC3\xA9t\xC3\xA9\" 7");
    EXPECT_FALSE(root.child("HP").exists());
    EXPECT_EQ(root.child("hp").get_int(), 5);
    EXPECT_EQ(root.child("two words").get_int(), 6);
    EXPECT_EQ(root.child("\xC3\xA9t\xC3\xA9").get_int(), 7);
}

// Published FNV-1a 64 test vectors.
TEST(RukObject, IndexHashesKeysWithFnv1a64) {
    const auto hash = [](std::string_view key) { return RukObject::Index::hash(key); };
    EXPECT_EQ(hash(std::string_view("")), 0xcbf29ce484222325ull);
    EXPECT_EQ(hash(std::string_view("a")), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(hash(std::string_view("foobar")), 0x85944171f73967e8ull);
}

// What a lookup must find: the last child whose name is key, by a plain walk.
const RukObject* last_named(const RukObject& o, std::string_view key) {
    // The test compares before it decrements, so the unsigned index is never used below 0, and an
    // object without children goes straight to the null result.
    for (size_t i = o.children.size(); i-- > 0;)
        if (o.children[i].name == key) return &o.children[i];
    return nullptr;
}

void expect_lookups_match_a_walk(const RukObject& o, const std::vector<std::string>& probes,
                                 const std::string& how) {
    for (const std::string& key : probes) {
        const RukObject* want = last_named(o, key);
        const RukObject& got = o.child(key);
        // Addresses are compared and not values, so an earlier child of the same name does not
        // pass for the last one. When the walk finds nothing this line compares null with null,
        // and the contains check below is what covers the miss.
        EXPECT_EQ(want ? &got : nullptr, want) << how << ": key \"" << key << "\"";
        EXPECT_EQ(o.contains(key), want != nullptr) << how << ": key \"" << key << "\"";
    }
}

// Objects of 0 to 40 children with repeated keys, made by the reader, by inserting one child
// at a time, by appending, by copying and by stripping suffixes, must find what a walk finds:
// small objects and large ones keep their index differently, and a child crossing from one to
// the other must not lose a key or its latest position.
TEST(RukObject, KeyLookupsFindTheLastChildAtEverySize) {
    // The fixed seed gives the same keys in every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    const char* const alphabet[] = {"a", "b", "hp", "key_1", "key_2", "mana", "x.add", "", "z z"};
    for (int round = 0; round < 600; ++round) {
        // The size runs through 0 to 40 again and again, so 600 rounds meet each size at least 14
        // times, with different keys.
        const int n = round % 41;
        std::vector<std::string> keys;
        std::string text;
        RukObject inserted;
        for (int i = 0; i < n; ++i) {
            std::string key = alphabet[rng() % 9];
            // Two keys in three come straight from the nine words, which makes repeats common. The
            // rest get a number below 50, so the probe hp9999 can never be a real key.
            if (rng() % 3 == 0) key += std::to_string(rng() % 50);
            keys.push_back(key);
            // The alphabet holds an empty key and one with a space, which would not read back as
            // single keys without quotes.
            text += RukObject::quote_if_needed(key) + " " + std::to_string(i) + "\n";
            RukObject v;
            v.type = RukObject::Type::Number;
            v.int_value = i;
            inserted.insert(key, v);
        }
        std::vector<std::string> probes = keys;
        // These probes differ from real keys by a prefix, by case or by a longer number. None has
        // to be a miss, since the walk decides what is expected: x does exist once x.add has been
        // stripped.
        for (const char* miss : {"missing", "hp9999", "key_", "A", "x"}) probes.push_back(miss);

        const RukObject parsed = load_clean(text);
        ASSERT_EQ(parsed.child_count(), n);
        expect_lookups_match_a_walk(parsed, probes, "parsed");
        // Without any insert the node is still null and not an object, so size 0 is left out here.
        if (n > 0) expect_lookups_match_a_walk(inserted, probes, "inserted");
        const RukObject copied = parsed;
        expect_lookups_match_a_walk(copied, probes, "copied");
        RukObject halves, first, second;
        halves.type = RukObject::Type::Object;
        // The kinds are set by hand because a half may receive no insert at all: with n 1 the
        // first half is empty, and it would otherwise stay null.
        first.type = second.type = RukObject::Type::Object;
        for (int i = 0; i < n; ++i) (i < n / 2 ? first : second).insert(parsed.children[size_t(i)]);
        halves.append(first);
        halves.append(second);
        expect_lookups_match_a_walk(halves, probes, "appended");
        RukObject stripped = parsed;
        RukObject::strip_merge_suffixes(stripped);
        std::vector<std::string> stripped_probes = probes;
        // A key such as x.add is now to be found as x. The old spelling stays among the probes, so
        // a stale entry for it would be noticed as well.
        for (const std::string& k : keys)
            if (k.ends_with(".add")) stripped_probes.push_back(k.substr(0, k.size() - 4));
        expect_lookups_match_a_walk(stripped, stripped_probes, "stripped");
    }
}

// Code outside the reader may change children without reindexing; lookups then may miss, but
// must never read past the children, and reindex brings them back.
TEST(RukObject, StaleIndexMissesSafelyUntilReindexed) {
    for (int n : {3, 7, 8, 30}) {
        std::string text;
        for (int i = 0; i < n; ++i) text.append("k").append(std::to_string(i)).append(" 1\n");
        RukObject o = load_clean(text);
        // One child is left while the index still knows the positions of all n. A lookup of k2
        // must notice that its position is past the end instead of reading there.
        o.children.resize(1);
        for (int i = 1; i < n; ++i) EXPECT_FALSE(o.child(std::string("k").append(std::to_string(i))).exists()) << n;
        o.children[0].name = "renamed";
        // The name was changed directly, so the index still knows only k0. After reindexing the
        // new name is found and the old one is not.
        o.reindex();
        EXPECT_EQ(o.child("renamed").get_int(), 1) << n;
        EXPECT_FALSE(o.contains("k0")) << n;
    }
}

TEST(RukObject, FindGivesWhatChildFindsAndRecordsNoKey) {
    RukObject root = load_clean("unit { hp 3 resist [1 2] } list [1 2] n 7");
    const RukObject& unit = root.child("unit");
    // A marker is put in the shared last key, so that a write to it can be seen. It is set again
    // after the checks that also call child, because a hit on an array changes it.
    ruk_last_key = "kept";
    EXPECT_EQ(root.find("unit"), &unit);
    EXPECT_EQ(unit.find("hp"), &unit.child("hp"));
    ruk_last_key = "kept";
    EXPECT_EQ(unit.find("resist"), &unit.child("resist"));
    ruk_last_key = "kept";
    for (const char* key : {"missing", "", "1"}) EXPECT_EQ(root.find(key), nullptr) << key;
    // A position written as text is not a key, so an array has nothing to find under "0". On the
    // next line a single value is not found under its own name either.
    EXPECT_EQ(root.child("list").find("0"), nullptr);
    EXPECT_EQ(root.child("n").find("n"), nullptr);
    ruk_last_key = "kept";
    EXPECT_EQ(RukObject::shared_null.find("hp"), nullptr);
    // A hit on an array records its key under child; find leaves the earlier lookup's.
    (void)unit.find("resist");
    EXPECT_EQ(ruk_last_key, "kept");
}

TEST(RukObject, LookupsOnNonObjectsMissButRecordTheKey) {
    RukObject root = load_clean("list [1 2] n 7 s fire");
    for (const char* path : {"list", "n", "missing"}) {
        // The three paths give an array, a number and the shared null node. A lookup by key misses
        // on each of them with the same null node, and it leaves hp behind as the key for a later
        // error message.
        const RukObject& node = root.child(path);
        EXPECT_EQ(&node.child("hp"), &RukObject::shared_null) << path;
        EXPECT_EQ(ruk_last_key, "hp");
    }
    EXPECT_FALSE(root.contains("nope"));
    ruk_last_key = "kept";
    EXPECT_TRUE(root.contains("n"));
    EXPECT_EQ(ruk_last_key, "kept");
    // On a miss the node itself comes back instead of a null node, and on a hit the child does.
    EXPECT_EQ(&root.child_or_self("nope"), &root);
    EXPECT_EQ(&root.child_or_self("n"), &root.child_ref("n"));
}

TEST(RukObject, PositionalAccessAndIterationTreatLoneValuesAsLists) {
    RukObject root = load_clean("list [10 20 30] n 7 s fire");
    const RukObject& list = root.child("list");
    EXPECT_EQ(list.item(2).get_int(), 30);
    EXPECT_EQ(&list.item(-1), &RukObject::shared_null);
    EXPECT_EQ(&list.item(3), &RukObject::shared_null);
    EXPECT_EQ(&root.child_ref("list").item_ref(3), &RukObject::shared_null_ref);
    // A single value acts as a list that repeats itself: any position, even 5, gives the value. A
    // real array gives null on either side of its range.
    EXPECT_EQ(&root.child("n").item(5), &root.child("n"));

    int visits = 0;
    for (const RukObject& v : root.child("s")) {
        EXPECT_EQ(v.get_string(), "fire");
        ++visits;
    }
    EXPECT_EQ(visits, 1);
    // A missing node has nothing to iterate, so visits stays at the 1 from the loop before.
    for (const RukObject& v : root.child("missing")) {
        (void)v;
        ++visits;
    }
    EXPECT_EQ(visits, 1);
    int sum = 0;
    for (const RukObject& v : list) sum += v.get_int();
    EXPECT_EQ(sum, 60);
    EXPECT_EQ(root.child("s").child_count(), 1);
    EXPECT_EQ(root.child("missing").child_count(), 0);
}

TEST(RukObject, StrictGetterOnMissingKeyReportsTwiceByKey) {
    RukObject root = load_clean("name Tom");
    RukErrorCapture capture;
    // The null node has no name, so the message takes hp from the last key looked up. The getter
    // reports first that the field is missing and then that it is not a number. The capture lets
    // it run on, and it returns 0.
    EXPECT_EQ(root.child("hp").get_int(), 0);
    ASSERT_EQ(capture.errors.size(), 2u);
    EXPECT_EQ(capture.errors[0], "RUK ERROR: Field \"hp\" does not exist");
    EXPECT_EQ(capture.errors[1], "RUK ERROR: Field \"hp\" is not a number");
}

// An element of an array has no name of its own: an error about it names the array's key, also
// after an older lookup missed and when the array was reached by a hit through its parents.
TEST(RukObject, AnErrorAboutAnArraysElementNamesTheArraysKey) {
    RukObject root = load_clean("unit { resist [1 fire 3] grid [[1 2] [3 x]] } other 4");
    struct Row {
        const char* what;
        std::function<void()> read;
        const char* message;
    };
    // Each row reaches its element by another path, and all of them must name the nearest array
    // that has a key. In the last row the inner array has none, so the message goes back to grid.
    const Row rows[] = {
        {"an element", [&] { (void)root.child("unit").child("resist").item(1).get_int(); },
         "RUK ERROR: Field \"resist\" is not a number"},
        {"a walked element",
         [&] {
             for (const RukObject& e : root.child("unit").child("resist")) (void)e.get_int();
         },
         "RUK ERROR: Field \"resist\" is not a number"},
        {"an element of an element", [&] { (void)root.child_ref("unit").child_ref("grid").item(1).item(1).get_int(); },
         "RUK ERROR: Field \"grid\" is not a number"},
    };
    for (const Row& r : rows) {
        (void)root.child("missing");
        // The lookup just before this leaves "missing" as the last key. If reaching the array did
        // not record its own key, the message would carry that older name.
        RukErrorCapture capture;
        r.read();
        ASSERT_EQ(capture.errors.size(), 1u) << r.what;
        EXPECT_EQ(capture.errors[0], r.message) << r.what;
    }
    // A hit on a named value records nothing: its errors name it, and the last miss stays.
    (void)root.child("missing");
    EXPECT_EQ(root.child("other").get_int(), 4);
    EXPECT_EQ(root.child("unit").child("resist").item(0).get_int(), 1);
    (void)root.child("gone");
    // The miss on gone comes before this hit. Since a hit on a named value leaves the last key
    // alone, gone is still there afterwards.
    EXPECT_EQ(root.child("other").get_int(), 4);
    EXPECT_EQ(ruk_last_key, "gone");
}

struct WrongKindCase {
    const char* key;
    int getter;  // 0 string, 1 int, 2 number, 3 percent, 4 bool
    const char* message;
};

const WrongKindCase kWrongKindCases[] = {
    {"obj", 0, "RUK ERROR: Field \"obj\" is not a string"},
    {"name", 1, "RUK ERROR: Field \"name\" is not a number"},
    {"flag", 2, "RUK ERROR: Field \"flag\" is not a number"},
    {"name", 3, "RUK ERROR: Field \"name\" is not a percent"},
    {"n", 4, "RUK ERROR: Field \"n\" is not a bool"},
};

TEST(RukObject, StrictGetterOnWrongKindReportsOnceByName) {
    RukObject root = load_clean("obj { a 1 } name Tom flag true n 3");
    for (const auto& c : kWrongKindCases) {
        RukErrorCapture capture;
        const RukObject& node = root.child(c.key);
        switch (c.getter) {
        case 0: (void)node.get_string(); break;
        case 1: (void)node.get_int(); break;
        case 2: (void)node.get_number(); break;
        case 3: EXPECT_EQ(node.get_percent(), 0.0); break;
        case 4: (void)node.get_bool(); break;
        }
        // The node exists and has a name, so there is a single report about its kind, unlike the
        // two for a missing key.
        ASSERT_EQ(capture.errors.size(), 1u) << c.message;
        EXPECT_EQ(capture.errors[0], c.message);
    }
}

TEST(RukObject, InitialHandlerThrowsTheMessage) {
    RukObject root;
    // No capture is in place, so the first report throws and the second, about the kind, is never
    // made.
    try {
        (void)root.child("speed").get_number();
        FAIL() << "no exception";
    } catch (const RukError& e) {
        EXPECT_STREQ(e.what(), "RUK ERROR: Field \"speed\" does not exist");
    }
}

TEST(RukObject, ScalarsKeepTextAndBothReadings) {
    // The text stays as written, so a gives back 2.50 next to the readings 2 and 2.5. A quoted
    // true still reads as a bool. The value of d is beyond 32 bits, so its whole reading stops at
    // the limit while its number reading is exact.
    RukObject root = load_clean("a 2.50 b true c \"true\" d 3000000000");
    RukErrorCapture capture;
    EXPECT_EQ(root.child("a").get_string(), "2.50");
    EXPECT_STREQ(root.child("a").get_cstring(), "2.50");
    EXPECT_EQ(root.child("a").get_int(), 2);
    EXPECT_EQ(root.child("a").get_number(), 2.5);
    EXPECT_EQ(root.child("b").get_string(), "true");
    EXPECT_EQ(root.child("b").get_string_or("x"), "true");
    EXPECT_TRUE(root.child("c").get_bool());
    EXPECT_EQ(root.child("d").get_int_or(0), 2147483647);
    EXPECT_EQ(root.child("d").get_number_or(0), 3e9);
    EXPECT_TRUE(capture.errors.empty());
}

TEST(RukObject, DefaultedGettersNeverReport) {
    RukObject root = load_clean("name Tom n 4 flag false");
    RukErrorCapture capture;
    EXPECT_EQ(root.child("missing").get_int_or(9), 9);
    // The default covers a value of the wrong kind as well as a missing one. A number asked for
    // its text is no such case and gives "4".
    EXPECT_EQ(root.child("name").get_int_or(9), 9);
    EXPECT_EQ(root.child("n").get_int_or(9), 4);
    EXPECT_EQ(root.child("name").get_number_or(1.5), 1.5);
    EXPECT_EQ(root.child("missing").get_string_or("d"), "d");
    EXPECT_EQ(root.child("n").get_string_or("d"), "4");
    EXPECT_FALSE(root.child("flag").get_bool_or(true));
    EXPECT_TRUE(root.child("n").get_bool_or(true));
    EXPECT_TRUE(capture.errors.empty());
}

// The fallback is 7, so a row expecting 7 holds neither a percent nor a plain number.
struct PercentCase {
    const char* token;
    bool is_percent;
    double value_or_7;
};

// A percent is divided by 100, so 150% gives 1.5, but a plain number is taken as it stands and 50
// stays 50. A sign without digits counts as zero percent, while a space before the sign or a
// second sign spoils the text.
const PercentCase kPercentCases[] = {
    {"\"50%\"", true, 0.5},   {"-12.5%", true, -0.125}, {"%", true, 0.0},
    {"150%", true, 1.5},      {"\"50 %\"", false, 7},   {"50%%", false, 7},
    {"abc%", false, 7},       {"0.25", false, 0.25},    {"50", false, 50},
};

TEST(RukObject, PercentTexts) {
    for (const auto& c : kPercentCases) {
        RukObject root = load_clean(std::string("v ") + c.token);
        const RukObject& v = root.child("v");
        EXPECT_EQ(v.is_percent(), c.is_percent) << c.token;
        EXPECT_DOUBLE_EQ(v.get_percent_or(7), c.value_or_7) << c.token;
    }
    RukErrorCapture capture;
    RukObject root = load_clean("p 150% n 0.25");
    EXPECT_DOUBLE_EQ(root.child("p").get_percent(), 1.5);
    EXPECT_DOUBLE_EQ(root.child("n").get_percent(), 0.25);
    EXPECT_TRUE(capture.errors.empty());
}

TEST(RukObject, ChildWithOverridePrefersTheSection) {
    RukObject root = load_clean("a { hp 5 hard { hp 9 } } b { hp 5 hard { mp 1 } }");
    // In a the section hard has its own hp, so 9 wins over 5. In b the section exists but has no
    // hp, and the lookup falls back to the node's own 5.
    EXPECT_EQ(child_with_override(root.child_ref("a"), "hard", "hp").get_int(), 9);
    EXPECT_EQ(child_with_override(root.child_ref("b"), "hard", "hp").get_int(), 5);
}

TEST(RukObject, CopiesAreDeepAndSelfAssignmentIsHarmless) {
    RukObject root = load_clean("a { b [1 2 { c 3 }] }");
    RukObject copy = root;
    // The write goes four levels down into the copy. If any level shared its children with the
    // root, the root's 3 would change too.
    copy.child_ref("a").child_ref("b").item_ref(2).child_ref("c").int_value = 99;
    EXPECT_EQ(root.child("a").child("b").item(2).child("c").get_int(), 3);
    RukObject& alias = copy;
    // The source and the target are the same node. An assignment that cleared the target before
    // reading the source would lose the tree, and with it the 99.
    copy = alias;
    EXPECT_EQ(copy.child("a").child("b").item(2).child("c").get_int(), 99);
    RukObject moved = std::move(copy);
    EXPECT_EQ(moved.child("a").child("b").item(0).get_int(), 1);
}

#ifndef NDEBUG
// A write through a missed lookup would turn every later miss into that value.
TEST(RukObjectDeathTest, WritingThroughAMissIsCaughtAtTheNextMiss) {
    // The statement runs in a process of its own, so the damaged shared node does not reach the
    // other tests. The write itself goes unnoticed, and the next miss stops the program.
    EXPECT_DEATH(
        {
            RukObject root;
            root.child_ref("missing").int_value = 5;
            (void)root.child_ref("other");
        },
        "shared_null_ref");
    // No second lookup is needed here: insert itself refuses to work on the shared null node.
    EXPECT_DEATH(
        {
            RukObject root;
            root.child_ref("missing").insert("x", RukObject());
        },
        "missed lookup");
}
#endif

TEST(RukObject, MissesStayNullAfterReadsAndGetters) {
    RukObject root = load_clean("a 1");
    // The strict getter below reports on the missing x, and without the capture that report would
    // throw.
    RukErrorCapture capture;
    (void)root.child_ref("x").get_int_or(3);
    (void)root.child_ref("x").get_string();
    // Another miss gives the same shared node, which must still be null and without text after
    // both reads.
    const RukObject& again = root.child_ref("y");
    EXPECT_FALSE(again.exists());
    EXPECT_TRUE(again.string_value.empty());
}

}  // namespace
