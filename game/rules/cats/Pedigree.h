// The family records of a save's cats: each cat's parents and inbreeding coefficient, the
// kinship of pairs of cats (computed once and kept), and the cats whose kinship with newcomers
// is kept ready. Cat ids only grow, so a kitten's id is larger than its parents'.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>
#include "game/rules/cats/Uses.h"

namespace brennic {
class ByteStream;
}  // namespace brennic

namespace brennic::cats {

class Pedigree {
public:
    struct Entry {
        int64_t parent_a = -1;
        int64_t parent_b = -1;
        double inbreeding = 0;
        // The cat this one is a copy of (-1: none). A copy is the same cat by descent: its
        // kinship with anyone is its source's, and with its source the source's with itself.
        int64_t source = -1;
    };

    // Files a new cat (parents -1 when unknown) and returns its inbreeding coefficient, the
    // kinship of its parents; the cat joins the ready set and its kinship with each is computed.
    double AddCat(int64_t id, int64_t parent_a, int64_t parent_b);
    // Files a copy with the source's parents and coefficient; the copy is as related to every
    // cat as the source is, and to the source as the source is to itself.
    void AddCopy(int64_t copy_id, int64_t source_id);
    // The cat leaves the ready set; its entry stays for family trees.
    void RemoveCat(int64_t id);
    // The coefficient of kinship of two cats, memoised.
    double Kinship(int64_t x, int64_t y);
    // Keeps only these cats ready and forgets the kinship of pairs outside them.
    void KeepOnly(const std::vector<int64_t>& ids);
    // Forgets the kinship of every pair of which a cat is not ready.
    void PruneToReady();

    // The entry of a cat, or null (never creates one).
    const Entry* find(int64_t id) const;
    const std::set<int64_t>& ready() const { return ready_; }
    size_t cached_pairs() const { return kinship_.size(); }

    // The pedigree's own versioned format: the parent entries and the ready set (kinship is
    // recomputed on demand). Read refuses a newer version or a count larger than the bytes left
    // with a message, leaving the pedigree as it was; on success it replaces it.
    void Write(ByteStream& stream) const;
    bool Read(ByteStream& stream, std::string* error = nullptr);

private:
    struct PairHash {
        size_t operator()(const std::pair<int64_t, int64_t>& p) const;
    };
    std::unordered_map<int64_t, Entry> parents_;
    std::unordered_map<std::pair<int64_t, int64_t>, double, PairHash> kinship_;
    std::set<int64_t> ready_;
    // The cat whose descent a cat has: its source's (followed back), or its own.
    int64_t descent_of(int64_t id) const;
};

}  // namespace brennic::cats
