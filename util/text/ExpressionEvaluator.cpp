// Recursive-descent compiler of arithmetic formulas, constant folding and the tree walk.
// Nesting and tree height are capped, so a hostile formula is refused instead of exhausting the
// stack in the parser, the folder, the evaluator or the release.
#include "util/text/ExpressionEvaluator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace brennic {
namespace {

// Limits far above any formula in the data; a text beyond them fails to compile.
constexpr int kMaxDepth = 1000;
// A height that reaches this number is already an error. Each "+" of a plain sum adds one level on
// the left, so 249 terms compile and 250 do not.
constexpr int kMaxHeight = 250;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kU32Max = 4294967295.0;

// The low five bits of a type say what a node is; the purity flag is tested apart from them.
int kind_of(int32_t type) { return type & 31; }
bool is_pure(int32_t type) { return (type & EXPR_PURE) != 0; }
// Either of the bits 8 and 16 marks something callable, and the low three bits then count its
// arguments, so there are at most seven.
int arity_of(int32_t type) { return (type & 24) != 0 ? type & 7 : 0; }
bool is_function(int32_t type) { return kind_of(type) >= EXPR_FUNCTION0 && kind_of(type) < EXPR_FUNCTION0 + 8; }
bool is_closure(int32_t type) { return kind_of(type) >= EXPR_CLOSURE0 && kind_of(type) < EXPR_CLOSURE0 + 8; }

// A node is allocated with as many pointers as its arity asks for, starting at parameters, so the
// slots are reached by address from that offset.
void** slots(ExpressionNode* node) {
    return reinterpret_cast<void**>(reinterpret_cast<char*>(node) + offsetof(ExpressionNode, parameters));
}
void* const* slots(const ExpressionNode* node) {
    return reinterpret_cast<void* const*>(reinterpret_cast<const char*>(node) +
                                          offsetof(ExpressionNode, parameters));
}
ExpressionNode* argument(const ExpressionNode* node, int i) {
    return static_cast<ExpressionNode*>(slots(node)[i]);
}

// A closure gets one slot more than its arguments, for its context: with two arguments, slots 0
// and 1 hold them and slot 2 the context. The zeroed memory makes unfilled slots null, and running
// out of memory aborts, so callers need no test.
ExpressionNode* new_node(int32_t type, int argument_count) {
    const int slot_count = std::max(1, argument_count + (is_closure(type) ? 1 : 0));
    void* memory = std::calloc(1, offsetof(ExpressionNode, parameters) + sizeof(void*) * static_cast<size_t>(slot_count));
    if (!memory) std::abort();
    auto* node = static_cast<ExpressionNode*>(memory);
    node->type = type;
    return node;
}

// Built-ins.
double add(double a, double b) { return a + b; }
double sub(double a, double b) { return a - b; }
double mul(double a, double b) { return a * b; }
double divide(double a, double b) { return a / b; }
// Both sides have been evaluated by the time this is called; "1,2" gives 2.
double comma(double, double b) { return b; }
double negate(double a) { return -a; }
// These wrappers give each overloaded library function a single signature whose address can be
// stored. The remainder takes the sign of the left side: -7 % 3 is -1.
double c_fmod(double a, double b) { return std::fmod(a, b); }
double c_pow(double a, double b) { return std::pow(a, b); }
double c_atan2(double a, double b) { return std::atan2(a, b); }
double c_abs(double a) { return std::fabs(a); }
double c_acos(double a) { return std::acos(a); }
double c_asin(double a) { return std::asin(a); }
double c_atan(double a) { return std::atan(a); }
double c_ceil(double a) { return std::ceil(a); }
double c_floor(double a) { return std::floor(a); }
double c_cos(double a) { return std::cos(a); }
double c_cosh(double a) { return std::cosh(a); }
double c_sin(double a) { return std::sin(a); }
double c_sinh(double a) { return std::sinh(a); }
double c_tan(double a) { return std::tan(a); }
double c_tanh(double a) { return std::tanh(a); }
double c_exp(double a) { return std::exp(a); }
double c_log(double a) { return std::log(a); }
double c_log10(double a) { return std::log10(a); }
double c_sqrt(double a) { return std::sqrt(a); }
double const_e() { return 2.718281828459045; }
double const_pi() { return 3.141592653589793; }

// Counting functions work on 32-bit unsigned integers; leaving that range gives infinity.
double factorial(double x) {
    // Written as a negated comparison so that NaN is refused along with negative numbers.
    if (!(x >= 0)) return kNaN;
    if (x > kU32Max) return kInf;
    // The range was tested first because converting a larger double would be undefined. The
    // fraction is dropped: fac(3.7) is 6.
    const uint32_t n = static_cast<uint32_t>(x);
    uint32_t r = 1;
    for (uint64_t i = 1; i <= n; ++i) {
        // Tested by division before multiplying, so r cannot wrap. 12! is 479001600 and still
        // fits; for 13 the quotient is 8, so the answer is infinity.
        if (i > UINT32_MAX / r) return kInf;
        r *= static_cast<uint32_t>(i);
    }
    return r;
}

double combinations(double nd, double kd) {
    if (!(nd >= 0) || !(kd >= 0) || !(nd >= kd)) return kNaN;
    if (nd > kU32Max || kd > kU32Max) return kInf;
    const uint32_t n = static_cast<uint32_t>(nd);
    uint32_t k = static_cast<uint32_t>(kd);
    // Choosing k items or leaving k out gives the same count, so the shorter loop is taken:
    // ncr(10,8) runs two steps, not eight.
    if (k > n / 2) k = n - k;
    uint64_t r = 1;
    for (uint64_t i = 1; i <= k; ++i) {
        const uint64_t m = n - k + i;
        if (r > UINT32_MAX / m) return kInf;
        // After step i, r is the number of ways to choose i from n - k + i, so the division leaves
        // no remainder. For ncr(5,2): 1*4/1 = 4, then 4*5/2 = 10. The test above bounds the
        // product before it is divided.
        r = r * m / i;
    }
    return static_cast<double>(r);
}

double permutations(double n, double k) {
    if (!(n >= 0) || !(k >= 0) || !(n >= k)) return kNaN;
    // The product is formed in doubles, so it may pass the 32-bit range that each factor keeps to;
    // npr(5,2) is 10 * 2 = 20.
    return combinations(n, k) * factorial(k);
}

constexpr int32_t kPure1 = EXPR_FUNCTION0 + 1 + EXPR_PURE;
constexpr int32_t kPure2 = EXPR_FUNCTION0 + 2 + EXPR_PURE;
constexpr int32_t kPure0 = EXPR_FUNCTION0 + EXPR_PURE;

// Functions of different signatures share one pointer type in the table and the nodes. A call must
// cast back to the exact signature first, as call_plain and call_closure do from the arity.
template <typename F>
ExpressionFunction erase(F* f) {
    return reinterpret_cast<ExpressionFunction>(f);
}

struct BuiltIn {
    const char* name;
    ExpressionFunction function;
    int32_t type;
};

// Sorted by name for the binary search.
const BuiltIn kBuiltIns[] = {
    {"abs", erase(c_abs), kPure1},     {"acos", erase(c_acos), kPure1},
    {"asin", erase(c_asin), kPure1},   {"atan", erase(c_atan), kPure1},
    {"atan2", erase(c_atan2), kPure2}, {"ceil", erase(c_ceil), kPure1},
    {"cos", erase(c_cos), kPure1},     {"cosh", erase(c_cosh), kPure1},
    {"e", erase(const_e), kPure0},     {"exp", erase(c_exp), kPure1},
    {"fac", erase(factorial), kPure1}, {"floor", erase(c_floor), kPure1},
    {"ln", erase(c_log), kPure1},      {"log", erase(c_log10), kPure1},
    {"log10", erase(c_log10), kPure1}, {"ncr", erase(combinations), kPure2},
    {"npr", erase(permutations), kPure2}, {"pi", erase(const_pi), kPure0},
    {"pow", erase(c_pow), kPure2},     {"sin", erase(c_sin), kPure1},
    {"sinh", erase(c_sinh), kPure1},   {"sqrt", erase(c_sqrt), kPure1},
    {"tan", erase(c_tan), kPure1},     {"tanh", erase(c_tanh), kPure1},
};

// name is a slice of the formula with no terminator, so the comparison takes the common length
// first and then puts the shorter name ahead: "atan" before "atan2". The table must keep that same
// order.
const BuiltIn* find_builtin(const char* name, size_t length) {
    const auto less = [](const BuiltIn& b, std::pair<const char*, size_t> key) {
        const size_t blen = std::strlen(b.name);
        const int c = std::strncmp(b.name, key.first, std::min(blen, key.second));
        return c != 0 ? c < 0 : blen < key.second;
    };
    const auto key = std::make_pair(name, length);
    const BuiltIn* it = std::lower_bound(std::begin(kBuiltIns), std::end(kBuiltIns), key, less);
    // The search gives the first entry not below the key, which may be a different name: "co"
    // lands on "cos". Hence the test for an exact match.
    if (it != std::end(kBuiltIns) && std::strlen(it->name) == length &&
        std::strncmp(it->name, name, length) == 0)
        return it;
    return nullptr;
}

// Error ends the parse: no rule reads on from it, so it is still the current token when
// expression_compile looks.
enum class Token { End, Error, Number, Variable, Function, Operator, Separator, Open, Close };

// Parses with one token of lookahead: a rule starts with its first token already read and leaves
// the first token it did not use. Rules return a node even on an error, so that the partly built
// tree can be released from its root.
struct Parser {
    const char* start;
    const char* next;
    const ExpressionBinding* bindings;
    int binding_count;

