// Dotted-key lookup through nested objects; any non-object on the way gives the fallback.
#include "app/core/services/TranslationService.h"

namespace brennic {

// Holds the merged table of one language, English from construction on; lookups use that table
// until load_language replaces it.
TranslationService::TranslationService(std::shared_ptr<TranslationRepository> repository)
    : repository_(std::move(repository)) {
    load_language(QStringLiteral("English"));
}

void TranslationService::load_language(const QString& language) {
    language_ = language;
    table_ = repository_->load_translations(language);
}

QString TranslationService::get(const QString& key, const QString& default_text) const {
    const QString fallback = default_text.isEmpty() ? key : default_text;
    QJsonValue cur(table_);
    for (const QString& part : key.split(QChar('.'))) {
        if (!cur.isObject()) return fallback;
        // An absent part gives an undefined value, which the next round or the final string test
        // turns into the fallback. A key that stops at a section falls back too.
        cur = cur.toObject().value(part);
    }
    if (cur.isString() && !cur.toString().isEmpty()) return cur.toString();
    return fallback;
}

}  // namespace brennic
