// Filling the content database, and the running context of each thread.
#include "engine/ComponentSystem/ContentDatabase.h"

#include "engine/ComponentSystem/Context.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

void ContentDatabase::put_table(std::type_index type, const char* name, std::shared_ptr<const void> table) {
    const std::string label = name != nullptr ? name : type.name();
    if (frozen_) {
        Logger::raise_error("The content table \"" + label +
                                "\" was written after its content was frozen: content is only read once it is loaded",
                            "content");
        return;
    }
    if (table)
        tables_[type] = Entry{label, std::move(table)};
    else
        tables_.erase(type);
}

void Context::use_content(std::shared_ptr<ContentDatabase> database) {
    if (database) database->freeze();
    content = std::move(database);
}

namespace {
thread_local const Context* t_running_context = nullptr;
}  // namespace

const Context* running_context() { return t_running_context; }

ScopedRunningContext::ScopedRunningContext(const Context* context) : outer_(t_running_context) {
    t_running_context = context;
}

ScopedRunningContext::~ScopedRunningContext() { t_running_context = outer_; }

}  // namespace brennic
