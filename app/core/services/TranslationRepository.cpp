// Translation files. A file that cannot be read or parsed counts as missing, so a broken
// translation shows the English texts (or the keys) instead of stopping the program.
#include "app/core/services/TranslationRepository.h"

#include "app/utils/Platform.h"
#include "app/utils/TextFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>
#include <cstdio>

namespace brennic {

// Reads one JSON object per language and lays it over the English one, so a top-level key the
// translation lacks keeps its English value. Only the folder path is kept, so each load reads the
// files again. The language list is made from file names alone: a listed language may still turn
// out unreadable, and then loads as plain English.
TranslationRepository::TranslationRepository(QString locales_dir) : locales_dir_(std::move(locales_dir)) {
    if (locales_dir_.isEmpty()) locales_dir_ = QDir(get_executable_dir()).filePath(QStringLiteral("locales"));
}

QJsonObject TranslationRepository::read_file(const QString& language) const {
    const QString path = QDir(locales_dir_).filePath(language + QStringLiteral(".json"));
    if (!QFileInfo::exists(path)) return {};
    try {
        const QByteArray bytes = read_file_bytes(path, kMaxTextFileBytes);
        // The decoded text is not used, so this call can stop a bad file only by throwing into the
        // handler below.
        decode_utf8(bytes, path);
        check_json_nesting(bytes, path);
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
        // Valid JSON with an array at its root is turned away too, as the table needs named keys.
        if (err.error == QJsonParseError::NoError && doc.isObject()) return doc.object();
        std::fprintf(stderr, "quilmend: ignoring translation file %s: %s\n", qPrintable(path), qPrintable(err.errorString()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quilmend: ignoring translation file %s: %s\n", qPrintable(path), e.what());
    }
    return {};
}

QJsonObject TranslationRepository::load_translations(const QString& language) const {
    QJsonObject table = read_file(QStringLiteral("English"));
    if (language != QStringLiteral("English")) {
        const QJsonObject over = read_file(language);
        // If English has "menu" with "open" and "quit", and the translation's "menu" has only
        // "open", "quit" is gone from the result.
        for (auto it = over.begin(); it != over.end(); ++it) table.insert(it.key(), it.value());
    }
    return table;
}

QStringList TranslationRepository::get_available_languages() const {
    QStringList names;
    QDir dir(locales_dir_);
    if (dir.exists()) {
        for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort))
            if (f.endsWith(QStringLiteral(".json"))) names.push_back(f.chopped(5));
    }
    // Without any translation file English is still offered, and loads as an empty table.
    if (names.isEmpty()) return {QStringLiteral("English")};
    std::sort(names.begin(), names.end(), code_point_less);
    // English moves to the front only if its file was found; it is not added to a list of other
    // languages.
    if (names.removeOne(QStringLiteral("English"))) names.prepend(QStringLiteral("English"));
    return names;
}

}  // namespace brennic
