// Param conversions, promotion and arithmetic, with expected values worked out by hand from the
// value rules (promotion ranks, six-decimal formatting, truncation toward zero).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "brennicswf/util/Param.h"
#include "tests/brennicswf/tags/TestSupport.h"

using brennic::Param;

namespace {

// Checks how a Param converts to text, number, int and bool, how two of them combine and compare,
// and what string arithmetic does when it fails. Most tests run a table of rows in a loop, with
// the row's name put in a trace so that a failure says which row broke. The arithmetic functions
// take their operands by non-const reference and may convert them in place, so the loops hand them
// copies. The two string fault tests depend on one shared switch: the first turns it off and must
// turn it on again, because the second asserts that it is on.
struct ParamConvCase {
    const char* what;
    Param p;
    std::string text;
    double number; // NaN where NaN is expected
    int32_t integer;
    bool truth;
    char letter;
};

Param undefined() { return Param(); }
Param str(const char* s) { return Param(std::string(s)); }

TEST(Param, ConversionsFollowTheTypeCode) {
    int marker = 0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ParamConvCase cases[] = {
        {"undefined", undefined(), "", 0.0, 0, false, 'u'},
        {"string 3", str("3"), "3", nan, 0, true, 's'},
        {"empty string", str(""), "", nan, 0, true, 's'},
        {"float 1.5", Param::from_float(1.5f), "1.500000", 1.5, 1, true, 'n'},
        {"float -2.75", Param::from_float(-2.75f), "-2.750000", -2.75, -2, true, 'n'},
        {"float NaN", Param::from_float(std::nanf("")), "nan", nan, std::numeric_limits<int32_t>::min(), false, 'n'},
        {"bool true", Param::from_bool(true), "1", 1.0, 1, true, 'b'},
        {"bool false", Param::from_bool(false), "0", 0.0, 0, false, 'b'},
        {"double 7.9", Param::from_double(7.9), "7.900000", 7.9, 7, true, 'n'},
        {"double 0", Param::from_double(0.0), "0.000000", 0.0, 0, false, 'n'},
        {"double 1e10", Param::from_double(1e10), "10000000000.000000", 1e10, std::numeric_limits<int32_t>::min(), true, 'n'},
        {"int -42", Param::from_int(-42), "-42", -42.0, -42, true, 'n'},
        {"int 0", Param::from_int(0), "0", 0.0, 0, false, 'n'},
        {"pointer", Param::from_pointer(&marker), "undefined", nan, 0, true, 'p'},
        {"null push", Param::empty_of_type(Param::Null), "", 0.0, 0, false, 'u'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.p.to_string(), c.text);
        // NaN compares unequal even to itself, so a row that expects NaN needs its own check.
        // Strings and pointers take this path: the string "3" gives NaN, not 3.
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(c.p.to_number()));
        else
            EXPECT_DOUBLE_EQ(c.p.to_number(), c.number);
        // Fractions are cut toward zero, so -2.75 gives -2. NaN and values beyond the int32 range,
        // such as 1e10, are expected to give the lowest int32.
        EXPECT_EQ(c.p.to_int(), c.integer);
        // Truth does not follow the number for every type: an empty string is true although its
        // number is NaN, while a float NaN is false.
        EXPECT_EQ(c.p.to_bool(), c.truth);
        EXPECT_EQ(c.p.type_letter(), c.letter);
    }
    EXPECT_EQ(Param::from_pointer(&marker).to_pointer(), &marker);
    EXPECT_EQ(Param::from_int(5).to_pointer(), nullptr);
}

// The operand of lower rank is raised to the other's type, so int (1) with double (3) works as
// double. Undefined and pointer share -1, below bool, which is why two of them add up to a Bool 0
// in the arithmetic table.
TEST(Param, RanksFollowThePromotionOrder) {
    EXPECT_EQ(Param::from_bool(true).rank(), 0);
    EXPECT_EQ(Param::from_int(1).rank(), 1);
    EXPECT_EQ(Param::from_float(1).rank(), 2);
    EXPECT_EQ(Param::from_double(1).rank(), 3);
    EXPECT_EQ(str("a").rank(), 4);
    EXPECT_EQ(undefined().rank(), -1);
    EXPECT_EQ(Param::from_pointer(nullptr).rank(), -1);
}

// One arithmetic case: left op right, and the expected result's type and text.
struct ParamArithCase {
    const char* what;
    // The references are non-const because an operator may change the type of its operands, as
    // AddChangesTheCallersLeftOperand shows.
    Param (*op)(Param&, Param&);
    Param left, right;
    int32_t type;
    std::string text;
};

