// Furniture metadata: decoding (first record of a name wins) and the editor's atomic write-back.
#include "resource_manager/FurnitureInfo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <unistd.h>

#include "resource_manager/BinaryDecode.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceLog.h"
#include "resource_manager/ResourceManager.h"
#include "util/files/ByteStream.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

const ResourceTypeInfo FurnitureMetaResource::kType{"fmeta", false, &make_resource<FurnitureMetaResource>};

namespace {

constexpr int64_t kFurnitureRecordMinBytes = 8 + 4 + FurnitureFootprint::kSide * FurnitureFootprint::kSide;

} // namespace

std::shared_ptr<FurnitureMetaResource> FurnitureMetaResource::Get() {
    return ResourceManager::get<FurnitureMetaResource>(kFileName);
}

bool parse_furniture_info(const uint8_t* bytes, size_t size, FurnitureMetaResource& meta, std::string& error) {
    meta.footprints.clear();
    const bool ok = read_checked_bytes(bytes, size, error, [&meta, size](ByteStream& in) {
        in.read(meta.header_value);
        in.read(meta.count);
        if (meta.count > 0 && meta.count > in.remaining() / kFurnitureRecordMinBytes)
            throw DecodeRefused{"declares " + std::to_string(meta.count) + " records, more than its " +
                                std::to_string(size) + " bytes hold"};
        std::string name;
        for (int32_t i = 0; i < meta.count; ++i) {
            FurnitureFootprint record;
            in.read_string(name);
            in.read(record.reserved);
            in.read(record.tiles.data(), int32_t(record.tiles.size()));
            meta.footprints.emplace(name, record);
        }
    });
    if (ok) return true;
    meta.footprints.clear();
    meta.header_value = 0;
    meta.count = 0;
    return false;
}

bool FurnitureMetaResource::decode(const FileRef& file) {
    return decode_with(file, *this, "furniture file", parse_furniture_info);
}

std::vector<uint8_t> FurnitureMetaResource::encode() {
    count = int32_t(footprints.size());
    ByteStream out;
    out.write(header_value);
    out.write(count);
    for (const auto& [piece, record] : footprints) {
        out.write_string(piece);
        out.write(record.reserved);
        out.write(record.tiles.data(), int32_t(record.tiles.size()));
    }
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

bool FurnitureMetaResource::write_to_path(const std::string& path) {
    const std::vector<uint8_t> bytes = encode();
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        Logger::warning("Could not write " + path + ": " + std::strerror(errno), "FurnitureMetaResource");
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    const int saved_errno = errno;
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    const std::string reason = std::strerror(ok ? errno : saved_errno);
    std::remove(temp.c_str());
    Logger::warning("Could not write " + path + ": " + reason + "; the previous file is unchanged",
                    "FurnitureMetaResource");
    return false;
}

void FurnitureMetaResource::write(std::string file_name) {
    write_to_path(resource_layers().data_folder() + file_name);
}

} // namespace brennic