    Token token = Token::End;
    int32_t token_type = 0;  // of a Function or Operator token
    double value = 0;
    const double* bound = nullptr;
    ExpressionFunction function = nullptr;
    void* context = nullptr;
    char op = 0;
    int depth = 0;

    void read_token() {
        for (;;) {
            const char c = *next;
            if (c == '\0') {
                token = Token::End;
                return;
            }
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++next;
                continue;
            }
            if ((c >= '0' && c <= '9') || c == '.') {
                char* stop = nullptr;
                // Signs never get here, as power handles them. strtod also takes exponents and
                // hexadecimal, so "1e3" and "0x1A" are single numbers, while a lone "." converts
                // nothing and is an error.
                value = std::strtod(next, &stop);
                if (stop == next) {
                    ++next;
                    token = Token::Error;
                    return;
                }
                next = stop;
                token = Token::Number;
                return;
            }
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                const char* id = next;
                while ((*next >= 'a' && *next <= 'z') || (*next >= 'A' && *next <= 'Z') ||
                       (*next >= '0' && *next <= '9') || *next == '_')
                    ++next;
                lookup(id, static_cast<size_t>(next - id));
                return;
            }
            // Stepping past the byte before looking at it makes the error position count an
            // unknown character too.
            ++next;
            switch (c) {
            case '+': set_operator(c, erase(add)); return;
            case '-': set_operator(c, erase(sub)); return;
            case '*': set_operator(c, erase(mul)); return;
            case '/': set_operator(c, erase(divide)); return;
            case '%': set_operator(c, erase(c_fmod)); return;
            case '^': set_operator(c, erase(c_pow)); return;
            case ',': token = Token::Separator; return;
            case '(': token = Token::Open; return;
            case ')': token = Token::Close; return;
            default: token = Token::Error; return;
            }
        }
    }

    void set_operator(char c, ExpressionFunction f) {
        token = Token::Operator;
        op = c;
        function = f;
        token_type = kPure2;
    }

    // Bindings are searched before the built-ins, so a caller's name hides a built-in one, and the
    // first of two equal names wins.
    void lookup(const char* id, size_t length) {
        for (int i = 0; i < binding_count; ++i) {
            const ExpressionBinding& b = bindings[i];
            // Equal first bytes prove that the bound name is at least length long, so reading the
            // byte at length stays inside it. That byte must be the terminator, or "x" would match
            // "x2".
            if (!b.name || std::strncmp(b.name, id, length) != 0 || b.name[length] != '\0') continue;
            if (kind_of(b.type) == EXPR_VARIABLE) {
                token = Token::Variable;
                // The address is kept, not the value, so a compiled formula sees later changes of
                // the variable.
                bound = static_cast<const double*>(b.address);
            } else if (is_function(b.type) || is_closure(b.type)) {
                token = Token::Function;
                token_type = b.type;
                function = reinterpret_cast<ExpressionFunction>(const_cast<void*>(b.address));
                context = b.context;
            } else {
                token = Token::Error;
            }
            return;
        }
        if (const BuiltIn* b = find_builtin(id, length)) {
            token = Token::Function;
            token_type = b->type;
            function = b->function;
            context = nullptr;
            return;
        }
        token = Token::Error;
    }

    // Replaces whatever token was current, End included; otherwise "1+" would stop at the end of
    // the text and pass as complete. The placeholder gives the calling rule a node to attach.
    ExpressionNode* fail() {
        token = Token::Error;
        ExpressionNode* placeholder = new_node(EXPR_CONSTANT, 0);
        placeholder->value = kNaN;
        return placeholder;
    }

    // Every rule counts itself, so the parser's recursion stays under kMaxDepth, and each rule
    // leaves the height of the tree it built in height, which stays under kMaxHeight (folding,
    // evaluation and release recurse once per level of the tree).
    struct Level {
        // The destructor takes the level back on every way out of a rule, early returns included.
        Parser& p;
        explicit Level(Parser& parser) : p(parser) { ++p.depth; }
        ~Level() { --p.depth; }
    };
    // Holds the height of the tree built last. Parsing a right side overwrites it, so the rules
    // save the left height first.
    int height = 0;

    // On entry height is still that of b. For "1*2+3" the left side has height 2 and the right 1,
    // so the sum gets 3. A tree that is too tall is still returned, to be released with the rest.
    ExpressionNode* binary(ExpressionFunction f, ExpressionNode* a, int a_height, ExpressionNode* b) {
        ExpressionNode* node = new_node(kPure2, 2);
        node->function = f;
        slots(node)[0] = a;
        slots(node)[1] = b;
        height = std::max(a_height, height) + 1;
        if (height >= kMaxHeight) token = Token::Error;
        return node;
    }

    // The comma operator is recognised at the top and inside plain parentheses. Arguments are
    // parsed by expr instead, which leaves their commas to call; "pow((1,2),3)" is 8.
    ExpressionNode* list() {
        Level level(*this);
        ExpressionNode* left = expr();
        while (token == Token::Separator) {
            const int left_height = height;
            read_token();
            ExpressionNode* right = expr();
            left = binary(erase(comma), left, left_height, right);
        }
        return left;
    }

    ExpressionNode* expr() {
        Level level(*this);
        ExpressionNode* left = term();
        while (token == Token::Operator && (op == '+' || op == '-')) {
            // Must be copied before read_token, which overwrites function when the right side
            // holds another operator or a call. The loop groups to the left: 10-4-3 is 3.
            const ExpressionFunction f = function;
            const int left_height = height;
            read_token();
            ExpressionNode* right = term();
            left = binary(f, left, left_height, right);
        }
        return left;
    }

    ExpressionNode* term() {
        Level level(*this);
        ExpressionNode* left = factor();
        while (token == Token::Operator && (op == '*' || op == '/' || op == '%')) {
            const ExpressionFunction f = function;
            const int left_height = height;
            read_token();
            ExpressionNode* right = factor();
            left = binary(f, left, left_height, right);
        }
        return left;
    }

    // Powers group to the left too, so 2^3^2 is 64. Signs belong to the operands, which makes -2^2
    // equal to 4 and allows 2^-1.
    ExpressionNode* factor() {
        Level level(*this);
        ExpressionNode* left = power();
        while (token == Token::Operator && op == '^') {
            const ExpressionFunction f = function;
            const int left_height = height;
            read_token();
            ExpressionNode* right = power();
            left = binary(f, left, left_height, right);
        }
        return left;
    }

    ExpressionNode* power() {
        Level level(*this);
        bool negative = false;
        while (token == Token::Operator && (op == '+' || op == '-')) {
            // A run of signs comes down to at most one negate node: "--3" is just 3.
            if (op == '-') negative = !negative;
            read_token();
        }
        ExpressionNode* b = base();
        if (!negative) return b;
        ExpressionNode* node = new_node(kPure1, 1);
        node->function = erase(negate);
        slots(node)[0] = b;
        if (++height >= kMaxHeight) token = Token::Error;
        return node;
    }

    ExpressionNode* base() {
        Level level(*this);
        height = 1;
        // All recursion of the parser passes through here, so one test is enough. A pair of
        // parentheses adds six levels: 165 nested pairs reach 996 and pass, 166 reach 1002 and
        // fail.
        if (depth >= kMaxDepth) return fail();
        switch (token) {
        case Token::Number: {
            ExpressionNode* node = new_node(EXPR_CONSTANT, 0);
            node->value = value;
            read_token();
            return node;
        }
        case Token::Variable: {
            ExpressionNode* node = new_node(EXPR_VARIABLE, 0);
            node->bound = bound;
            read_token();
            return node;
        }
        case Token::Function: return call();
        case Token::Open: {
            read_token();
            ExpressionNode* inner = list();
            if (token != Token::Close) {
                // inner is handed back even without its closing parenthesis, so that it is
                // released with the tree.
                token = Token::Error;
                return inner;
            }
            read_token();
            return inner;
        }
        default: return fail();
        }
    }

    ExpressionNode* call() {
        // The token's type, function and context go into the node before the next read_token can
        // overwrite them.
        const int32_t type = token_type;
        const int arity = arity_of(type);
        ExpressionNode* node = new_node(type, arity);
        node->function = function;
        if (is_closure(type)) slots(node)[arity] = context;
        read_token();
        // Empty parentheses are optional here: "pi" and "pi()" are the same.
        if (arity == 0) {
            if (token == Token::Open) {
                read_token();
                if (token != Token::Close) {
                    token = Token::Error;
                    return node;
                }
                read_token();
            }
            return node;
        }
        if (arity == 1) {
            // A single argument needs no parentheses and ends before any operator: "sqrt 16 + 9"
            // is 13, and "sin x^2" squares the sine.
            slots(node)[0] = power();
            if (++height >= kMaxHeight) token = Token::Error;
            return node;
        }
        // Unfilled argument slots stay null, which expression_free skips.
        if (token != Token::Open) {
            token = Token::Error;
            return node;
        }
        int tallest = 0;
        for (int i = 0; i < arity; ++i) {
            // Steps over the opening parenthesis the first time and over a comma after that.
            read_token();
            slots(node)[i] = expr();
            tallest = std::max(tallest, height);
            const Token wanted = i + 1 < arity ? Token::Separator : Token::Close;
            // A wrong number of arguments shows up here: "pow(2)" has a closing parenthesis where
            // a comma is wanted, "pow(1,2,3)" a comma where the parenthesis is.
            if (token != wanted) {
                token = Token::Error;
                return node;
            }
        }
        read_token();
        height = tallest + 1;
        if (height >= kMaxHeight) token = Token::Error;
        return node;
    }
};

