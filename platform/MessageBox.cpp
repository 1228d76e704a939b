// SDL2 message boxes, with no parent window so any thread may show one.
#include "platform/MessageBox.h"

#include <cstdlib>

#include <SDL.h>

namespace brennic {

namespace {

// Both box functions first look for a non-empty DISPLAY or WAYLAND_DISPLAY and return false
// without calling SDL when neither is there; otherwise they wait in SDL's modal box and turn its
// result into a bool.
bool has_display() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

bool show_simple_message_box(MessageBoxKind kind, const std::string& title, const std::string& text) {
    if (!has_display())
        return false;
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if (kind == MessageBoxKind::Error)
        flags = SDL_MESSAGEBOX_ERROR;
    else if (kind == MessageBoxKind::Warning)
        flags = SDL_MESSAGEBOX_WARNING;
    return SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), nullptr) == 0;
}

bool ask_yes_no(const std::string& title, const std::string& text) {
    if (!has_display())
        return false;
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    // The box only borrows these pointers; the strings and the button array outlive the call
    // below, which returns after the box has closed.
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    // SDL stores the id of the chosen button here, so a failed call or any value other than 1
    // counts as no.
    int answer = 0;
    return SDL_ShowMessageBox(&box, &answer) == 0 && answer == 1;
}

}  // namespace brennic
