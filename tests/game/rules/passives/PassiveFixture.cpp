// The recorders' hook notes: each argument written as the log's lines spell it.
#include "tests/game/rules/passives/PassiveFixture.h"

#include <cstdio>

namespace passive_test {
namespace {

// Overloads for new argument types belong above hook_note_args: for int, bool or std::string, its
// call finds only those declared before it.
std::string hook_note_fmt(Character* c) { return c ? c->name : "null"; }
std::string hook_note_fmt(Ability* a) { return a ? a->name : "null"; }
std::string hook_note_fmt(const DamageInstance& d) { return "dmg" + std::to_string(d.amount); }
std::string hook_note_fmt(const DamageReport& r) { return "report" + std::to_string(r.health_damage); }
std::string hook_note_fmt(const std::string& s) { return s; }
std::string hook_note_fmt(int v) { return std::to_string(v); }
std::string hook_note_fmt(bool v) { return v ? "1" : "0"; }
std::string hook_note_fmt(int64_t v) { return std::to_string(v); }
std::string hook_note_fmt(double v) { char b[32]; std::snprintf(b, sizeof b, "%g", v); return b; }
// The high word is widened before the shift, so words {12, 0} print 12 and {0, 1} print
// 4294967296.
std::string hook_note_fmt(const ElementList& e) { return std::to_string(uint64_t{e.words[1]} << 32 | e.words[0]); }
std::string hook_note_fmt(iVec2D v) { return fmt(v); }
std::string hook_note_fmt(const TurnAction& a) { return "kind" + std::to_string(static_cast<int>(a.kind())); }
std::string hook_note_fmt(const std::vector<std::string>& v) { return "list" + std::to_string(v.size()); }
std::string hook_note_fmt(const Vec3D&) { return "pos"; }
std::string hook_note_fmt(const KnockbackRecord&) { return "knockback"; }
std::string hook_note_fmt(const CatPartsRecord&) { return "parts"; }
std::string hook_note_fmt(const CharacterRecord&) { return "record"; }
std::string hook_note_fmt(const Equipment&) { return "item"; }
std::string hook_note_fmt(const FamiliarRecord&) { return "familiar"; }
// Takes pointers other than Character* and Ability*, whose exact non-template overloads win; an
// address would differ from run to run.
template <class T> std::string hook_note_fmt(T* p) { return p ? "ptr" : "null"; }

// The fold runs left to right, so A and 1 give "A,1" and no arguments give an empty string.
template <class... T> std::string hook_note_args(const T&... a) {
    std::string out;
    ((out += (out.empty() ? "" : ","), out += hook_note_fmt(a)), ...);
    return out;
}

}  // namespace

void HookNotes::note(const char* hook, const std::string& args) const {
    // With no battle alive active_log is null and nothing is written, but the callback below still
    // runs, as it does for ignored hooks.
    if (active_log && !active_log->ignored.count(hook)) active_log->lines.push_back(rec_label + ":" + hook + "(" + args + ")");
    // Called after the line is stored, so hooks the callback sets off are logged behind this one.
    if (rec_on_hook) rec_on_hook(hook);
}

// Args carries its own parentheses, which turn hook_note_args Args into a call. Ret is dropped
// because Recording returns its base's result.
#define QUILL_HOOK(Ret, Name, Params, Args) \
    void HookNotes::Name Params const { note(#Name, hook_note_args Args); }
#define QUILL_HOOK_WITH_BASE(Ret, Name, Params, Args) QUILL_HOOK(Ret, Name, Params, Args)
#define QUILL_HOOK_SETUP(Ret, Name, Params, Args)
#include "game/rules/passives/PassiveHooks.inc"
#undef QUILL_HOOK
#undef QUILL_HOOK_WITH_BASE
#undef QUILL_HOOK_SETUP

}  // namespace passive_test
