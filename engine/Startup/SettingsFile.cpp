// Reading, writing and typed access of the settings store.
#include "engine/Startup/SettingsFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "resource_manager/ResourceFileCache.h"
#include "util/diagnostics/Logger.h"
#include "util/files/RegularFile.h"

namespace brennic {

namespace {

// Keeps settings as text in a map and converts them at the edges. read fills the map from key and
// value pairs, the typed getters and setters all pass through get_string and set_string, and write
// puts the map back on disk. The dirty flag links them: changes raise it, and a successful write
// or a read lowers it. Overrides sit in a map of their own, which getters consult first and write
// does not touch.
std::string replace_all_in_setting(std::string text, const std::string& from, const std::string& to) {
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(from, pos);
        if (hit == std::string::npos)
            break;
        out.append(text, pos, hit - pos);
        out += to;
        // The search goes on behind the match, so inserted text is not scanned again. The searched
        // text must not be empty, or the position would never advance.
        pos = hit + from.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

// Like stoi: leading blanks, a sign, the leading digits; false when there are no digits or
// the number does not fit in 32 bits.
bool parse_leading_int(const std::string& text, int& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise be taken for this one.
    errno = 0;
    long long v = std::strtoll(begin, &end, 10);
    // "12px" gives 12 and "1.9" gives 1; "abc" and 3000000000 are refused.
    if (end == begin || errno == ERANGE || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

std::string SettingsFile::float_text(float value) { return number_text(value); }

std::string SettingsFile::path_of(const std::string& file_name) const {
    return (folder.empty() ? file_cache().user_folder : folder) + file_name;
}

void SettingsFile::read(std::string file_name) {
    const std::string path = path_of(file_name);
    // Anything but a regular file (a pipe would block the start) counts as no file.
    std::ifstream in;
    if (is_regular_file(path)) {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(path, ec);
        // With the error code the size query does not throw; a file whose size cannot be told is
        // still opened.
        if (!ec && bytes > static_cast<uintmax_t>(kMaxBytes)) {
            Logger::warning(path + " is " + std::to_string(bytes) + " bytes, more than the " +
                                std::to_string(kMaxBytes >> 20) +
                                " MiB a settings file may have: it is not read, and it is kept as it is "
                                "(settings changed in this run are not saved)",
                            "settings");
            // write compares its own path with this one and leaves the file alone.
            refused_path_ = path;
        } else {
            in.open(path);
        }
    }
    // A stream that was never opened still tests true here; the first extraction then fails and
    // the loop ends without a pair.
    if (in) {
        std::string key, value;
        while (in >> key) {
            // A last key without a value is stored with an empty one.
            if (!(in >> value))
                value.clear();
            // Keys in the file replace values already held; other keys stay.
            values[key] = replace_all_in_setting(value, "%20", " ");
        }
    }
    dirty = false;
}

void SettingsFile::write(std::string file_name) {
    if (!dirty || !save_enabled)
        return;
    const std::string path = path_of(file_name);
    if (path == refused_path_)
        return;
    std::string text;
    for (const auto& [key, value] : values) {
        // Reading splits at any white space, so a key written without a value would take the next
        // line's key as its value.
        if (key.empty() || value.empty())
            continue;
        text += key;
        text += ' ';
        text += replace_all_in_setting(value, " ", "%20");
        text += '\n';
    }
    // The temporary file lies beside the real one, so the rename stays within one folder and the
    // old file remains whole until then.
    const std::string temp = path + ".tmp";
    bool ok = false;
    if (std::FILE* f = std::fopen(temp.c_str(), "wb")) {
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        ok = (std::fflush(f) == 0) && ok;
        // The call stands before "&& ok" so that the file is closed even after a failed write.
        ok = (std::fclose(f) == 0) && ok;
        if (ok)
            ok = std::rename(temp.c_str(), path.c_str()) == 0;
        if (!ok)
            std::remove(temp.c_str());
    }
    // A failed write keeps the changes marked, so the next step tries again.
    if (ok)
        dirty = false;
}

std::string SettingsFile::get_string(std::string key, std::string default_value, bool store_default) {
    // An override is returned without being copied into the values, which keeps it out of the
    // saved file.
    if (auto it = overrides.find(key); it != overrides.end())
        return it->second;
    if (auto it = values.find(key); it != values.end())
        return it->second;
    if (store_default) {
        values[key] = default_value;
        dirty = true;
    }
    return default_value;
}

void SettingsFile::set_string(std::string key, std::string value) {
    auto it = values.find(key);
    // Setting the value already held does not cause a write.
    if (it == values.end() || it->second != value)
        dirty = true;
    values[key] = value;
    // Otherwise the getters would go on returning the override instead of the new value.
    overrides.erase(key);
}

bool SettingsFile::get_bool(std::string key, bool default_value, bool store_default) {
    std::string text = get_string(std::move(key), default_value ? "true" : "false", store_default);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // Only "true" in any letter case counts: a stored "1" or "yes" gives false, not the default.
    return text == "true";
}

void SettingsFile::set_bool(std::string key, bool value) { set_string(std::move(key), value ? "true" : "false"); }

int SettingsFile::get_int(std::string key, int default_value) {
    // A missing key stores the default here. Text that is no number stays stored as it is, and
    // only the returned value falls back.
    const std::string text = get_string(key, std::to_string(default_value), true);
    int v = 0;
    if (parse_leading_int(text, v))
        return v;
    Logger::log("setting " + key + " holds \"" + text + "\", not a whole number: using " +
                std::to_string(default_value));
    return default_value;
}

void SettingsFile::set_int(std::string key, int value) { set_string(std::move(key), std::to_string(value)); }

float SettingsFile::get_float(std::string key, float default_value) {
    // The default also goes through text and back, so 0.12345678 comes back as 0.123457 even on
    // the first call.
    const std::string text = get_string(key, float_text(default_value), true);
    float v = 0;
    if (parse_leading_number(text, v))
        return v;
    Logger::log("setting " + key + " holds \"" + text + "\", not a number: using " + float_text(default_value));
    return default_value;
}

void SettingsFile::set_float(std::string key, float value) { set_string(std::move(key), float_text(value)); }

void SettingsFile::rename_key(std::string old_key, std::string new_key) {
    auto old_it = values.find(old_key);
    // An existing new key wins, and the old one then stays too.
    if (old_it == values.end() || values.count(new_key))
        return;
    // Copied before the erase, which invalidates the iterator.
    std::string value = old_it->second;
    values.erase(old_it);
    values[new_key] = value;
    dirty = true;
}

}  // namespace brennic