// The result type is normally the higher ranked operand's: int 7 / int 2 stays Int and gives 3,
// while int 7 / double 2 gives 3.500000. Mod is the exception, giving Int even for double or float
// operands, so 7.9 mod 3 is 1.
TEST(Param, ArithmeticPromotesTheLeftOperand) {
    const ParamArithCase cases[] = {
        {"undefined + int 5", &Param::add, undefined(), Param::from_int(5), Param::Int, "5"},
        {"int 5 + ab", &Param::add, Param::from_int(5), str("ab"), Param::String, "5ab"},
        {"ab + int 5", &Param::add, str("ab"), Param::from_int(5), Param::String, "ab5"},
        {"double 7.9 mod int 3", &Param::mod, Param::from_double(7.9), Param::from_int(3), Param::Int, "1"},
        {"int -7 mod int 3", &Param::mod, Param::from_int(-7), Param::from_int(3), Param::Int, "-1"},
        {"float 7.5 mod int 2", &Param::mod, Param::from_float(7.5f), Param::from_int(2), Param::Int, "1"},
        {"true - true", &Param::subtract, Param::from_bool(true), Param::from_bool(true), Param::Bool, "0"},
        {"true + false", &Param::add, Param::from_bool(true), Param::from_bool(false), Param::Bool, "1"},
        {"int 7 / int 2", &Param::divide, Param::from_int(7), Param::from_int(2), Param::Int, "3"},
        {"int -7 / int 2", &Param::divide, Param::from_int(-7), Param::from_int(2), Param::Int, "-3"},
        {"int 7 / double 2", &Param::divide, Param::from_int(7), Param::from_double(2.0), Param::Double, "3.500000"},
        {"int max + 1 wraps", &Param::add, Param::from_int(2147483647), Param::from_int(1), Param::Int, "-2147483648"},
        {"int 6 * float 0.5", &Param::multiply, Param::from_int(6), Param::from_float(0.5f), Param::Float, "3.000000"},
        {"bool true * int 3", &Param::multiply, Param::from_bool(true), Param::from_int(3), Param::Int, "3"},
        {"pointer + pointer", &Param::add, Param::from_pointer(nullptr), Param::from_pointer(nullptr), Param::Bool, "0"},
        {"undefined + undefined", &Param::add, undefined(), undefined(), Param::Bool, "0"},
        // A zero divisor must not trap: the result is 0 (false for bools).
        {"int 5 / int 0", &Param::divide, Param::from_int(5), Param::from_int(0), Param::Int, "0"},
        {"int 5 mod int 0", &Param::mod, Param::from_int(5), Param::from_int(0), Param::Int, "0"},
        {"int min / int -1", &Param::divide, Param::from_int(std::numeric_limits<int32_t>::min()), Param::from_int(-1), Param::Int, "-2147483648"},
        {"int min mod int -1", &Param::mod, Param::from_int(std::numeric_limits<int32_t>::min()), Param::from_int(-1), Param::Int, "0"},
        {"true / false", &Param::divide, Param::from_bool(true), Param::from_bool(false), Param::Bool, "0"},
        {"double 5 mod double 0", &Param::mod, Param::from_double(5.0), Param::from_double(0.0), Param::Int, "0"},
    };
    // Each row is copied by value, since a const row could not bind to the operators' non-const
    // references.
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        const Param r = c.op(c.left, c.right);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.to_string(), c.text);
        EXPECT_EQ(r.aux, 0);
    }
}

TEST(Param, AddChangesTheCallersLeftOperand) {
    // The int 2 has the lower rank, so add turns the caller's own variable into the double 2.0
    // before it returns 2.5. A caller that needs the original type afterwards must keep a copy.
    Param left = Param::from_int(2), right = Param::from_double(0.5);
    const Param r = Param::add(left, right);
    EXPECT_EQ(left.type, Param::Double);
    EXPECT_DOUBLE_EQ(left.to_number(), 2.0);
    EXPECT_EQ(r.type, Param::Double);
    EXPECT_DOUBLE_EQ(r.to_number(), 2.5);
}

TEST(Param, ResultKeepsTheLeftAux) {
    Param left = Param::from_int(4), right = Param::from_int(1);
    // The arithmetic table leaves aux at 0 on both sides, so only a nonzero value here shows that
    // the result takes it from the left operand.
    left.aux = 1;
    EXPECT_EQ(Param::add(left, right).aux, 1);
}

struct ParamCmpCase {
    const char* what;
    Param left, right;
    bool greater, less, equals;
};

