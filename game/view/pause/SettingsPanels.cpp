// The game, video and audio settings panels: each widget starts from the value the game runs
// with and writes a change through at once, to the program where it keeps the value and to the
// settings store.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/Startup/SettingsFile.h"
#include "brennicswf/tags/DefineText.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "game/view/app/QuilControls.h"
#include "game/view/pause/PauseHost.h"
#include "game/view/pause/PauseMenu.h"
#include "game/view/pause/PauseMenuScene.h"
#include "util/text/StringsDatabase.h"

namespace brennic::pause {

namespace {

using Options = std::vector<SelectorOption>;

// A menu without a director gives null here and in host_of, so the setup methods treat null as
// normal and open their widgets on defaults.
Settings* settings_of(PauseMenu& m) { return m.director != nullptr ? m.director->context.settings : nullptr; }
PauseHost* host_of(PauseMenu& m) { return m.director != nullptr ? pause_host(*m.director) : nullptr; }

// A whole text read as a number; false when anything is left over.
bool parse_number(const std::string& text, double& out) {
    if (text.empty())
        return false;
    // strtod leaves end at the first character it could not use, so "0.5" ends on the terminator
    // and passes while "0.5x" stops at the x and fails. out is written only on success, which lets
    // a caller load it beforehand with a fallback, as get_float does.
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == nullptr || *end != '\0')
        return false;
    out = v;
    return true;
}

// The same contract as parse_number, for whole numbers in base 10: "8" passes, while "1.5" fails
// because the point is left over. On failure out keeps what the caller put there.
bool parse_whole(const std::string& text, long& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == nullptr || *end != '\0')
        return false;
    out = v;
    return true;
}

// Without a store the default is returned as it is, so a selector still opens on one of its own
// entries.
std::string setting(Settings* s, const char* key, const char* default_value) {
    return s != nullptr ? s->get_string(key, default_value, true) : std::string(default_value);
}

// A number setting, the default stored when it is missing; written as the settings file writes
// numbers (a whole value as integer text, else "%f").
double get_float(Settings* s, const std::string& key, double default_value) {
    // The default comes back at full double precision here. With a store it first goes through
    // float text, so 4.0/3.0 returns as 1.333333.
    if (s == nullptr)
        return default_value;
    const std::string stored = s->get_string(key, SettingsFile::float_text(static_cast<float>(default_value)), true);
    // Loaded with the default before parsing, so stored text that is not a number gives the
    // default instead of zero.
    double v = default_value;
    parse_number(stored, v);
    return v;
}
// The value is narrowed to float before it becomes text, the same way get_float writes its
// default, so both leave the same text for the same number.
void set_float(Settings* s, const std::string& key, double value) {
    if (s != nullptr)
        s->set_string(key, SettingsFile::float_text(static_cast<float>(value)));
}

// Both ends are included when the step lands on them: digits(0, 100, 10) gives the eleven entries
// "0" to "100", each with its number as both id and shown text. The step must be above zero or the
// loop would not end.
Options digits(int from, int to, int step) {
    Options out;
    for (int v = from; v <= to; v += step)
        out.emplace_back(std::to_string(v), utf8_to_wide(std::to_string(v)));
    return out;
}

