// The user's settings: "settings.txt" in the user folder, one "key value" pair per line with
// spaces in values written as "%20". Getters supply a default (and usually store it, so the file
// lists every setting in use); command-line overrides win for one run and are never saved.
#pragma once
#include <map>
#include <string>

#include "engine/ComponentSystem/Context.h"

namespace brennic {

class SettingsFile : public Settings {
public:
    // Merges the file into the values; a missing file is the same as an empty one. A file over
    // kMaxBytes is not read (its size is checked first) and is reported by name; it is then
    // kept as it is: write leaves it alone for the rest of the run.
    void read(std::string file_name);
    // Writes every value when something changed and saving is enabled. The file is replaced
    // whole through a temporary file; when that fails the changes stay marked for a later try.
    void write(std::string file_name);

    // Far more than every setting of the game takes (a few kilobytes).
    static constexpr long long kMaxBytes = 1 << 20;

    bool has(const std::string& key) const override { return overrides.count(key) != 0 || values.count(key) != 0; }
    std::string get_string(std::string key, std::string default_value, bool store_default) override;
    void set_string(std::string key, std::string value) override;
    bool get_bool(std::string key, bool default_value, bool store_default) override;
    void set_bool(std::string key, bool value) override;
    // A stored text that does not start with a number gives the default, with a log line.
    int get_int(std::string key, int default_value) override;
    void set_int(std::string key, int value) override;
    // Also logs a value that is no number.
    float get_float(std::string key, float default_value) override;
    void set_float(std::string key, float value);
    void rename_key(std::string old_key, std::string new_key);

    // Whole numbers as integer text (60), others in "%f" form (1.500000).
    static std::string float_text(float value);

    // The folder the file lives in, ending with a separator; empty means the user folder.
    std::string folder;

    bool dirty = false;
    bool save_enabled = true;
    std::map<std::string, std::string> overrides;
    std::map<std::string, std::string> values;

private:
    std::string path_of(const std::string& file_name) const;

    // The path of a file refused for its size: not overwritten this run.
    std::string refused_path_;
};

}  // namespace brennic