// Equality is not simply the absence of greater and less. A NaN is neither greater nor less than 3
// yet counts as equal to it, while undefined and pointer pairs are false in all three, even for
// the same pointer. Strings compare as unsigned bytes: 0xE9 is 233 and so above "a" at 97, where a
// signed char would put it below.
TEST(Param, Comparisons) {
    const float nanf = std::nanf("");
    const ParamCmpCase cases[] = {
        {"int 3 vs int 2", Param::from_int(3), Param::from_int(2), true, false, false},
        {"int -1 vs bool true", Param::from_int(-1), Param::from_bool(true), false, true, false},
        {"abc vs abd", str("abc"), str("abd"), false, true, false},
        {"ab vs abc (prefix first)", str("ab"), str("abc"), false, true, false},
        {"byte 0xE9 above a", str("\xE9"), str("a"), true, false, false},
        {"int 5 vs string 5", Param::from_int(5), str("5"), false, false, true},
        {"NaN equals anything", Param::from_float(nanf), Param::from_int(3), false, false, true},
        {"double 2.5 vs float 2.5", Param::from_double(2.5), Param::from_float(2.5f), false, false, true},
        {"true vs false", Param::from_bool(true), Param::from_bool(false), true, false, false},
        {"undefined vs undefined", undefined(), undefined(), false, false, false},
        {"pointer vs same pointer", Param::from_pointer(nullptr), Param::from_pointer(nullptr), false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each comparison gets its own pair, so a conversion made by one cannot change what the
        // next one sees.
        Param l1 = c.left, r1 = c.right, l2 = c.left, r2 = c.right, l3 = c.left, r3 = c.right;
        EXPECT_EQ(Param::greater(l1, r1), c.greater);
        EXPECT_EQ(Param::less(l2, r2), c.less);
        EXPECT_EQ(Param::equals(l3, r3), c.equals);
    }
}

// Assigning a string used to leave the old type code, so an int Param holding a string was
// then read as an int and the payload access failed.
TEST(Param, AssignStringMakesAString) {
    Param p = Param::from_int(12);
    // A nonzero aux is set first so that the check for 0 below proves the assignment clears it.
    p.aux = 1;
    p.assign_string("hello");
    EXPECT_EQ(p.type, Param::String);
    EXPECT_EQ(p.aux, 0);
    EXPECT_EQ(p.to_string(), "hello");
    EXPECT_TRUE(std::isnan(p.to_number()));
    EXPECT_EQ(p.type_letter(), 's');
}

TEST(Param, DisagreeingCodeIsReadByTheHeldValue) {
    Param p(std::string("7"));
    p.type = Param::Int; // a stale code, as a caller might leave it
    EXPECT_NO_THROW(p.to_int());
    // The held string decides the result, so this is 0 as for other strings, neither the digit 7
    // nor a failed payload access.
    EXPECT_EQ(p.to_int(), 0);
    EXPECT_EQ(p.to_string(), "7");
    EXPECT_EQ(p.effective_type(), Param::String);
    Param q = Param::from_double(2.5);
    q.type = Param::String;
    EXPECT_EQ(q.to_string(), "2.500000");
    Param five = Param::from_int(5);
    // The code says String but the held value is the double 2.5, so add must sum to 7.5 rather
    // than join the two texts.
    EXPECT_EQ(Param::add(q, five).to_string(), "7.500000");
}

struct StringFault {
    Param (*op)(Param&, Param&);
    const char* message;
};
// Add has no row because it accepts strings and joins them, as "ab" + 5 gives "ab5".
const StringFault kStringFaults[] = {
    {&Param::subtract, "ACTIONSCRIPT SUBTRACTING FROM A STRING"},
    {&Param::multiply, "ACTIONSCRIPT MULT ON A STRING"},
    {&Param::divide, "ACTIONSCRIPT DIV ON A STRING"},
    {&Param::mod, "ACTIONSCRIPT MOD ON A STRING"},
};

TEST(Param, StringArithmeticIsAnErrorWhenFaultsAreNotFatal) {
    brennic::set_param_faults_fatal(false);
    for (const auto& f : kStringFaults) {
        Param l = str("ab"), r = Param::from_int(1);
        try {
            f.op(l, r);
            // Reached only if the operator returned normally, which would otherwise let a missing
            // error pass unnoticed.
            ADD_FAILURE() << "no error for " << f.message;
        } catch (const brennic::ParamError& e) {
            EXPECT_STREQ(e.what(), f.message);
        }
        // An int promoted to a string by a string right operand fails the same way.
        Param l2 = Param::from_int(3), r2 = str("x");
        EXPECT_THROW(f.op(l2, r2), brennic::ParamError);
    }
    brennic::set_param_faults_fatal(true);
}

TEST(ParamDeathTest, StringArithmeticEndsTheGame) {
    // The threadsafe style runs the test binary again for each death check, instead of going on in
    // a bare fork of a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(brennic::param_faults_fatal());
    swftest::StderrSink sink;
    for (const auto& f : kStringFaults) {
        auto run = [&f] {
            Param l = str("ab"), r = Param::from_int(1);
            f.op(l, r);
        };
        // The expected text is a regular expression, so the bar is escaped to match literally.
        // Unescaped it would mean "either side", and "Param" alone would be enough to pass.
        EXPECT_DEATH(run(), std::string("Param\\|") + f.message);
    }
}

// These helpers accept temporaries, which the operators' non-const references cannot. They follow
// the same rules as the members: -3.9 is cut to -3 and an empty string is true.
TEST(Param, ByValueConversions) {
    EXPECT_EQ(brennic::param_to_string(Param::from_int(9)), "9");
    EXPECT_EQ(brennic::param_to_int(Param::from_double(-3.9)), -3);
    EXPECT_TRUE(brennic::param_to_bool(str("")));
    EXPECT_DOUBLE_EQ(brennic::param_to_number(Param::from_bool(true)), 1.0);
}

} // namespace
