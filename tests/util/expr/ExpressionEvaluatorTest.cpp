// Formulas of the game data: grammar, built-ins, bindings, failure positions and nesting limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "util/text/ExpressionEvaluator.h"

using namespace brennic;

namespace {

double max2(double a, double b) { return a > b ? a : b; }
// The negated test sends a NaN x to lo, since NaN fails every comparison. Otherwise x is capped at
// hi, as clamp3(21, 0, 20) gives 20.
double clamp3(double x, double lo, double hi) { return !(x >= lo) ? lo : (x < hi ? x : hi); }
// Shared by every use of counted, so a test sets it to 0 before the step whose calls it counts.
int calls = 0;
double counted(double a) {
    ++calls;
    return a;
}
// The closure's context comes before the formula's own argument and is read at each call, so a
// change to the pointed-to double shows in the next evaluation.
double scaled(void* context, double a) { return a * *static_cast<double*>(context); }

struct Compiled {
    // Starts at -1 because success writes 0 and failure a positive position, so a compile that
    // wrote nothing would show.
    int error = -1;  // declared first: the constructor of node writes it
    ExpressionNode* node = nullptr;
    Compiled(const std::string& text, const ExpressionBinding* b = nullptr, int n = 0)
        : node(expression_compile(text.c_str(), b, n, &error)) {}
    ~Compiled() { expression_free(node); }
    double value() const { return expression_evaluate(node); }
};

// Some rows pin rules that differ from common notation: powers group from the left, so 2^3^2 is
// 8^2 = 64; a sign binds tighter than a power, so -2^2 is (-2)^2 = 4; a comma yields its last
// operand; log is base 10; and fac drops the fraction, so fac(2.9) is 2.
struct ValueCase {
    const char* text;
    double expected;
};

// Expected values are worked out by hand from the grammar (precedence, associativity, signs).
const ValueCase kValueCases[] = {
    {"2+3*4", 14},        {"(2+3)*4", 20},     {"2^3^2", 64},      {"-2^2", 4},
    {"--3", 3},           {"1,2", 2},          {"7%3", 1},         {"pi", 3.141592653589793},
    {"pi()", 3.141592653589793}, {"e", 2.718281828459045}, {"sin 0", 0}, {"pow(2,3)", 8},
    {"log(100)", 2},      {"ln(1)", 0},        {"log10(1000)", 3}, {"fac(5)", 120},
    {"fac(2.9)", 2},      {"fac(12)", 479001600}, {"ncr(5,2)", 10}, {"npr(5,2)", 20},
    {"ncr(10,7)", 120},   {".5+1e1", 10.5},    {" 1 - 2 - 3 ", -4}, {"8/2/2", 2},
    {"abs -3", 3},        {"sqrt 16", 4},      {"atan2(0,1)", 0},  {"floor(2.7)+ceil(2.2)", 5},
    {"-sin(0)+cos 0", 1}, {"2*-3", -6},        {"+-+2", -2},
};

TEST(ExpressionEvaluator, EvaluatesTheGrammar) {
    for (const auto& c : kValueCases) {
        Compiled e(c.text);
        ASSERT_NE(e.node, nullptr) << c.text << " failed at " << e.error;
        EXPECT_EQ(e.error, 0) << c.text;
        // The tolerance is absolute. Near 479001600 neighbouring doubles lie about 6e-8 apart, so
        // the fac(12) row has to match exactly.
        EXPECT_NEAR(e.value(), c.expected, 1e-12) << c.text;
    }
}

struct SpecialCase {
    const char* text;
    bool is_nan;
    double infinity_sign;  // 0 for NaN cases
};

// 13! is 6227020800, which a double could hold but 32 bits cannot, and the expected result is
// infinity; ncr(40,20) is past 32 bits too. Choosing more than there are gives NaN, not 0.
const SpecialCase kSpecialCases[] = {
    {"fac(-1)", true, 0}, {"fac(13)", false, 1}, {"ncr(2,5)", true, 0}, {"npr(2,5)", true, 0},
    {"1/0", false, 1},    {"-1/0", false, -1},   {"0/0", true, 0},      {"ncr(40,20)", false, 1},
    {"fac(5000000000)", false, 1},
};

TEST(ExpressionEvaluator, GivesInfinitiesAndNaNs) {
    for (const auto& c : kSpecialCases) {
        Compiled e(c.text);
        ASSERT_NE(e.node, nullptr) << c.text;
        const double v = e.value();
        // NaN is unequal even to itself, so an equality check against an expected value could not
        // pass.
        if (c.is_nan) {
            EXPECT_TRUE(std::isnan(v)) << c.text << " gave " << v;
        } else {
            EXPECT_TRUE(std::isinf(v) && (v > 0) == (c.infinity_sign > 0)) << c.text << " gave " << v;
        }
    }
}

struct FailCase {
    const char* text;
    int position;
};

// The position counts the characters read up to the end of the offending token: the second comma
// of "pow(2,3,4)" is the 8th. Empty text reports 1, because 0 means success. "STR" fails although
// "str" is bound, since names are case-sensitive.
const FailCase kFailCases[] = {
    {"", 1}, {"1+", 2}, {")", 1}, {"1 2", 3}, {"foo", 3}, {"atan2(1)", 8}, {"pow(2,3,4)", 8},
    {"(1", 2}, {"pi(", 3}, {"STR", 3}, {"1 $", 3}, {"pow 2", 5},
};

TEST(ExpressionEvaluator, ReportsWhereCompilingFails) {
    const double str = 1;
    const ExpressionBinding b[] = {{"str", &str, EXPR_VARIABLE, nullptr}};
    for (const auto& c : kFailCases) {
        Compiled e(c.text, b, 1);
        EXPECT_EQ(e.node, nullptr) << c.text;
        EXPECT_EQ(e.error, c.position) << c.text;
    }
    // The position may be left out.
    EXPECT_EQ(expression_compile("1+", nullptr, 0, nullptr), nullptr);
}

TEST(ExpressionEvaluator, ReadsBoundVariablesAtEachEvaluation) {
    double x = 3;
    // The binding holds the address of x, not its value, so x has to outlive the compiled tree.
    const ExpressionBinding b[] = {{"x", &x, EXPR_VARIABLE, nullptr}};
    Compiled e("x*2", b, 1);
    ASSERT_NE(e.node, nullptr);
    EXPECT_EQ(e.value(), 6);
    x = 4;
    EXPECT_EQ(e.value(), 8);
}

TEST(ExpressionEvaluator, CallerTableComesBeforeBuiltInsAndCaseCounts) {
    double pi_override = 3;
    double lower = 1;
    const ExpressionBinding b[] = {{"pi", &pi_override, EXPR_VARIABLE, nullptr},
                                   {"str", &lower, EXPR_VARIABLE, nullptr}};
    Compiled e("pi*10+str", b, 2);
    ASSERT_NE(e.node, nullptr);
    // 3*10 + 1; the built-in pi would give about 32.4.
    EXPECT_EQ(e.value(), 31);
}

TEST(ExpressionEvaluator, CallsCallerFunctionsAndClosures) {
    double str = 7;
    double factor = 10;
    // The number added to the type is the count of arguments written in the formula; the closure's
    // context is not counted.
    const ExpressionBinding b[] = {
        {"str", &str, EXPR_VARIABLE, nullptr},
        {"max", expression_function_address(max2), EXPR_FUNCTION0 + 2, nullptr},
        {"clamp", expression_function_address(clamp3), EXPR_FUNCTION0 + 3, nullptr},
        {"tenfold", expression_function_address(scaled), EXPR_CLOSURE0 + 1, &factor},
    };
    Compiled e("max(str, 2) + clamp(str*3, 0, 20) + tenfold 2", b, 4);
    ASSERT_NE(e.node, nullptr) << e.error;
    // max(7, 2) is 7, clamp(21, 0, 20) is 20 and 10 * 2 is 20.
    EXPECT_EQ(e.value(), 7 + 20 + 20);
    str = 1;
    factor = 1;
    EXPECT_EQ(e.value(), 2 + 3 + 2);
}

TEST(ExpressionEvaluator, FoldsOnlyPureCalls) {
    const ExpressionBinding impure[] = {
        {"id", expression_function_address(counted), EXPR_FUNCTION0 + 1, nullptr}};
    const ExpressionBinding pure[] = {
        {"id", expression_function_address(counted), EXPR_FUNCTION0 + 1 + EXPR_PURE, nullptr}};
    calls = 0;
    Compiled kept("id(2)*3", impure, 1);
    ASSERT_NE(kept.node, nullptr);
    // Without EXPR_PURE, compiling must not call the function; each evaluation then calls it once.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(kept.value(), 6);
    EXPECT_EQ(kept.value(), 6);
    EXPECT_EQ(calls, 2);
    calls = 0;
    Compiled folded("id(2)*3", pure, 1);
    ASSERT_NE(folded.node, nullptr);
    // The single call happens during compilation, and its result times 3 is stored as the constant
    // 6, so evaluating makes no further call.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(folded.node->type, EXPR_CONSTANT);
    EXPECT_EQ(folded.value(), 6);
    EXPECT_EQ(calls, 1);
    Compiled pi("pi");
    EXPECT_EQ(pi.node->type, EXPR_CONSTANT);
}

std::vector<double> seen;
double record(double a) {
    seen.push_back(a);
    return a;
}

TEST(ExpressionEvaluator, EvaluatesArgumentsInOrder) {
    const ExpressionBinding b[] = {
        {"rec", expression_function_address(record), EXPR_FUNCTION0 + 1, nullptr},
        {"max", expression_function_address(max2), EXPR_FUNCTION0 + 2, nullptr},
        {"clamp", expression_function_address(clamp3), EXPR_FUNCTION0 + 3, nullptr}};
    Compiled e("max(rec 1, rec 2) + clamp(rec 3, rec 4, rec 5) + (rec 6, rec 7)", b, 3);
    ASSERT_NE(e.node, nullptr);
    // Cleared after compiling, so the list holds only what this one evaluation records.
    seen.clear();
    EXPECT_EQ(e.value(), 2 + 4 + 7);
    // C++ leaves the evaluation order of a call's arguments open, so the evaluator has to fix it
    // itself. The 6 is recorded although the comma drops its value.
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(ExpressionEvaluator, NullAndUnknownNodesGiveNaN) {
    EXPECT_TRUE(std::isnan(expression_evaluate(nullptr)));
    ExpressionNode odd{};
    odd.type = 5;
    EXPECT_TRUE(std::isnan(expression_evaluate(&odd)));
    // Compiled relies on this being harmless: after a failed compile its destructor passes a null
    // node.
    expression_free(nullptr);
}

// Deep nesting must be refused, not overflow the stack in the parser, the folder or the walk.
TEST(ExpressionEvaluator, RefusesHostileNesting) {
    double x = 1;
    const ExpressionBinding b[] = {{"x", &x, EXPR_VARIABLE, nullptr}};
    const std::string parens = std::string(100000, '(') + "1" + std::string(100000, ')');
    std::string chain = "x";
    // The text has no brackets, but left-grouped sums put each addition under the next, making a
    // tree about 100000 levels deep. A variable is used so that the terms are not constants that
    // could be folded.
    for (int i = 0; i < 100000; ++i) chain += "+x";
    const std::string signs = std::string(100000, '-') + "1";
    std::string calls_nested;
    for (int i = 0; i < 50000; ++i) calls_nested += "sin ";
    calls_nested += "x";
    for (const std::string& text : {parens, chain, calls_nested}) {
        Compiled e(text, b, 1);
        EXPECT_EQ(e.node, nullptr);
        EXPECT_GT(e.error, 0);
    }
    // Many signs make one negation at most, so they are fine.
    Compiled ok(signs);
    ASSERT_NE(ok.node, nullptr);
    // An even number of signs cancels out, leaving 1.
    EXPECT_EQ(ok.value(), 1);
    // Realistic nesting still compiles.
    std::string moderate = "x";
    // Each round adds one bracket level and one addition, so with x = 1 the result is 1 + 100 =
    // 101.
    for (int i = 0; i < 100; ++i) moderate = "(" + moderate + "+x)";
    Compiled fine(moderate, b, 1);
    ASSERT_NE(fine.node, nullptr);
    EXPECT_EQ(fine.value(), 101);
}

}  // namespace
