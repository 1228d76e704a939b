// The first way of chaining a fill's pieces: each piece is joined to the first earlier joined
// piece that ends where it starts (forward) or where it ends (reversed), looking at every one,
// pass after pass. Kept to show that chaining by end point gives the same contours, and to
// measure the two against each other.
#pragma once

#include <cmath>
#include <vector>

#include "brennicswf/tags/ShapeMeshInput.h"

namespace swftest {

inline void chain_piece_by_piece(std::vector<brennic::ShapeContour>& contours) {
    auto same = [](const brennic::ShapePoint& a, const brennic::ShapePoint& b) {
        return std::fabs(a.x - b.x) <= 1e-4f && std::fabs(a.y - b.y) <= 1e-4f;
    };
    for (;;) {
        const size_t before = contours.size();
        std::vector<brennic::ShapeContour> joined;
        for (brennic::ShapeContour& k : contours) {
            if (k.points.empty())
                continue;
            bool matched = false;
            for (brennic::ShapeContour& c : joined) {
                if (same(c.points.back(), k.points.front())) {
                    c.points.insert(c.points.end(), k.points.begin() + 1, k.points.end());
                    matched = true;
                } else if (same(c.points.back(), k.points.back())) {
                    c.points.insert(c.points.end(), k.points.rbegin() + 1, k.points.rend());
                    matched = true;
                }
                if (matched)
                    break;
            }
            if (!matched)
                joined.push_back(std::move(k));
        }
        contours = std::move(joined);
        if (contours.size() == before)
            return;
    }
}

} // namespace swftest
