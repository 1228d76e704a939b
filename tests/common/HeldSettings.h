// The player's settings held in memory: strings and flags as written; numbers are not kept and
// read back as their defaults.
#pragma once

#include <map>
#include <string>

#include "engine/ComponentSystem/Context.h"

namespace brennic::test {

class HeldSettings : public Settings {
public:
    std::map<std::string, std::string> values;
    bool has(const std::string& key) const override { return values.count(key) != 0; }
    std::string get_string(std::string key, std::string default_value, bool) override {
        auto it = values.find(key);
        return it != values.end() ? it->second : default_value;
    }
    void set_string(std::string key, std::string value) override { values[key] = value; }
    bool get_bool(std::string key, bool default_value, bool) override {
        auto it = values.find(key);
        return it != values.end() ? it->second == "true" : default_value;
    }
    void set_bool(std::string key, bool value) override { values[key] = value ? "true" : "false"; }
    int get_int(std::string, int default_value) override { return default_value; }
    void set_int(std::string, int) override {}
};

}  // namespace brennic::test
