// Base of every resource type: the object the resource manager decodes once from a data file
// (or from its mod layers) and hands to every caller of the same name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "resource_manager/ResourceFile.h"

namespace brennic {

class ResourceBase;

// What the manager needs to know of a type: the tag that starts its cache key, whether mod
// layers are gathered for it, how to make an empty object, and the largest file it takes (0:
// any), checked before a file is read.
struct ResourceTypeInfo {
    const char* tag;
    bool layered;
    std::shared_ptr<ResourceBase> (*make)();
    int64_t max_bytes = 0;
};

template <class T>
std::shared_ptr<ResourceBase> make_resource() {
    return std::make_shared<T>();
}

class ResourceBase {
public:
    // The name the resource was asked for by, set before decoding.
    std::string name;

    // Fills the object from one file. False when the data was refused; the type has already
    // said why, and the manager then hands out nothing for the name.
    virtual bool decode(const FileRef& file) = 0;
    // Fills the object from its layers, the first always a full file. The default decodes the
    // first full file and ignores the patches.
    virtual bool combined_decode(std::vector<CombineFile> layers);
    // Saves the object under a name; only types that can be edited in the game do anything.
    virtual void write(std::string path);
    virtual ~ResourceBase();
};

}  // namespace brennic