Button* button_or_registered(MenuPanel& panel, const std::string& name) { return panel.get_button(name, true); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Video

void PauseMenu::SetupVideoSettings() {
    // These pointers serve only the opening values. The callbacks below capture the director
    // instead and ask it for the host and the store at each change, so each of them checks for
    // null again.
    Settings* settings = settings_of(*this);
    PauseHost* host = host_of(*this);
    Director* d = director;

    // The host keeps the opposite flag, so the toggle shows the negation of windowed(). With no
    // host it opens switched off.
    panel->register_toggle("fullscreen", host != nullptr && !host->windowed(), [d](bool on) {
        PauseHost* h = d != nullptr ? pause_host(*d) : nullptr;
        // toggle_fullscreen can only flip the mode. Without this comparison, a report of "on"
        // while already fullscreen would switch the game to a window.
        if (h != nullptr && on != !h->windowed())
            h->toggle_fullscreen();
    });

    // The "0" entry is there whatever the host supports, so with no host, or with a maximum below
    // 2, the selector still has one entry to stand on.
    Options aa{SelectorOption::from_key("0", "SETTINGS_ANTIALIAS_OPT_0")};
    const int32_t max_samples = host != nullptr ? host->max_samples() : 0;
    // Doubling gives only powers of two: a maximum of 8 offers 2x, 4x and 8x, and a maximum of 6
    // stops at 4x.
    for (int32_t n = 2; n <= max_samples; n *= 2)
        aa.emplace_back(std::to_string(n), utf8_to_wide(std::to_string(n) + "x"));
    panel->register_selector("antialias", std::to_string(host != nullptr ? host->antialias() : 0), aa, false,
                             [d](const std::string& value) {
                                 PauseHost* h = d != nullptr ? pause_host(*d) : nullptr;
                                 long n = 0;
                                 if (h == nullptr || !parse_whole(value, n))
                                     return;
                                 // Must be worked out before set_antialias, since afterwards the
                                 // host's value can no longer be compared with the new one. The
                                 // host is given the number in either case; the store is written
                                 // only for a real change.
                                 const bool changed = h->antialias() != static_cast<int32_t>(n);
                                 h->set_antialias(static_cast<int32_t>(n));
                                 if (changed && d->context.settings != nullptr)
                                     d->context.settings->set_int("antialias", static_cast<int>(n));
                             });

    // The change goes to the host alone; this callback writes nothing to the settings store
    // itself.
    panel->register_toggle("vsync", host != nullptr && host->vsync(), [d](bool on) {
        if (PauseHost* h = d != nullptr ? pause_host(*d) : nullptr)
            h->set_vsync(on);
    });

    // The ids come from fixed_text, as does the current cap passed to the selector below, so a cap
    // of 60 is matched as text with the entry for 60. An id made with std::to_string could differ
    // and match nothing.
    Options caps{SelectorOption(fixed_text(0), strings_database().get_text("SETTINGS_MAXFRAMERATE_OPT_UNCAPPED"))};
    for (int cap : {30, 60, 75, 90, 120, 144, 165, 180, 240, 360, 480})
        caps.push_back(SelectorOption::from_key(fixed_text(cap), std::to_string(cap)));
    panel->register_selector("max_framerate", fixed_text(host != nullptr ? host->framerate_cap() : 0.0), caps, true,
                             [d](const std::string& value) {
                                 PauseHost* h = d != nullptr ? pause_host(*d) : nullptr;
                                 if (h == nullptr)
                                     return;
                                 // Starts from the cap in force, so unreadable text leaves the
                                 // host alone and the store receives the present cap again.
                                 double cap = h->framerate_cap();
                                 if (parse_number(value, cap))
                                     h->set_framerate_cap(cap);
                                 // Reads the cap back from the host instead of storing the parsed
                                 // number, so the store holds the value the host ended up with.
                                 set_float(d->context.settings, "framerate_cap", h->framerate_cap());
                             });

    Options scales;
    // The shown percentage is separate from the value: a third is kept as 1.0 / 3.0 and merely
    // labelled 33%. A host running at exactly 1.0 / 3.0 therefore gets the same id as this entry,
    // which 0.33 would not give.
    const std::pair<double, const char*> kScales[] = {{0.2, "20%"}, {0.25, "25%"}, {1.0 / 3.0, "33%"},
                                                      {0.5, "50%"}, {0.6, "60%"},  {0.7, "70%"},
                                                      {0.8, "80%"}, {0.9, "90%"},  {1.0, "100%"}};
    for (const auto& [v, shown] : kScales)
        scales.emplace_back(fixed_text(v), utf8_to_wide(shown));
    panel->register_selector("render_scale", fixed_text(host != nullptr ? host->render_scale() : 1.0), scales, false,
                             [d](const std::string& value) {
                                 PauseHost* h = d != nullptr ? pause_host(*d) : nullptr;
                                 double scale = 0.0;
                                 if (h == nullptr || !parse_number(value, scale))
                                     return;
                                 // Taken before the host is changed, and compared exactly: a scale
                                 // that differs only by rounding in its text counts as a change
                                 // and is written again.
                                 const bool changed = h->render_scale() != scale;
                                 h->set_render_scale(scale);
                                 if (changed)
                                     set_float(d->context.settings, "render_scale", scale);
                             });

    // A maker of callbacks: store_string("noise_and_grain") returns the function that saves a
    // selector's id under that key. Only the pointer to the key is captured, so pass string
    // literals or other text that outlives the panel.
    auto store_string = [d](const char* key) {
        return [d, key](const std::string& value) {
            if (d != nullptr && d->context.settings != nullptr)
                d->context.settings->set_string(key, value);
        };
    };
    // The widget's name and the settings key differ here: the clip calls it "vignette", the store
    // "vignette_flicker". The key appears twice, for reading and for writing, and both must stay
    // the same.
    panel->register_selector("vignette", setting(settings, "vignette_flicker", "normal"),
                             {SelectorOption::from_key("none", "SETTINGS_VIGNETTE_OPT_NONE"),
                              SelectorOption::from_key("low", "SETTINGS_VIGNETTE_OPT_LOW"),
                              SelectorOption::from_key("normal", "SETTINGS_VIGNETTE_OPT_NORMAL")},
                             false, store_string("vignette_flicker"));
    panel->register_selector("noise", setting(settings, "noise_and_grain", "normal"),
                             {SelectorOption::from_key("none", "SETTINGS_NOISEGRAIN_OPT_NONE"),
                              SelectorOption::from_key("low", "SETTINGS_NOISEGRAIN_OPT_LOW"),
                              SelectorOption::from_key("medium", "SETTINGS_NOISEGRAIN_OPT_MEDIUM"),
                              SelectorOption::from_key("normal", "SETTINGS_NOISEGRAIN_OPT_NORMAL")},
                             false, store_string("noise_and_grain"));
    // Registers "tooltip_size" and "status_size", which the row list at the end of this method
    // names, so it has to run before LinkWidgetRows.
    SubSetupUIScaleOptions();
    // A missing store counts as device cursors, the same default that is used when the key is
    // missing.
    const bool device = settings == nullptr || settings->get_bool("use_device_cursors", true, true);
    panel->register_selector("cursormode", device ? "device" : "ingame",
                             {SelectorOption::from_key("device", "SETTINGS_CURSORMODE_OPT_DEVICE"),
                              SelectorOption::from_key("ingame", "SETTINGS_CURSORMODE_OPT_INGAME")},
                             true, [d](const std::string& value) {
                                 Settings* s = d != nullptr ? d->context.settings : nullptr;
                                 if (s == nullptr)
                                     return;
                                 s->set_bool("use_device_cursors", value == "device");
                                 PauseHost* h = pause_host(*d);
                                 const bool use_device = s->get_bool("use_device_cursors", true, true);
                                 // A Steam Deck gets mode 2 whatever was picked. Choosing "device"
                                 // there still stores true, so the preference is kept, but the
                                 // host is told 2; elsewhere the same choice gives 1.
                                 const int32_t mode = use_device && !(h != nullptr && h->steam_deck()) ? 1 : 2;
                                 if (h != nullptr)
                                     h->set_cursor_mode(mode);
                             });

    Button* side = button_or_registered(*panel, "pb_videosettings");
    // The list names the widgets registered above, so this call comes last. A new row needs both
    // its registration and its name here, at the place where it should stand in the order.
    LinkWidgetRows(*panel,
                   {"fullscreen", "antialias", "vsync", "max_framerate", "render_scale", "vignette", "noise",
                    "tooltip_size", "status_size", "cursormode"},
                   side);
    // A toggle is found as a button under its own name, so it can take the focus directly. The
    // panels that start with a selector use its left arrow instead.
    first_focus = PooledHandle<Button>(panel->get_button("fullscreen", false));
}

// Shared by the video and the game panels, which both list these two rows. It works on whichever
// panel is current, so the caller must have that panel in place.
void PauseMenu::SubSetupUIScaleOptions() {
    PauseHost* host = host_of(*this);
    // The default is larger on a Steam Deck, 4/3 instead of 1. It is used for the opening value
    // and again in the callback when a text cannot be read.
    const double default_scale = host != nullptr && host->steam_deck() ? 4.0 / 3.0 : 1.0;
    Options scales;
    const double kValues[] = {0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 4.0 / 3.0, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0};
    // The label is counted, not computed from the value. The ninth value, 4.0 / 3.0, stands where
    // 1.3 would and is shown as 50 + 8 * 10 = 130%. Adding or removing a value shifts the labels
    // of those after it.
    int shown = 50;
    for (double v : kValues) {
        scales.emplace_back(fixed_text(v), utf8_to_wide(std::to_string(shown) + "%"));
        shown += 10;
    }
    Settings* settings = settings_of(*this);
    Director* d = director;
    for (const auto& [name, key] : {std::pair{"tooltip_size", "ui_tooltip_scale"},
                                    std::pair{"status_size", "ui_statusbar_scale"}}) {
        // Passed through fixed_text like the option ids, so that a stored 1.333333 and the option
        // made from 4.0 / 3.0 can meet as the same text.
        const std::string current = fixed_text(get_float(settings, key, default_scale));
        // The key is copied into a string owned by the callback, and the default travels along,
        // because the callback runs after this loop and its variables are gone.
        panel->register_selector(name, current, scales, false, [d, key = std::string(key), default_scale](
                                                                   const std::string& value) {
            Settings* s = d != nullptr ? d->context.settings : nullptr;
            double v = 0.0;
            // Text that is no number falls back to the stored scale, so the write below puts the
            // old value back instead of 0.
            if (!parse_number(value, v))
                v = get_float(s, key, default_scale);
            set_float(s, key, v);
        });
    }
}

// ---------------------------------------------------------------------------------------------
// Audio

void PauseMenu::SetupAudioSettings() {
    // One list serves the five rows. Its ids are plain whole numbers, the form in which the
    // defaults below are written, so "70" finds its entry.
    const Options levels = digits(0, 100, 10);
    Settings* settings = settings_of(*this);
    struct Row {
        const char* name;
        const char* key;
        const char* default_value;
        const char* left_sound;
        const char* right_sound;
    };
    // Each row ties a widget to its settings key, its default and the sounds of its two arrows.
    // The defaults are text because setting() reads text; the master volume alone starts below
    // full, at 70.
    static const Row kRows[] = {
        {"mastervol", "MasterVolume", "70", "MasterVolume_Button_Left", "MasterVolume_Button_Right"},
        {"musicvol", "MusicVolume", "100", "MusicVolume_Button_Left", "MusicVolume_Button_Right"},
        {"sfxvol", "SFXVolume", "100", "SFXVolume_Button_Left", "SFXVolume_Button_Right"},
        {"meowvol", "MeowVolume", "100", "CatVolume_Button_Left", "CatVolume_Button_Right"},
        {"housemeowvol", "MeowVolumeHouse", "100", "HouseCatVolume_Button_Left", "HouseCatVolume_Button_Right"},
    };
    // Every value is read, with missing defaults stored, before the first selector is registered.
    // A callback that reaches ApplyVolumes during registration thus finds all five keys in the
    // store.
    std::vector<std::string> current;
    for (const Row& row : kRows)
        current.push_back(setting(settings, row.key, row.default_value));
    Director* d = director;
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const Row& row = kRows[i];
        SelectorWidget* w = panel->register_selector(row.name, current[i], levels, false,
                                                     [d, key = std::string(row.key)](const std::string& value) {
                                                         if (d == nullptr || d->context.settings == nullptr)
                                                             return;
                                                         // The store is written first because ApplyVolumes is
                                                         // passed no value: the new level has to be in place
                                                         // when it runs.
                                                         d->context.settings->set_string(key, value);
                                                         // The buses follow at once.
                                                         for (Scene* s : d->scenes)
                                                             if (s != nullptr && !s->destroy_requested)
                                                                 if (auto* core = static_cast<AudioCore*>(
                                                                         s->first_of_type(AudioCore::kTypeId))) {
                                                                     // The first scene found with an AudioCore is enough
                                                                     // and ends the search. Scenes that are being torn
                                                                     // down are passed over, so the call does not land on
                                                                     // a core about to go.
                                                                     core->ApplyVolumes();
                                                                     return;
                                                                 }
                                                     });
        // A selector that could not be registered only loses its arrow sounds; the remaining rows
        // are still set up.
        if (w == nullptr)
            continue;
        // The style of each arrow is what gives it its own sound name, so the two arrows of one
        // row can sound different.
        if (Button* l = w->left.get())
            l->style = row.left_sound;
        if (Button* r = w->right.get())
            r->style = row.right_sound;
    }
    Button* side = button_or_registered(*panel, "pb_audiosettings");
    LinkWidgetRows(*panel, {"mastervol", "musicvol", "sfxvol", "meowvol", "housemeowvol"}, side);
    // A selector has no single button of its own name to focus, so its left arrow takes the first
    // focus. If the selector is missing, first_focus keeps its former value.
    if (SelectorWidget* w = panel->get_selector("mastervol"))
        first_focus = PooledHandle<Button>(w->left.get());
}

