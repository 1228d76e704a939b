// Binding glyphs and names for prompts, tutorials and the options menu, and the "{binding:...}"
// tokens through which localised texts show the current binding.
#include <string>

#include "game/view/app/QuilControls.h"
#include "util/text/StringsDatabase.h"

namespace brennic::app {
namespace {

// The set whose controls the tokens read; the tokens are global, the set is not.
QuilControls* g_token_owner = nullptr;

// Paired by position with kTexts in SetLocalizationReplacements: the token at index i is answered
// by the function at index i. Adding, removing or moving an entry here needs the same change
// there.
const char* const kTokens[] = {
    "{binding:TacticalView}", "{binding:Examine}", "{binding:MenuNavigation}", "{binding:Select}",
    "{binding:VMouseMove}",   "{binding:Inventory}", "{binding:Pause}",        "{binding:SkipCutscene}",
};

// Everything that is not a gamepad axis or button counts as keyboard and mouse, so the two device
// modes split all bindings between them.
bool is_gamepad(const Binding& b) { return b.type == kInputGamepadAxis || b.type == kInputGamepadButton; }

std::u16string glyph_markup(const char* sheet, int32_t n) {
    return utf8_to_wide(std::string("[o:black][img:") + sheet + ":" + std::to_string(n) + "][/o]");
}

std::u16string none_text() {
    StringsDatabase& db = strings_database();
    return db.do_replacements(db.lookup("CONTROL_BINDING_NONE", true));
}

// Frame numbers in the gamepad sheet, before the family offset; 0 where the input has none.
int32_t gamepad_axis_glyph(int32_t id) {
    switch (id) {
    case 0:
    case 1: return 1;
    case 2:
    case 3: return 2;
    case 4: return 15;
    case 5: return 18;
    default: return 0;
    }
}

// A general request (specific false) folds ids 11 to 14 into the shared frame 9; a specific one
// keeps them apart. Id 12 gives 11 when specific and 9 when not. stick_text relies on this to
// recognise four directions that share one picture.
int32_t gamepad_button_glyph(int32_t id, bool specific) {
    // Indexed by button id; 5 (the guide button) has no glyph.
    static const int32_t kGlyphs[] = {3, 4, 5, 6, 8, 0, 7, 16, 19, 14, 17, 10, 11, 12, 13};
    if (id < 0 || id >= static_cast<int32_t>(std::size(kGlyphs)))
        return 0;
    if (id >= 11 && !specific)
        return 9;
    return kGlyphs[id];
}

// Returns 0 for input without a picture, such as a mouse axis that is neither wheel, and
// binding_markup then falls back to the binding's name. Button ids start at 1, so index 0 of the
// table is only filler.
int32_t mouse_glyph(const Binding& b) {
    if (b.type == kInputMouseButton) {
        static const int32_t kGlyphs[] = {0, 1, 3, 2, 4, 5};  // by button id: left, middle, right, 4, 5
        return b.id >= 1 && b.id <= 5 ? kGlyphs[b.id] : 0;
    }
    if (b.id == kMouseWheelY)
        return b.direction > 0 ? 6 : 7;
    if (b.id == kMouseWheelX)
        return b.direction > 0 ? 8 : 9;
    return 0;
}

// Groups are searched in order and may be null. The pointer returned points into the control's own
// group, so it is good only while that group's bindings stay unchanged.
template <class Keep>
const Binding* first_binding(const Control& control, Keep keep) {
    for (const BindingGroup* g : control.groups)
        if (g)
            for (const Binding& b : g->bindings)
                if (keep(b))
                    return &b;
    return nullptr;
}

}  // namespace

std::u16string QuilControls::binding_markup(const Binding& binding, bool specific) {
    const int32_t offset = refresh_gamepad_glyph_offset();
    int32_t glyph = 0;
    switch (binding.type) {
    case kInputGamepadAxis: glyph = gamepad_axis_glyph(binding.id); break;
    case kInputGamepadButton: glyph = gamepad_button_glyph(binding.id, specific); break;
    case kInputMouseButton:
    case kInputMouseAxis:
        if (const int32_t m = mouse_glyph(binding))
            return glyph_markup("MouseButton", m);
        break;
    default: break;
    }
    // The zero test comes before the offset is added; otherwise an input without a glyph would
    // show whatever frame sits at the offset itself. Mouse glyphs have already returned above, as
    // their sheet takes no offset.
    if (glyph != 0)
        return glyph_markup("GamepadButton", offset + glyph);
    return strings_database().get_text(binding.name());
}

std::u16string QuilControls::control_text_keyboard(const Control& control) {
    if (const Binding* b = first_binding(control, [](const Binding& x) { return !is_gamepad(x); }))
        return binding_markup(*b, true);
    return none_text();
}

// With no binding for the device in use, this falls back to the keyboard and mouse text, which
// itself ends in the "none" text. In keyboard mode a control bound only on the gamepad therefore
// reads as "none".
std::u16string QuilControls::control_text(const Control& control) {
    const bool pad = IsGamepadMode();
    if (const Binding* b = first_binding(control, [pad](const Binding& x) { return is_gamepad(x) == pad; }))
        return binding_markup(*b, true);
    return control_text_keyboard(control);
}

namespace {

// Collects one binding per direction for the chosen device, the last match in each group, where
// first_binding takes the first. Both general and specific markup are kept, because which one is
// shown depends on all four directions together.
template <class Self>
std::u16string stick_text(Self& self, const Stick& stick, bool gamepad, bool fall_back) {
    const BindingGroup* groups[] = {stick.up, stick.down, stick.left, stick.right};
    std::u16string general[4], specific[4];
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        if (!groups[i])
            continue;
        const Binding* last = nullptr;
        for (const Binding& b : groups[i]->bindings)
            if (is_gamepad(b) == gamepad)
                last = &b;
        if (!last)
            continue;
        any = true;
        general[i] = self.binding_markup(*last, false);
        specific[i] = self.binding_markup(*last, true);
    }
    // The other device is asked with fall_back false, so the two functions cannot call each other
    // endlessly: a stick bound on neither ends in the "none" text.
    if (!any) {
        if (fall_back)
            return gamepad ? self.stick_text_keyboard(stick, false) : self.stick_text_gamepad(stick, false);
        return none_text();
    }
    // Buttons 11 to 14 on the four directions all give general frame 9, so one glyph stands for
    // the whole stick. Different keys, or a glyph beside an unbound direction's empty text, fail
    // the test and are listed singly in the order up, down, left, right.
    if (general[0] == general[1] && general[0] == general[2] && general[0] == general[3])
        return general[0];
    std::u16string joined;
    for (const std::u16string& s : specific) {
        if (s.empty())
            continue;
        if (!joined.empty())
            joined += u", ";
        joined += s;
    }
    return joined;
}

}  // namespace

