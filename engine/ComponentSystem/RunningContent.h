// One kind of content table as the rules read it: the running director's own (its context's
// content database), else the table installed for the whole process (work outside any director:
// tools, tests, the loading code), else an empty one.
#pragma once

#include <memory>
#include <mutex>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Context.h"
#include "util/core/ProcessHooks.h"

namespace brennic {

template <class T> class RunningContent {
public:
    explicit RunningContent(const char* hook_name) : installed_(hook_name) {}

    const T& get() {
        if (const Context* running = running_context(); running && running->content)
            if (const T* own = running->content->template get<T>()) return *own;
        static const T empty;
        std::lock_guard lock(mutex_);
        const std::shared_ptr<const T>& installed = installed_.get();
        return installed ? *installed : empty;
    }

    void install(std::shared_ptr<const T> content) {
        std::lock_guard lock(mutex_);
        installed_.get() = std::move(content);
    }

private:
    std::mutex mutex_;
    ProcessHook<std::shared_ptr<const T>> installed_;
};

}  // namespace brennic
