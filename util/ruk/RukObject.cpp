// Lookups and getters of RukObject, and the process-wide shared null nodes.
#include "util/ruk/RukObject.h"

#include <cassert>
#include <type_traits>

#include "util/ruk/RukError.h"
#include "util/ruk/RukNumber.h"

namespace brennic {

static_assert(std::is_nothrow_move_constructible_v<RukObject>,
              "children vectors must move, not copy, their nodes when they grow");
static_assert(sizeof(RukObject) <= 2 * sizeof(std::string) + sizeof(std::vector<RukObject>) + 3 * 8,
              "a node's small fields share one word, after the strings");

thread_local std::string ruk_last_key;

const RukObject RukObject::shared_null;
RukObject RukObject::shared_null_ref;

namespace {

bool is_pristine_null(const RukObject& n) {
    return n.type == RukObject::Type::Null && n.children.empty() && n.index.empty() &&
           n.int_value == 0 && n.number_value == 0.0 && !n.bool_value && n.string_value.empty() &&
           n.name.empty();
}

// Every miss hands out the same mutable node, so a write through one missed lookup would leak
// into all later misses. Writing to it is a programmer mistake: asserted in debug builds, and
// undone in release builds so later misses still read as null.
RukObject& null_ref() {
    if (!is_pristine_null(RukObject::shared_null_ref)) {
        assert(!"RukObject::shared_null_ref was written through a missed lookup");
        RukObject::shared_null_ref = RukObject();
    }
    return RukObject::shared_null_ref;
}

// The name of child pos, or a null view past the children, which the index takes as a miss.
struct ChildName {
    const RukObject::Children& children;
    std::string_view operator()(int32_t pos) const {
        return static_cast<size_t>(pos) < children.size() ? std::string_view(children[static_cast<size_t>(pos)].name)
                                                          : std::string_view();
    }
};

}  // namespace

// Inlined into each lookup: it is the whole of the data-reading idiom's cost.
[[gnu::always_inline]] inline int32_t RukObject::find_key(std::string_view key) const {
    return type == Type::Object ? index.find(key, ChildName{children}) : -1;
}

void RukObject::index_child(size_t pos) {
    index.set(children[pos].name, static_cast<int32_t>(pos), ChildName{children});
}

void RukObject::reindex() {
    if (type == Type::Object)
        index.build(children.size(), ChildName{children});
    else
        index.clear();
}

// A miss records the key, so that the null node it gives (or a child keyed "", which has no name
// of its own) is named in a later error. A found child names itself in errors, and so do the
// children of an object it holds; only an array's elements are nameless, so the key is recorded
// for them, and an error about an element names the array's key rather than an older lookup's.
// A hit on anything else records nothing.
const RukObject& RukObject::child(std::string_view key) const {
    const int32_t pos = find_key(key);
    if (pos >= 0 && !key.empty()) {
        const RukObject& found = children[static_cast<size_t>(pos)];
        if (found.type == Type::Array) ruk_last_key.assign(key);
        return found;
    }
    ruk_last_key.assign(key);
    return pos >= 0 ? children[static_cast<size_t>(pos)] : shared_null;
}

const RukObject* RukObject::find(std::string_view key) const {
    const int32_t pos = find_key(key);
    return pos >= 0 ? &children[static_cast<size_t>(pos)] : nullptr;
}

RukObject& RukObject::child_ref(std::string_view key) {
    const int32_t pos = find_key(key);
    if (pos >= 0 && !key.empty()) {
        RukObject& found = children[static_cast<size_t>(pos)];
        if (found.type == Type::Array) ruk_last_key.assign(key);
        return found;
    }
    ruk_last_key.assign(key);
    return pos >= 0 ? children[static_cast<size_t>(pos)] : null_ref();
}

bool RukObject::contains(std::string_view key) const { return find_key(key) >= 0; }

bool RukObject::contains_nth(std::string_view key, int n) const {
    if (type != Type::Object || n < 0) return false;
    // The first of a name is there when any is: the index answers without a walk, which merging
    // file after file into one large table asks for every incoming definition.
    if (n == 0) return find_key(key) >= 0;
    int seen = 0;
    for (const RukObject& c : children)
        if (c.name == key && seen++ == n) return true;
    return false;
}

RukObject& RukObject::nth_child(std::string_view key, int n) {
    ruk_last_key.assign(key);
    if (type == Type::Object && n >= 0) {
        int seen = 0;
        for (RukObject& c : children)
            if (c.name == key && seen++ == n) return c;
    }
    return null_ref();
}

RukObject& RukObject::child_or_self(std::string_view key) {
    return contains(key) ? child_ref(key) : *this;
}

RukObject& child_with_override(RukObject& node, std::string_view section, std::string_view key) {
    RukObject& overridden = node.child_ref(section).child_ref(key);
    return overridden.exists() ? overridden : node.child_ref(key);
}

const RukObject& RukObject::item(int i) const {
    if (!is_container()) return *this;
    if (i >= 0 && static_cast<size_t>(i) < children.size()) return children[static_cast<size_t>(i)];
    return shared_null;
}

RukObject& RukObject::item_ref(int i) {
    if (!is_container()) return *this;
    if (i >= 0 && static_cast<size_t>(i) < children.size()) return children[static_cast<size_t>(i)];
    return null_ref();
}

int RukObject::child_count() const {
    if (type == Type::Null) return 0;
    if (is_container()) return static_cast<int>(children.size());
    return 1;
}

RukObject* RukObject::begin() {
    return is_container() ? children.data() : this;
}
RukObject* RukObject::end() {
    if (is_container()) return children.data() + children.size();
    return type == Type::Null ? this : this + 1;
}
const RukObject* RukObject::begin() const {
    return is_container() ? children.data() : this;
}
const RukObject* RukObject::end() const {
    if (is_container()) return children.data() + children.size();
    return type == Type::Null ? this : this + 1;
}

const std::string& RukObject::label() const { return name.empty() ? ruk_last_key : name; }

void RukObject::report_getter(const char* word, bool accepted) const {
    if (type == Type::Null) report_ruk_error("RUK ERROR: Field \"" + label() + "\" does not exist");
    if (!accepted) report_ruk_error("RUK ERROR: Field \"" + label() + "\" is not a " + word);
}

std::string RukObject::get_string() const {
    report_getter("string", is_scalar());
    return string_value;
}

const char* RukObject::get_cstring() const {
    report_getter("string", is_scalar());
    return string_value.c_str();
}

int RukObject::get_int() const {
    report_getter("number", type == Type::Number);
    return int_value;
}

double RukObject::get_number() const {
    report_getter("number", type == Type::Number);
    return number_value;
}

namespace {

// A percent is a text ending in one "%" whose rest the floating reading takes completely.
bool read_percent(const RukObject& n, double& value) {
    if (n.type != RukObject::Type::String || n.string_value.empty() || n.string_value.back() != '%')
        return false;
    bool complete = false;
    std::string_view rest(n.string_value.data(), n.string_value.size() - 1);
    double v = ruk_read_floating_number(rest, complete);
    if (!complete) return false;
    value = v * 0.01;
    return true;
}

}  // namespace

double RukObject::get_percent() const {
    double percent = 0;
    bool is_text_percent = read_percent(*this, percent);
    report_getter("percent", type == Type::Number || is_text_percent);
    if (type == Type::Number) return number_value;
    return is_text_percent ? percent : 0.0;
}

double RukObject::get_percent_or(double fallback) const {
    if (type == Type::Number) return number_value;
    double percent = 0;
    return read_percent(*this, percent) ? percent : fallback;
}

bool RukObject::is_percent() const {
    double percent = 0;
    return read_percent(*this, percent);
}

bool RukObject::get_bool() const {
    report_getter("bool", type == Type::Bool);
    return bool_value;
}

}  // namespace brennic
