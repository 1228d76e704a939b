// Kinship by the standard path rule, computed without recursion so that long family lines
// cannot run the stack out, and the pedigree's save format.
#include "game/rules/cats/Pedigree.h"

#include <algorithm>

#include "util/files/ByteStream.h"
#include "util/core/Fnv1a.h"

namespace brennic::cats {
namespace {
// 2 adds each entry's source (the cat it is a copy of); 1 had none.
constexpr int32_t kPedigreeVersion = 2;
}

size_t Pedigree::PairHash::operator()(const std::pair<int64_t, int64_t>& p) const {
    return static_cast<size_t>(fnv1a64(&p.first, sizeof p.first) ^ fnv1a64(&p.second, sizeof p.second));
}

const Pedigree::Entry* Pedigree::find(int64_t id) const {
    auto it = parents_.find(id);
    return it == parents_.end() ? nullptr : &it->second;
}

int64_t Pedigree::descent_of(int64_t id) const {
    // Sources are older than their copies, so the walk back always ends, a damaged file's too.
    for (const Entry* e = find(id); e && e->source >= 0 && e->source < id; e = find(id)) id = e->source;
    return id;
}

double Pedigree::Kinship(int64_t x, int64_t y) {
    using Pair = std::pair<int64_t, int64_t>;
    x = descent_of(x);
    y = descent_of(y);
    const Pair wanted{std::min(x, y), std::max(x, y)};
    std::vector<Pair> stack{wanted};
    while (!stack.empty()) {
        const Pair top = stack.back();
        if (kinship_.count(top)) {
            stack.pop_back();
            continue;
        }
        const auto [a, b] = top;
        if (a == -1 || b == -1) {
            // Not kept: an unknown parent is unrelated to everyone, and the pair would only
            // crowd the memo.
            if (top == wanted) return 0;
            kinship_[top] = 0;
            stack.pop_back();
            continue;
        }
        const Entry* ea = find(a);
        if (a == b) {
            kinship_[top] = ea ? (1 + ea->inbreeding) * 0.5 : 0.5;
            stack.pop_back();
            continue;
        }
        const Entry* eb = find(b);
        if (!ea || !eb) {
            kinship_[top] = 0;
            stack.pop_back();
            continue;
        }
        // b is the younger: its parents' kinship with a decides. A parent that is not older than
        // its kitten (a damaged file) counts as unknown, so the walk always ends.
        const int64_t pa = eb->parent_a < b ? descent_of(eb->parent_a) : -1;
        const int64_t pb = eb->parent_b < b ? descent_of(eb->parent_b) : -1;
        const Pair left{std::min(a, pa), std::max(a, pa)};
        const Pair right{std::min(a, pb), std::max(a, pb)};
        auto l = kinship_.find(left);
        auto r = kinship_.find(right);
        if (l != kinship_.end() && r != kinship_.end()) {
            kinship_[top] = (l->second + r->second) * 0.5;
            stack.pop_back();
            continue;
        }
        if (l == kinship_.end()) stack.push_back(left);
        if (r == kinship_.end()) stack.push_back(right);
    }
    return kinship_.at(wanted);
}

double Pedigree::AddCat(int64_t id, int64_t parent_a, int64_t parent_b) {
    const double coefficient = Kinship(parent_a, parent_b);
    parents_[id] = Entry{parent_a, parent_b, coefficient};
    ready_.insert(id);
    // A cat without parents is the newest of all, so no cat descends from it and its kinship
    // with every other cat is 0: asking later gives that at once, and caching it ahead would
    // fill the memo with a pair per cat for every stray.
    if (parent_a == -1 && parent_b == -1) return coefficient;
    for (int64_t r : ready_) Kinship(r, id);
    return coefficient;
}

void Pedigree::AddCopy(int64_t copy_id, int64_t source_id) {
    const Entry* source = find(source_id);
    Entry copy = source ? *source : Entry{};
    copy.source = source_id;
    parents_[copy_id] = copy;
    ready_.insert(copy_id);
    std::vector<std::pair<std::pair<int64_t, int64_t>, double>> added;
    for (const auto& [pair, value] : kinship_) {
        if (pair.first != source_id && pair.second != source_id) continue;
        const int64_t other = pair.first == source_id ? pair.second : pair.first;
        if (other == source_id) continue;
        added.push_back({{std::min(copy_id, other), std::max(copy_id, other)}, value});
    }
    for (const auto& [pair, value] : added) kinship_[pair] = value;
    kinship_[{std::min(source_id, copy_id), std::max(source_id, copy_id)}] = (1 + copy.inbreeding) * 0.5;
    for (int64_t r : ready_) Kinship(r, copy_id);
}

void Pedigree::RemoveCat(int64_t id) { ready_.erase(id); }

void Pedigree::KeepOnly(const std::vector<int64_t>& ids) {
    ready_ = std::set<int64_t>(ids.begin(), ids.end());
    PruneToReady();
}

void Pedigree::PruneToReady() {
    std::erase_if(kinship_, [this](const auto& kv) {
        return !ready_.count(kv.first.first) || !ready_.count(kv.first.second);
    });
}

void Pedigree::Write(ByteStream& s) const {
    s.write(kPedigreeVersion);
    // Entries in id order, so the same pedigree always writes the same bytes. Sorting ids with
    // pointers instead of whole entries halves what the sort moves, and the room is made once:
    // a house's pedigree holds every cat it ever had.
    std::vector<std::pair<int64_t, const Entry*>> entries;
    entries.reserve(parents_.size());
    for (const auto& [id, e] : parents_) entries.emplace_back(id, &e);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    s.reserve(s.size() + 16 + static_cast<int64_t>(entries.size()) * 40 + static_cast<int64_t>(ready_.size()) * 8);
    s.write(static_cast<int64_t>(entries.size()));
    for (const auto& [id, e] : entries) {
        s.write(id);
        s.write(e->parent_a);
        s.write(e->parent_b);
        s.write(e->inbreeding);
        s.write(e->source);
    }
    s.write(static_cast<int64_t>(ready_.size()));
    for (int64_t id : ready_) s.write(id);
}

bool Pedigree::Read(ByteStream& s, std::string* error) {
    const bool was_checked = s.checked;
    s.set_checked(true);
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        s.set_checked(was_checked);
        return false;
    };
    try {
        int32_t version = 0;
        s.read(version);
        if (version > kPedigreeVersion || version < 1)
            return fail("pedigree version " + std::to_string(version) + " is not one this game reads (up to " +
                        std::to_string(kPedigreeVersion) + ")");
        int64_t count = 0;
        s.read(count);
        const int64_t entry_size = version >= 2 ? 40 : 32;
        if (count < 0 || count > s.remaining() / entry_size) return fail("pedigree entry count exceeds the file");
        std::unordered_map<int64_t, Entry> parents;
        parents.reserve(static_cast<size_t>(count));
        for (int64_t i = 0; i < count; ++i) {
            int64_t id = 0;
            Entry e;
            s.read(id);
            s.read(e.parent_a);
            s.read(e.parent_b);
            s.read(e.inbreeding);
            if (version >= 2) s.read(e.source);
            parents[id] = e;
        }
        s.read(count);
        if (count < 0 || count > s.remaining() / 8) return fail("pedigree ready count exceeds the file");
        std::set<int64_t> ready;
        for (int64_t i = 0; i < count; ++i) {
            int64_t id = 0;
            s.read(id);
            ready.insert(id);
        }
        parents_ = std::move(parents);
        ready_ = std::move(ready);
        kinship_.clear();
    } catch (const ByteStreamError&) {
        return fail("the pedigree ends early");
    }
    s.set_checked(was_checked);
    return true;
}

}  // namespace brennic::cats
