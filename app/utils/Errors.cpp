// Turns any caught failure into the text that the user sees.
#include "app/utils/Errors.h"

namespace brennic {

QString error_text(const std::exception& e) {
    if (const auto* q = dynamic_cast<const QuilmendError*>(&e)) return q->message();
    return QString::fromUtf8(e.what());
}

}  // namespace brennic
