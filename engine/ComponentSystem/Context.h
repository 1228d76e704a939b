// What the components of one director may read of the world around them, instead of reaching
// for the application: the step, the settings, the shell's window and loaded art, and the
// registries a running battle changes. Start-up fills it; headless runs and tests leave the
// shell and the settings unset and get the defaults below.
//
// Two directors on two threads each have their own context: what a battle changes lives here
// (or in the director itself), and what every battle shares is content, loaded once and then only
// read (ContentDatabase.h), which the contexts hold by pointer.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace brennic {

class ContentDatabase;
class CursorState;
class Material;
class Presentation;
class RenderTarget;
class Texture2D;
namespace swf {
class DisplayObject;
}

// The user's settings as the components read and write them ("settings.txt"). Getters give the
// default for a missing or unreadable value, and store it when asked to.
class Settings {
public:
    virtual ~Settings() = default;
    // Whether the key has a value (stored or given on the command line); asks without storing.
    virtual bool has(const std::string& key) const = 0;
    virtual std::string get_string(std::string key, std::string default_value, bool store_default) = 0;
    virtual void set_string(std::string key, std::string value) = 0;
    virtual bool get_bool(std::string key, bool default_value, bool store_default) = 0;
    virtual void set_bool(std::string key, bool value) = 0;
    virtual int get_int(std::string key, int default_value) = 0;
    virtual void set_int(std::string key, int value) = 0;
    // A number read through get_string, the default stored as number_text writes it; a value that
    // is no number gives the default.
    virtual float get_float(std::string key, float default_value);
    // A whole value as integer text, anything else as "%f": how the settings file writes numbers.
    static std::string number_text(float value);
    // The number at the start of text, when there is one.
    static bool parse_leading_number(const std::string& text, float& out);
    // A value read from the key kept from low to high: one outside, or one that is not a number,
    // takes the nearer end (low for no number), named once as "not a <what> from low to high".
    static double kept_within(const std::string& key, double value, double low, double high, const char* what);
    // A percentage (a volume) kept from 0 to 100.
    static double percentage(const std::string& key, double value) {
        return kept_within(key, value, 0.0, 100.0, "percentage");
    }
};

// What the components need of the application shell: its window, the picture it draws into and
// the art it has loaded. Absent in headless runs.
class Shell {
public:
    virtual ~Shell() = default;
    // The window and its GL context, as the platform layer's opaque handles.
    virtual void* window() const = 0;
    virtual void* gl_context() const = 0;
    // Size in pixels of what the cameras draw into.
    virtual int32_t render_width() const = 0;
    virtual int32_t render_height() const = 0;
    // Whether the picture keeps the virtual screen's shape, and that screen's size.
    virtual bool fixed_aspect() const = 0;
    virtual double virtual_width() const = 0;
    virtual double virtual_height() const = 0;
    // The picture of the frame (null before the graphics start).
    virtual RenderTarget* main_target() const = 0;
    // The texture of a data file and the material of a name, loaded once; never null.
    virtual Texture2D* texture(const std::string& path) = 0;
    virtual Material* material(const std::string& name, const std::string& shader_name) = 0;
    // True when a loaded file exports the class name; a new display object of it (a movie clip
    // for sprites), or null.
    virtual bool has_symbol(const std::string& class_name) = 0;
    virtual swf::DisplayObject* instantiate(const std::string& class_name) = 0;
    // The mouse cursor the frame end draws, or null.
    virtual CursorState* cursor() const = 0;
    virtual bool on_steam_deck() const = 0;
    // The platform's user: an achievement set by name, the user's id (empty when the platform
    // knows none) and the name the user goes by. A shell without a user layer keeps nothing.
    virtual void set_achievement(const std::string& /*name*/) {}
    virtual std::string user_id() const { return {}; }
    virtual std::string persona_name() const { return {}; }
    // The game speed the next frames take (slow motion below 1), for effects that hold the game
    // for a moment; null where nothing owns one.
    virtual double* time_scale() { return nullptr; }
    // The art's files that were refused when they loaded (damaged), each with why: a clip that
    // cannot be found may have been in one of them.
    virtual std::vector<std::string> refused_art_files() const { return {}; }
};

