// The platform glue for user identity, language and achievements. This build has no store
// client underneath: a local layer answers the same calls, so callers need no checks of their
// own. Start-up always succeeds; the user id is empty (the user folder is then not per-user);
// the persona name and game language come from settings or the environment; achievements are
// kept in a small file in the user folder when stored.
#pragma once
#include <set>
#include <string>
#include <vector>

namespace brennic {

class SettingsFile;

class SteamAPI {
public:
    // Settings are read when asked, since the store is loaded only after start-up.
    void init(SettingsFile* settings);
    void shutdown();

    void store_stats_if_pending();
    void set_achievement(const std::string& name);
    bool has_achievement(const std::string& name) const { return achievements.count(name) != 0; }
    std::string get_persona_name() const;
    std::string get_steam_id_text() const;
    std::vector<std::string> get_friend_names() const;
    // The game language as a locale code, through the fixed language table; "en" when the
    // language is unknown or the layer is not initialised.
    std::string game_language_code() const;
    // The language name the client would report: the setting "steam_language", else the
    // environment variable QUILL_STEAM_LANGUAGE, else the system's preferred locales.
    std::string current_game_language() const;
    bool is_steam_deck() const;

    bool initialised = false;
    bool stats_pending = false;
    // How many times statistics were stored (tests count them).
    int store_count = 0;
    std::set<std::string> achievements;
    SettingsFile* settings = nullptr;
    // Where stored achievements go; empty means "steam_stats.txt" in the user folder.
    std::string stats_path;
    // The system locales; replaced by tests.
    std::vector<std::string> (*locales)() = nullptr;

private:
    std::string resolved_stats_path() const;
    void load_stats();
};

// The locale code of a language name of the table, or empty when the name is not in it
// (exact, case-sensitive).
std::string steam_language_code(const std::string& steam_language);
// The table's language name for a locale such as "pt_BR", "pt-BR" or "de"; "english" when none.
std::string steam_language_for_locale(const std::string& locale);

}  // namespace brennic
