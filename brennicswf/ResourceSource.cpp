// The game's file source for SWF files: bytes from the resource manager (pack, loose files,
// mod folders). The loader keeps its own copy, so the cached resource is released at once.
#include "brennicswf/swf.h"

#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceTypes.h"

namespace brennic::swf {

bool read_from_resources(const std::string& path, std::vector<uint8_t>& out) {
    std::shared_ptr<BinaryResource> res = get_binary_resource(path);
    if (!res || res->data == nullptr || res->size < 0)
        return false;
    out.assign(res->data, res->data + res->size);
    res.reset();
    ResourceManager::release<BinaryResource>(path);
    return true;
}

} // namespace brennic::swf
