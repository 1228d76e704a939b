// The resource cache: decoded resources by type and name, each decoded once and shared by
// every caller. Objects are reference-counted, so a forced reload or a release on one thread
// never pulls an object away from another thread that still holds it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "resource_manager/ResourceBase.h"

namespace brennic {

class BinaryResource;
class CSVResource;

class ResourceManager {
public:
    // The object of type T for name, loaded and decoded on a miss; null when the name is found
    // nowhere or its data was refused. force (or a forced decode in progress on the manager)
    // re-reads the file and decodes a new object.
    template <class T>
    static std::shared_ptr<T> get(std::string_view name, bool force = false) {
        return std::static_pointer_cast<T>(get_resource(T::kType, name, force));
    }

    // Drops the cached object of the name and the file bytes behind it (binary and WAV
    // resources); holders keep theirs until they let go.
    template <class T = BinaryResource>
    static void release(std::string_view name) {
        release_resource(T::kType, name);
    }

    // Every CSV table directly in folder whose name ends with extension, across all data
    // layers, in sorted name order; a table that cannot be loaded gives a null entry.
    static std::vector<std::shared_ptr<CSVResource>> load_all_csv(const std::string& folder,
                                                                 const std::string& extension, bool force);

    static std::shared_ptr<ResourceBase> get_resource(const ResourceTypeInfo& type, std::string_view name,
                                                      bool force);
    static void release_resource(const ResourceTypeInfo& type, std::string_view name);

    // Forgets every cached object (tests and tools).
    static void clear();
};

std::shared_ptr<BinaryResource> get_binary_resource(std::string_view name);

}  // namespace brennic
