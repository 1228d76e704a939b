// The local platform layer: settings- and environment-driven answers, achievements in a file.
#include "engine/Startup/SteamAPI.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "engine/Startup/SettingsFile.h"
#include "platform/Platform.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/diagnostics/Logger.h"
#include "util/files/RegularFile.h"

namespace brennic {

namespace {

// Answers platform questions from local sources. The language comes from a setting, the
// environment or the system locale, and a fixed table translates between language names and locale
// codes in both directions. Achievements gather in a set in memory and reach the disk only through
// store_stats_if_pending, which merges the file's earlier entries first. init must come before
// most calls, which otherwise do nothing or give a neutral answer.
const std::map<std::string, std::string>& language_table() {
    static const std::map<std::string, std::string> table = {
        {"arabic", "ar"},     {"bulgarian", "bg"},  {"schinese", "zh-CN"}, {"tchinese", "zh-TW"},
        {"czech", "cs"},      {"danish", "da"},     {"dutch", "nl"},       {"english", "en"},
        {"finnish", "fi"},    {"french", "fr"},     {"german", "de"},      {"greek", "el"},
        {"hungarian", "hu"},  {"indonesian", "id"}, {"italian", "it"},     {"japanese", "ja"},
        {"koreana", "ko"},    {"norwegian", "no"},  {"polish", "pl"},      {"portuguese", "pt"},
        {"brazilian", "pt-BR"}, {"romanian", "ro"}, {"russian", "ru"},     {"spanish", "es"},
        {"latam", "es-419"},  {"swedish", "sv"},    {"thai", "th"},        {"turkish", "tr"},
        {"ukrainian", "uk"},  {"vietnamese", "vi"},
    };
    return table;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The code must arrive in lower case, since only the table's side is lowered here: "zh-cn" finds
// "zh-CN". No match gives an empty name.
std::string find_by_code(const std::string& code) {
    for (const auto& [name, c] : language_table())
        if (lower(c) == code)
            return name;
    return {};
}

}  // namespace

std::string steam_language_code(const std::string& steam_language) {
    auto it = language_table().find(steam_language);
    return it == language_table().end() ? std::string() : it->second;
}

// "pt_BR" becomes "pt-br" and gives "brazilian"; "de_AT" has no entry of its own, so "de" gives
// "german"; "zh_HK" matches neither way and gives "english".
std::string steam_language_for_locale(const std::string& locale) {
    std::string code = lower(locale);
    for (char& c : code)
        if (c == '_')
            c = '-';
    // The full code is tried before the bare language, or "pt-br" would end as "portuguese".
    if (std::string name = find_by_code(code); !name.empty())
        return name;
    const size_t dash = code.find('-');
    if (dash != std::string::npos)
        if (std::string name = find_by_code(code.substr(0, dash)); !name.empty())
            return name;
    return "english";
}

void SteamAPI::init(SettingsFile* settings_store) {
    Logger::log("Initiating Steam...");
    // The store is kept by pointer and not owned, so it must outlive its use here. Nothing is read
    // from it yet.
    settings = settings_store;
    initialised = true;
    stats_pending = false;
}

// Pending achievements must be stored before this: afterwards store_stats_if_pending returns at
// once, and the next init clears the mark.
void SteamAPI::shutdown() { initialised = false; }

std::string SteamAPI::resolved_stats_path() const {
    return stats_path.empty() ? file_cache().user_folder + "steam_stats.txt" : stats_path;
}

void SteamAPI::load_stats() {
    std::ifstream in;
    if (is_regular_file(resolved_stats_path()))
        in.open(resolved_stats_path());
    std::string line;
    // A file that was not opened yields no lines. Names already in the set are not doubled.
    while (std::getline(in, line))
        if (!line.empty())
            achievements.insert(line);
}

void SteamAPI::set_achievement(const std::string& name) {
    if (!initialised)
        return;
    // Only memory changes here. The mark is set even for a name already held, so the next store
    // writes the file again.
    achievements.insert(name);
    stats_pending = true;
}

void SteamAPI::store_stats_if_pending() {
    if (!initialised || !stats_pending)
        return;
    // Earlier runs' achievements stay: merge them in before the file is replaced.
    load_stats();
    const std::string path = resolved_stats_path();
    const std::string temp = path + ".tmp";
    bool ok = false;
    if (std::FILE* f = std::fopen(temp.c_str(), "wb")) {
        ok = true;
        // The print stands before "&& ok", so later names are still written after one fails.
        for (const std::string& a : achievements)
            ok = std::fprintf(f, "%s\n", a.c_str()) > 0 && ok;
        ok = std::fclose(f) == 0 && ok;
        // The rename runs only after every write and the close succeeded, so an incomplete file
        // does not replace the earlier one.
        ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
        if (!ok)
            std::remove(temp.c_str());
    }
    if (!ok)
        Logger::log("cannot store achievements in " + path);
    ++store_count;
    stats_pending = false;
}

std::string SteamAPI::get_persona_name() const {
    if (!initialised)
        return {};
    if (settings) {
        // Asking with store_default false keeps an unset name out of the settings file.
        std::string name = settings->get_string("steam_persona_name", "", false);
        if (!name.empty())
            return name;
    }
    const char* user = std::getenv("USER");
    // getenv gives null for an unset variable, and a string must not be built from null.
    return user ? user : "";
}

std::string SteamAPI::get_steam_id_text() const { return {}; }

std::vector<std::string> SteamAPI::get_friend_names() const { return {}; }

// A name from the setting or the environment is returned unchecked, even when the table lacks it.
// This works before init as well, just without settings.
std::string SteamAPI::current_game_language() const {
    if (settings) {
        std::string name = settings->get_string("steam_language", "", false);
        if (!name.empty())
            return name;
    }
    // An empty variable counts as unset.
    if (const char* env = std::getenv("QUILL_STEAM_LANGUAGE"); env && *env)
        return env;
    const std::vector<std::string> list = locales ? locales() : preferred_locales();
    // Only the first preferred locale counts; if it has no match, the answer is "english" even
    // when a later one would fit.
    return list.empty() ? std::string("english") : steam_language_for_locale(list.front());
}

std::string SteamAPI::game_language_code() const {
    if (!initialised)
        return "en";
    // "koreana" gives "ko"; a name outside the table gives an empty code and so "en".
    std::string code = steam_language_code(current_game_language());
    return code.empty() ? "en" : code;
}

bool SteamAPI::is_steam_deck() const {
    // The order matters: settings is tested for null before it is used. The default is false, and
    // asking does not store it.
    return initialised && settings && settings->get_bool("steam_deck", false, false);
}

}  // namespace brennic