// Arguments are evaluated into locals first, so they run in order whatever the compiler's
// order of call arguments.
template <typename... Doubles>
double call_plain(const ExpressionNode* n, Doubles... args) {
    return reinterpret_cast<double (*)(Doubles...)>(n->function)(args...);
}

// A closure's function takes its context ahead of the numbers; call stored it in the slot after
// the last argument.
template <typename... Doubles>
double call_closure(const ExpressionNode* n, int arity, Doubles... args) {
    return reinterpret_cast<double (*)(void*, Doubles...)>(n->function)(slots(n)[arity], args...);
}

// Up to two arguments are passed without the array used for longer lists. The kind leaves out the
// purity flag, so pure and impure functions share these cases.
double call_function(const ExpressionNode* n) {
    const auto arg = [n](int i) { return expression_evaluate(argument(n, i)); };
    switch (kind_of(n->type)) {
    case EXPR_FUNCTION0: return call_plain(n);
    case EXPR_FUNCTION0 + 1: return call_plain(n, arg(0));
    case EXPR_FUNCTION0 + 2: {
        const double a = arg(0), b = arg(1);
        return call_plain(n, a, b);
    }
    case EXPR_CLOSURE0: return call_closure(n, 0);
    case EXPR_CLOSURE0 + 1: return call_closure(n, 1, arg(0));
    case EXPR_CLOSURE0 + 2: {
        const double a = arg(0), b = arg(1);
        return call_closure(n, 2, a, b);
    }
    default: break;
    }
    const int arity = arity_of(n->type);
    double a[7] = {};
    for (int i = 0; i < arity; ++i) a[i] = arg(i);
    if (is_closure(n->type)) {
        switch (arity) {
        case 3: return call_closure(n, 3, a[0], a[1], a[2]);
        case 4: return call_closure(n, 4, a[0], a[1], a[2], a[3]);
        case 5: return call_closure(n, 5, a[0], a[1], a[2], a[3], a[4]);
        case 6: return call_closure(n, 6, a[0], a[1], a[2], a[3], a[4], a[5]);
        // Three bits of arity and the cases above leave seven as the remaining count.
        default: return call_closure(n, 7, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
        }
    }
    switch (arity) {
    case 3: return call_plain(n, a[0], a[1], a[2]);
    case 4: return call_plain(n, a[0], a[1], a[2], a[3]);
    case 5: return call_plain(n, a[0], a[1], a[2], a[3], a[4]);
    case 6: return call_plain(n, a[0], a[1], a[2], a[3], a[4], a[5]);
    default: return call_plain(n, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    }
}

// Works from the leaves up: in "2*3+x" the product becomes 6 and the sum stays because of x. An
// impure call may answer differently each time, so it is left alone, arguments included. Run this
// on successfully parsed trees, where no argument slot is null.
void fold(ExpressionNode* n) {
    if (!(is_function(n->type) || is_closure(n->type)) || !is_pure(n->type)) return;
    const int arity = arity_of(n->type);
    bool all_constant = true;
    for (int i = 0; i < arity; ++i) {
        ExpressionNode* a = argument(n, i);
        fold(a);
        if (kind_of(a->type) != EXPR_CONSTANT) all_constant = false;
    }
    if (!all_constant) return;
    // The order matters: the result needs the arguments, and they must be released while the node
    // still counts them. Rewriting the node in place keeps its parent's pointer valid.
    const double result = expression_evaluate(n);
    for (int i = 0; i < arity; ++i) expression_free(argument(n, i));
    n->type = EXPR_CONSTANT;
    n->value = result;
}

}  // namespace

// The tree keeps the addresses and contexts from the bindings, but neither the text nor the
// binding array. What those addresses and contexts point to must outlive the tree.
ExpressionNode* expression_compile(const char* text, const ExpressionBinding* bindings,
                                   int binding_count, int* error_position) {
    if (!text) text = "";
    Parser parser{text, text, bindings, std::max(0, binding_count)};
    parser.read_token();
    ExpressionNode* root = parser.list();
    // Catches text left over after a complete formula, such as "2 3", as well as errors met on the
    // way.
    if (parser.token != Token::End) {
        expression_free(root);
        if (error_position) {
            // next stands just past the last token read, so "2 $ 3" reports 3. An empty text would
            // report 0, which means success, and is raised to 1.
            const ptrdiff_t offset = parser.next - parser.start;
            const ptrdiff_t capped = std::min<ptrdiff_t>(offset, std::numeric_limits<int>::max());
            *error_position = capped == 0 ? 1 : static_cast<int>(capped);
        }
        return nullptr;
    }
    // Folding waits until the parse has succeeded, so it never meets placeholders or unfilled
    // slots.
    fold(root);
    if (error_position) *error_position = 0;
    return root;
}

double expression_evaluate(const ExpressionNode* node) {
    if (!node) return kNaN;
    const int kind = kind_of(node->type);
    if (kind == EXPR_CONSTANT) return node->value;
    // Read afresh at each evaluation, so one tree can be reused as its variables change.
    if (kind == EXPR_VARIABLE) return *node->bound;
    if (is_function(node->type) || is_closure(node->type)) return call_function(node);
    return kNaN;
}

void expression_free(ExpressionNode* node) {
    if (!node) return;
    if (is_function(node->type) || is_closure(node->type)) {
        const int arity = arity_of(node->type);
        // Stops at the arity, so a closure's context, in the slot after the arguments, is left to
        // its owner.
        for (int i = 0; i < arity; ++i) expression_free(argument(node, i));
    }
    std::free(node);
}

}  // namespace brennic
