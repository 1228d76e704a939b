// Unpacks the game's "resources.qarc" into a folder and packs a folder into a new pack. The pack's
// table is read by the game's own reader (resource_manager/PackTable.h); the mod manager adds that
// every path must be UTF-8, since it becomes a file name.
#pragma once

#include "app/utils/Errors.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace brennic {

// Called after each entry with (entries done, total). It may throw to stop the work: the
// operation then cleans up after itself and raises, and a PackCancelled stays a PackCancelled.
using PackProgress = std::function<void(int64_t done, int64_t total)>;

// What a finished unpack or repack did. refused names each entry that was left out and why;
// an unpack with refused entries is a failure the caller reports, though the rest was written.
struct PackReport {
    int64_t total = 0;
    int64_t written = 0;
    QStringList refused;
};

// The user stopped the work; the message says what was written before it stopped.
class PackCancelled : public QuilmendError {
public:
    using QuilmendError::QuilmendError;
};

class PackService {
public:
    // Refuses names that would write outside out_dir. Each entry goes to a temporary file in its
    // folder that replaces the old file only when complete, so a failure or a kill leaves every
    // file either old or new, never cut off. A failure's message says which entries were written.
    PackReport unpack(const QString& game_dir, const QString& out_dir, const PackProgress& progress = {}) const;
    // Checks every path and size first and writes through a temporary file that replaces the
    // pack only when complete. Links that lead out of the source folder are left out and
    // reported, and a source folder that is itself a link is refused.
    PackReport repack(const QString& source_dir, const QString& pack_path, const PackProgress& progress = {}) const;

    // Removes temporary packs that an earlier run left beside pack_path when it was killed; one
    // that a running process is still writing stays. Returns how many were removed.
    static int remove_stale_temporaries(const QString& pack_path);
};

}  // namespace brennic
