// Finds and reads the translation files in "locales" beside the executable.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace brennic {

class TranslationRepository {
public:
    // The locales folder defaults to "locales" in the executable's folder.
    explicit TranslationRepository(QString locales_dir = QString());

    // English with the language's top-level sections laid over it, whole.
    QJsonObject load_translations(const QString& language) const;
    QStringList get_available_languages() const;
    const QString& locales_dir() const { return locales_dir_; }

private:
    QJsonObject read_file(const QString& language) const;
    QString locales_dir_;
};

}  // namespace brennic
