// Modal message boxes through the platform layer. A box that cannot be shown (no display,
// no video driver) is skipped, so headless runs and tests never block on one.
#pragma once
#include <string>

namespace brennic {

enum class MessageBoxKind { Error, Warning, Information };

// Returns true when the box was shown and closed by the user.
bool show_simple_message_box(MessageBoxKind kind, const std::string& title, const std::string& text);
// An information box with the buttons "No" and "Yes" (Return answers yes, Escape no). True only
// when the user answered yes; a box that cannot be shown answers no.
bool ask_yes_no(const std::string& title, const std::string& text);

}  // namespace brennic