// ---------------------------------------------------------------------------------------------
// Game

namespace {

// Changes only A to Z and works on a copy, so the result does not depend on the system's locale
// and bytes of other characters pass through untouched.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Every text box below the clip whose authored text is a key of the language shows that key's
// text again.
void relocalize(swf::DisplayObject* object) {
    // Lets the recursion, and the caller with a renderer that has no clip, pass null without a
    // check of their own.
    if (object == nullptr)
        return;
    if (auto* box = dynamic_cast<swf::TextBoxLayout*>(object)) {
        // The authored text is used because the box itself already shows a translation, which is
        // no longer a key. A box without a definition counts as having no key and is left alone.
        const std::string authored = box->definition != nullptr ? box->definition->display_text : std::string();
        StringsDatabase& db = strings_database();
        if (!authored.empty() && db.has_key(authored))
            box->set_text(db.do_replacements(db.lookup(authored, true)), true, true);
    }
    // Tested apart from the text box, not as an alternative, so an object that is both is handled
    // as both. The size is read again on each pass.
    if (auto* container = dynamic_cast<swf::DisplayObjectContainer*>(object))
        for (int i = 0; i < static_cast<int>(container->children.size()); ++i)
            relocalize(container->childAt(i));
}

}  // namespace

// Sets up the game panel and is also reached again from its own language callback, which switches
// back to this panel once the language has changed. The texts and the language list are therefore
// built afresh on each call.
void PauseMenu::SetupGameSettings() {
    Settings* settings = settings_of(*this);
    StringsDatabase& db = strings_database();
    Options languages;
    for (const std::string& code : db.languages_with_text("CURRENT_LANGUAGE_SHIPPABLE", u"yes")) {
        // Compared in lower case, so "KEY", "Key" and "key" are all dropped, as is every spelling
        // of "notes", even if their text says "yes" to being shippable.
        const std::string l = lower(code);
        if (code.empty() || l == "key" || l == "notes")
            continue;
        // The name is looked up in the language it belongs to, not in the current one, so players
        // can find their own language whatever the game is showing.
        languages.emplace_back(code, db.lookup_in_language("CURRENT_LANGUAGE_NAME", code));
    }
    // Sorted by code and not by shown name, which gives the same order in every language.
    std::sort(languages.begin(), languages.end(),
              [](const SelectorOption& a, const SelectorOption& b) { return a.id < b.id; });
    std::string language = setting(settings, "current_language", "system_default");
    // "system_default" is not an entry of the list, so the selector opens on the language actually
    // in use. The flag remembers that this was not the player's choice, and the callback needs it.
    const bool follows_system = language == "system_default";
    if (follows_system)
        language = db.language();
    // A pooled handle and not a raw pointer: the callback can run after the menu has gone, and
    // then get() returns null.
    const PooledHandle<PauseMenu> self(this);
    Director* d = director;
    panel->register_selector("language", language, languages, true,
                             [self, d, follows_system, shown = language](const std::string& code) {
        StringsDatabase& strings = strings_database();
        // Taken before set_language, as it is the only way to tell below whether the language
        // really changed.
        const std::string before = strings.language();
        Settings* s = d != nullptr ? d->context.settings : nullptr;
        if (s == nullptr)
            return;
        // The selector reports the language it opens on: a player who never chose one keeps
        // following the system's until another is picked.
        if (follows_system && code == shown && s->get_string("current_language", "system_default", true) == "system_default")
            return;
        s->set_string("current_language", code);
        // The choice is read back from the store and handed to the database. When that leaves the
        // language as it was, the return below skips rebuilding the panel and sending the event,
        // though the choice stays stored.
        strings.set_language(s->get_string("current_language", "system_default", true));
        if (strings.language() == before)
            return;
        PauseMenu* m = self.get();
        if (m != nullptr) {
            // The game panel is the one already open. Its name is cleared first so that
            // SwitchPanel is not handed the name it already holds as current.
            m->current_panel.clear();
            m->SwitchPanel("settings_game");
        }
        // Sent through the director even when the menu is gone, since other listeners need the
        // news too. It follows set_language, so they look up their texts in the new language.
        d->DispatchEvent(events::OnChangedLanguage);
        // The panel's widgets were set up again above; this covers text boxes placed by the art,
        // which no widget writes. It starts from the renderer's top clip, so boxes outside the
        // panel are reached as well.
        if (m != nullptr && m->panel != nullptr)
            if (Renderer* r = m->panel->live_renderer())
                relocalize(r->get_movieclip());
    });

    auto store_string = [d](const char* key) {
        return [d, key](const std::string& value) {
            if (d != nullptr && d->context.settings != nullptr)
                d->context.settings->set_string(key, value);
        };
    };
    auto store_bool = [d](const char* key) {
        return [d, key](bool value) {
            if (d != nullptr && d->context.settings != nullptr)
                d->context.settings->set_bool(key, value);
        };
    };
    // Used only while the panel is being set up, which is why it may hold the settings pointer
    // directly instead of going through the director as the callbacks do.
    auto get_bool = [settings](const char* key, bool def) {
        return settings != nullptr ? settings->get_bool(key, def, true) : def;
    };
    // The ids name the state of "pg_interstitials", not the label: "off" is shown with the NORMAL
    // text and "on" with the SAFE one. Swapping them would invert the stored setting.
    panel->register_selector("humping", setting(settings, "pg_interstitials", "off"),
                             {SelectorOption::from_key("off", "SETTINGS_HUMPING_OPT_NORMAL"),
                              SelectorOption::from_key("on", "SETTINGS_HUMPING_OPT_SAFE"),
                              SelectorOption::from_key("shuffle", "SETTINGS_HUMPING_OPT_RANDOM")},
                             true, store_string("pg_interstitials"));
    panel->register_toggle("autoselect", get_bool("autoselect_basic_actions", false),
                           store_bool("autoselect_basic_actions"));
    panel->register_toggle("double_click_empty", get_bool("target_empty_requires_doubleclick", false),
                           store_bool("target_empty_requires_doubleclick"));
    // The wording follows the input mode at the time of setup. Without controls the plain label is
    // used.
    QuilControls* controls = FindOrCreateSharedComponent<QuilControls>();
    panel->set_text("doubleclick_label", controls != nullptr && controls->IsGamepadMode()
                                             ? "SETTINGS_DOUBLECLICK_LABEL_GAMEPAD"
                                             : "SETTINGS_DOUBLECLICK_LABEL");
    // Zero has words of its own, while 1 to 10 show their digits, which makes eleven entries. The
    // ids are plain numbers, so the default "4" matches one of them.
    Options statuses{SelectorOption::from_key("0", "SETTINGS_MAXSTATUSES_OPT_0")};
    for (const SelectorOption& o : digits(1, 10, 1))
        statuses.push_back(o);
    panel->register_selector("max_status", setting(settings, "max_status_display", "4"), statuses, false,
                             store_string("max_status_display"));
    panel->register_toggle("collapse_buffs", get_bool("collapse_multiple_elite_buffs", true),
                           store_bool("collapse_multiple_elite_buffs"));
    panel->register_selector("combat_speed", setting(settings, "combat_speed", "1"), digits(1, 4, 1), false,
                             store_string("combat_speed"));
    // Has to come before the row list below, which names the two scale selectors it registers.
    SubSetupUIScaleOptions();
    panel->register_selector("backup_period", setting(settings, "save_autobackup_minutes", "15"),
                             {SelectorOption::from_key("15", "SETTINGS_SAVEFILEBACKUP_OPT_15"),
                              SelectorOption::from_key("30", "SETTINGS_SAVEFILEBACKUP_OPT_30"),
                              SelectorOption::from_key("60", "SETTINGS_SAVEFILEBACKUP_OPT_60"),
                              SelectorOption::from_key("120", "SETTINGS_SAVEFILEBACKUP_OPT_120"),
                              SelectorOption::from_key("0", "SETTINGS_SAVEFILEBACKUP_OPT_0")},
                             false, [d](const std::string& value) {
                                 Settings* s = d != nullptr ? d->context.settings : nullptr;
                                 if (s == nullptr)
                                     return;
                                 s->set_string("save_autobackup_minutes", value);
                                 // The store is updated even with no campaign running. A live one
                                 // is told at once, with the number read back as an integer and 15
                                 // as the fallback.
                                 if (PauseCampaign* c = pause_campaign(*d))
                                     c->set_backup_minutes(s->get_int("save_autobackup_minutes", 15));
                             });
    Button* side = button_or_registered(*panel, "pb_gamesettings");
    // The order of the names is the order of the rows, and each must be registered by now,
    // including the two from SubSetupUIScaleOptions.
    LinkWidgetRows(*panel,
                   {"language", "humping", "autoselect", "double_click_empty", "max_status", "collapse_buffs",
                    "combat_speed", "tooltip_size", "status_size", "backup_period"},
                   side);
    if (SelectorWidget* w = panel->get_selector("language"))
        first_focus = PooledHandle<Button>(w->left.get());
}

}  // namespace brennic::pause
