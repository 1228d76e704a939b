// The table of the current language; get() with a dotted key never fails.
#pragma once

#include "app/core/services/TranslationRepository.h"

#include <memory>

namespace brennic {

class TranslationService {
public:
    explicit TranslationService(std::shared_ptr<TranslationRepository> repository);

    void load_language(const QString& language);
    // The text at the key; else the non-empty default; else the key itself.
    QString get(const QString& key, const QString& default_text = QString()) const;
    QStringList get_available_languages() const { return repository_->get_available_languages(); }
    const QString& current_language() const { return language_; }
    const TranslationRepository& repository() const { return *repository_; }

private:
    std::shared_ptr<TranslationRepository> repository_;
    QString language_;
    QJsonObject table_;
};

}  // namespace brennic
