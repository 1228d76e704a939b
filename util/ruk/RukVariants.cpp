// Variant resolution over repeated passes; a missing base or a cycle is a fatal content error.
#include "util/ruk/RukVariants.h"

#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"

namespace brennic {
namespace {
// Entries whose bases form a circle go back into next on every pass, so this count is what ends
// their loop.
constexpr int kMaxPasses = 1000;
}

void process_ruk_variants(RukObject& pending, RukObject& done, const std::string& kind) {
    int passes = 0;
    // With A plain, B a variant of A and C a variant of B, listed as C, B, A: the first pass puts
    // C off and finishes B and A, the second finds B in done and completes C.
    while (!pending.children.empty()) {
        RukObject next;
        for (const RukObject& entry : pending.children) {
            const RukObject& variant_of = entry.child("variant_of");
            if (!variant_of.exists()) {
                done.insert(entry.name, entry);
                continue;
            }
            const std::string base_name = variant_of.get_string();
            RukObject merged = done.child(base_name);
            if (!merged.exists()) {
                // A plain base can be used straight from pending, whether or not the loop has
                // reached it yet.
                merged = pending.child(base_name);
                if (merged.child("variant_of").exists()) {
                    // The base is itself a variant not finished yet: try again next pass.
                    next.insert(entry.name, entry);
                    continue;
                }
                if (!merged.exists()) {
                    report_ruk_fatal("No " + kind + " Named " + base_name + " exists (variant_of)");
                    continue;
                }
            }
            // merged is a copy of the base and still has its name; the insert below files it under
            // the variant's.
            merged.name = entry.name;
            merged.deep_merge(entry, merge_always);
            done.insert(merged.name, merged);
        }
        pending = std::move(next);
        if (++passes > kMaxPasses) {
            std::string message = "Infinite loop while processing " + kind +
                                  " variants. Unprocessed entries: ";
            for (const RukObject& entry : pending.children) message += entry.name + ", ";
            report_ruk_fatal(message);
            return;
        }
    }
}

}  // namespace brennic
