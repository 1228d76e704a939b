// The size at which a preview image is shown: never enlarged, fitted into a bound with the
// aspect ratio kept as closely as whole pixels allow.
#pragma once

#include <QSize>

namespace brennic {

QSize fit_within(const QSize& image, int max_width, int max_height);

}  // namespace brennic
