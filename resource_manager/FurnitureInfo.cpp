// Furniture metadata: decoding (first record of a name wins) and the editor's atomic write-back.
#include "resource_manager/FurnitureInfo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <unistd.h>

#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceLog.h"
#include "resource_manager/ResourceManager.h"
#include "util/files/ByteStream.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

// Turns the bytes of a furniture file into a map of footprints keyed by piece name, and turns that
// map back into a file. Loading runs from decode into parse_furniture_info, which gives back two
// separate answers: whether the resource can be used, and a message that may be set even when it
// can. Saving runs from write through write_to_path, which takes its bytes from encode. The order
// of fields in the parser and in encode has to change together, or saved files no longer load.
const ResourceTypeInfo FurnitureMetaResource::kType{"fmeta", false, &make_resource<FurnitureMetaResource>};

std::shared_ptr<FurnitureMetaResource> FurnitureMetaResource::Get() {
    return ResourceManager::get<FurnitureMetaResource>(kFileName);
}

bool parse_furniture_info(const uint8_t* bytes, size_t size, FurnitureMetaResource& meta, std::string& error) {
    meta.footprints.clear();
    meta.header_value = 0;
    meta.count = 0;
    error.clear();
    // ByteStream takes an int32 length, so a larger size would be mangled by the cast below.
    if (size > size_t(std::numeric_limits<int32_t>::max())) {
        error = "file too large";
        return false;
    }
    ByteStream in(bytes, int32_t(size));
    in.set_checked(true);
    try {
        in.read(meta.header_value);
        in.read(meta.count);
    } catch (const ByteStreamError& e) {
        error = "cut short before its count of pieces (" + std::string(e.what()) + " at byte " +
                std::to_string(e.offset()) + ")";
        // The first read may have succeeded: a 6-byte file fills header_value and then fails on
        // count, and a refused file must leave nothing behind.
        meta.header_value = 0;
        meta.count = 0;
        return false;
    }
    // Still a success, with error set: the resource loads with no pieces and decode logs the file
    // as damaged.
    if (meta.count < 0) {
        error = "declares " + std::to_string(meta.count) + " pieces; none load";
        return true;
    }
    // Each piece is read whole or not at all: a damaged one, and what follows it, is named and
    // left out, and the pieces before it are kept.
    std::string last;
    int32_t read = 0;
    for (; read < meta.count; ++read) {
        const int32_t at = in.read_pos;
        std::string name;
        FurnitureFootprint record;
        try {
            int64_t length = 0;
            in.read(length);
            // Checked before the resize, so a bad length cannot ask for a huge string. It also
            // keeps the int32 cast below lossless.
            if (length < 0 || length > in.remaining()) {
                error = "piece " + std::to_string(read + 1) + " of the " + std::to_string(meta.count) + " it declares" +
                        (last.empty() ? "" : ", after \"" + last + "\",") + " has a name of " + std::to_string(length) +
                        " bytes at byte " + std::to_string(at) + ", more than the file holds";
                break;
            }
            name.resize(size_t(length));
            in.read(name.data(), int32_t(length));
            in.read(record.reserved);
            in.read(record.tiles.data(), int32_t(record.tiles.size()));
        } catch (const ByteStreamError& e) {
            // The name's bytes were known to be present, so a read that fails with name filled was
            // in the fields after it. With name empty, the piece is placed by the one before it
            // instead.
            error = "piece " + std::to_string(read + 1) + " of the " + std::to_string(meta.count) + " it declares" +
                    (name.empty() ? (last.empty() ? std::string() : ", after \"" + last + "\",")
                                  : " (\"" + name + "\")") +
                    " is cut short at byte " + std::to_string(e.offset());
            break;
        }
        // emplace leaves an existing entry alone, so a repeated name is read and counted but its
        // record is dropped. Three pieces with one repeat give read = 3 and two footprints.
        meta.footprints.emplace(name, record);
        last = std::move(name);
    }
    // The break skips the increment, so read counts whole pieces only: damage in piece 4 leaves it
    // at 3.
    if (!error.empty()) {
        error += "; the " + std::to_string(read) + " pieces before it load";
    } else if (in.remaining() > 0) {
        error = std::to_string(in.remaining()) + " bytes follow the " + std::to_string(meta.count) +
                " pieces it declares" + (last.empty() ? "" : ", after \"" + last + "\"") +
                "; the declared pieces load";
    }
    return true;
}

bool FurnitureMetaResource::decode(const FileRef& file) {
    std::string error;
    const bool ok = parse_furniture_info(file->data, size_t(file->size), *this, error);
    if (!error.empty()) resource_error(name + ": furniture file " + (ok ? "damaged: " : "refused: ") + error);
    return ok;
}

std::vector<uint8_t> FurnitureMetaResource::encode() {
    // The count read from the file can exceed the map after damage or repeated names, so it is
    // taken afresh from what will be written. Pieces go out in the map's name order, not the order
    // they were loaded in.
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
    // Staying in the same folder keeps both names on one file system, which rename needs to
    // replace the old file in one step.
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        Logger::warning("Could not write " + path + ": " + std::strerror(errno), "FurnitureMetaResource");
        return false;
    }
    // Each call stands before "&& ok" so that it runs even after an earlier failure; fclose in
    // particular must run to release the file. The fsync comes before the rename so the new name
    // is not given to contents still waiting to reach the disk.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    const int saved_errno = errno;
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    // If ok is still true, the rename is what failed and errno is its own; otherwise the value
    // saved before fclose applies. The text is taken before remove, which may change errno.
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
