// Preview fitting: the limiting side takes its bound; the other side is the lower or upper whole
// number, whichever keeps the ratio closer (lower on a tie), and at least 1.
#include "app/utils/ImageFit.h"

#include <cmath>
#include <cstdint>

namespace brennic {

namespace {

// The other side for a limiting side scaled from `from` to `to`: other * to / from, rounded to
// the closer whole number with ties going down. Done in integers so ties are exact.
int scaled_side(int64_t other, int64_t to, int64_t from) {
    const int64_t num = other * to;
    const int64_t lower = num / from;
    const int64_t rem = num - lower * from;
    const int64_t v = (2 * rem > from) ? lower + 1 : lower;
    return static_cast<int>(v < 1 ? 1 : v);
}

}  // namespace

QSize fit_within(const QSize& image, int max_width, int max_height) {
    const int64_t w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) return image;
    if (w <= max_width && h <= max_height) return image;
    // Width limits when w / max_width >= h / max_height.
    if (w * max_height >= h * max_width) return QSize(max_width, scaled_side(h, max_width, w));
    return QSize(scaled_side(w, max_height, h), max_height);
}

}  // namespace brennic
