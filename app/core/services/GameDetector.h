// Finds the game's folder in the Steam libraries of the user's system; never fails.
#pragma once

#include <QString>

namespace brennic {

// The game folder, or the empty text when no candidate exists.
QString auto_detect_game_install();
// The first existing game folder among the libraries of one Steam installation, or empty.
QString _check_steam_libraries(const QString& steam_path);

}  // namespace brennic