std::u16string QuilControls::stick_text_keyboard(const Stick& stick, bool fall_back) {
    return stick_text(*this, stick, false, fall_back);
}

std::u16string QuilControls::stick_text_gamepad(const Stick& stick, bool fall_back) {
    return stick_text(*this, stick, true, fall_back);
}

std::u16string QuilControls::action_text(const std::string& name) {
    struct Action {
        const char* name;
        Control QuilControls::*control;
    };
    static const Action kActions[] = {
        {"SkipCutscene", &QuilControls::skip}, {"ToPipe", &QuilControls::pipe},
        {"ToBox", &QuilControls::box},         {"Inventory", &QuilControls::inventory},
        {"PaneLeft", &QuilControls::nbackward}, {"PaneRight", &QuilControls::nforward},
    };
    for (const Action& a : kActions)
        if (name == a.name)
            return control_text(this->*a.control);
    return u"???";
}

void QuilControls::SetLocalizationReplacements() {
    g_token_owner = this;
    // Each token reads whichever set registered last, so a text built after that set is gone
    // finds no token rather than a dangling set.
    using Text = std::u16string (*)(QuilControls&);
    static const Text kTexts[] = {
        [](QuilControls& q) { return q.control_text(q.tacticalview); },
        [](QuilControls& q) { return q.control_text(q.examine); },
        [](QuilControls& q) {
            return q.IsGamepadMode() ? q.stick_text_gamepad(q.navigation_stick, true)
                                     : q.stick_text_keyboard(q.navigation_stick, true);
        },
        [](QuilControls& q) { return q.control_text(q.select); },
        [](QuilControls& q) {
            if (!q.vmouse_controls)
                return none_text();
            const Stick& s = q.vmouse_controls->vmouse_stick;
            return q.IsGamepadMode() ? q.stick_text_gamepad(s, true) : q.stick_text_keyboard(s, true);
        },
        [](QuilControls& q) { return q.control_text(q.inventory); },
        [](QuilControls& q) { return q.control_text(q.pause); },
        [](QuilControls& q) { return q.control_text(q.skip); },
    };
    StringsDatabase& db = strings_database();
    for (size_t i = 0; i < std::size(kTokens); ++i) {
        const Text text = kTexts[i];
        // The stored function captures only the plain function pointer, never this set, and looks
        // up the owner each time it runs. The text thus follows the current bindings and device
        // mode.
        db.set_static_replacement(utf8_to_wide(kTokens[i]), std::function<std::u16string()>([text] {
                                      return g_token_owner ? text(*g_token_owner) : std::u16string();
                                  }));
    }
}

// Only the current owner takes the tokens down. If set B registered after set A, destroying A
// leaves them in place, still reading B.
QuilControls::~QuilControls() {
    if (g_token_owner != this)
        return;
    g_token_owner = nullptr;
    StringsDatabase& db = strings_database();
    for (const char* token : kTokens)
        db.remove_static_replacement(utf8_to_wide(token));
}

}  // namespace brennic::app