struct Context {
    // Fixed steps per second ("update_rate") and the length of one.
    double update_rate = 60.0;
    double step = 1.0 / 60.0;
    // How much faster the game runs than the screen (slow motion below 1); screen-timed effects
    // divide by it.
    double frame_time_scale = 1.0;
    Settings* settings = nullptr;
    Shell* shell = nullptr;
    // The persona names of the player's friends, then the player's own, which a new cat is very
    // rarely named after; empty in headless runs and tests, so their names never depend on the
    // machine.
    std::vector<std::string> player_names;
    // Nothing will ever draw or sound this director's scenes (automatic battle play, tests):
    // scenes leave out what only serves the picture and the sound.
    bool headless = false;
    // The view that draws this director's scenes, or null (headless): rules reach it through
    // Director::presentation(), which gives the do-nothing default when this is null. Not owned.
    Presentation* presentation = nullptr;
    // The content this director's rules read, frozen, and shared with every director that plays
    // the same content. Null in runs that set none: the content accessors (cat_content(), ...)
    // then give the process's default.
    std::shared_ptr<const ContentDatabase> content;
    // Freezes the database and makes it this director's content.
    void use_content(std::shared_ptr<ContentDatabase> database);

    // The registry of type T of this director, made on first use and dropped with it: the state
    // tables of its animators, the particle definitions its scenes have loaded, and whatever else
    // a battle changes as it runs. Main thread of the director only.
    //
    // A registry the rules ask for on every hit they speculate may claim a slot of the inline
    // table with `static constexpr uint8_t kContextSlot` (1 to kClaimedLocals - 1, one list per
    // program): its look-up reads one pointer of this context and nothing else. Every claim is
    // noted as the program starts, and two types claiming one slot stop the program at the first
    // look-up of that slot.
    template <class T> T& local() {
        if constexpr (requires { T::kContextSlot; }) {
            static_assert(T::kContextSlot >= 1 && T::kContextSlot < kClaimedLocals,
                          "a claimed context slot lies between 1 and kClaimedLocals - 1");
            (void)claim_noted<T>;
            if (void* p = inline_locals_[T::kContextSlot]) return *static_cast<T*>(p);
            return *static_cast<T*>(claimed_slot(T::kContextSlot, typeid(T),
                                                 [] { return std::shared_ptr<void>(std::make_shared<T>()); }));
        } else {
            // Each other type gets a number at its first look-up, and the first types a slot of
            // the inline table, so a look-up reads the type's slot and one pointer of this
            // context's table. Slot 0 stays empty: a type not yet numbered, or one past the
            // inline table, takes the slow way.
            if (void* p = inline_locals_[local_inline_slot<T>.load(std::memory_order_relaxed)])
                return *static_cast<T*>(p);
            return *static_cast<T*>(local_slot(local_index<T>, local_inline_slot<T>,
                                               [] { return std::shared_ptr<void>(std::make_shared<T>()); }));
        }
    }

    // Slots 1 to this minus one are claimed by their types; numbered types start here.
    static constexpr size_t kClaimedLocals = 16;

private:
    // The number of each type, 0 until its first look-up in any context.
    template <class T> static inline std::atomic<size_t> local_index{0};
    // The type's slot of the inline table: its number when that is below kInlineLocals, else 0.
    template <class T> static inline std::atomic<uint8_t> local_inline_slot{0};
    // The registry of a type's number, made by `make` when there is none yet; numbers the type
    // first if it has no number yet.
    void* local_slot(std::atomic<size_t>& index, std::atomic<uint8_t>& inline_slot, std::shared_ptr<void> (*make)());
    // The registry of a claimed slot, made by `make` when there is none yet; stops the program
    // when two types claim the slot.
    void* claimed_slot(size_t slot, const std::type_info& type, std::shared_ptr<void> (*make)());
    // Notes that a type claims a slot, before main for each claiming type the program looks up.
    static bool note_claim(size_t slot, const std::type_info& type);
    template <class T> static inline const bool claim_noted = note_claim(T::kContextSlot, typeid(T));
    // More types than this still work, one look-up in the owners' table further.
    static constexpr size_t kInlineLocals = 48;
    void* inline_locals_[kInlineLocals] = {};
    std::vector<std::shared_ptr<void>> local_owners_;
};

// The context of the director whose work runs on this thread: during its passes and teardown,
// while one of its scenes makes a component, inside Director::use_streams(), and in the
// parallel_for bodies and queued work of its scenes. Null outside all of them. Code that cannot
// be handed its director (the content accessors) reads it from here.
namespace context_detail {
// Constant-initialised, so that reaching it from any file is one read of the thread's block (a
// scope is set up around every component a scene makes).
extern constinit thread_local const Context* t_running_context;
}  // namespace context_detail
inline const Context* running_context() { return context_detail::t_running_context; }

// Installs a context as the thread's running one until it ends; scopes nest.
class ScopedRunningContext {
public:
    explicit ScopedRunningContext(const Context* context) : outer_(context_detail::t_running_context) {
        context_detail::t_running_context = context;
    }
    ~ScopedRunningContext() { context_detail::t_running_context = outer_; }
    ScopedRunningContext(const ScopedRunningContext&) = delete;
    ScopedRunningContext& operator=(const ScopedRunningContext&) = delete;

private:
    const Context* outer_;
};

}  // namespace brennic
