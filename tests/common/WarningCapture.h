// Collects the texts of the logger's warnings (each warning shows a box, which this takes) for
// the life of the object. Fatal errors stay suppressed; a box of any other kind is not a warning
// and is not collected.
#pragma once
#include <string>
#include <vector>

#include "util/core/AppServices.h"
#include "util/diagnostics/Logger.h"

namespace brennic::test {

class WarningCapture : public AppServices {
public:
    WarningCapture() {
        set_app_services(this);
        Logger::set_error_suppression(true, false);
    }
    ~WarningCapture() override {
        Logger::set_error_suppression(true, true);
        set_app_services(nullptr);
    }
    bool show_message_box(MessageBoxKind kind, const std::string&, const std::string& text) override {
        if (kind == MessageBoxKind::Warning)
            texts.push_back(text);
        return true;
    }
    size_t count_containing(const std::string& part) const {
        size_t n = 0;
        for (const std::string& t : texts)
            n += t.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<std::string> texts;
};

}  // namespace brennic::test
