// Settings record: validity, path normalisation and the dictionary form.
#include "app/core/models/Config.h"

#include <QDir>
#include <QFileInfo>

namespace brennic {

// Cleans path texts, tests whether a settings record is usable, and turns the record into ordered
// key and text pairs or reads it from a variant map. to_dict and from_dict spell the same four
// keys separately, so a renamed key must change in both.
QString normalize_path_text(const QString& path) {
    if (path.isEmpty()) return path;
    QString p = QDir::cleanPath(path);
    // The parent of the root is the root: "/a/../../b" is "/b", where the clean-up keeps "/../b".
    while (p == QStringLiteral("/..") || p.startsWith(QStringLiteral("/../")))
        p = p.size() == 3 ? QStringLiteral("/") : p.mid(3);
#ifdef _WIN32
    // Comes after the loop, which matches forward slashes only.
    p = QDir::toNativeSeparators(p);
#endif
    return p;
}

bool Config::is_valid() const {
    // Only the game folder must exist on disk; any non-empty mod folder passes.
    return !game_install_dir.isEmpty() && !mod_folder.isEmpty() && QFileInfo(game_install_dir).isDir();
}

void Config::normalize_paths() {
    game_install_dir = normalize_path_text(game_install_dir);
    mod_folder = normalize_path_text(mod_folder);
}

QList<QPair<QString, QString>> Config::to_dict() const {
    return {{QStringLiteral("game_install_dir"), game_install_dir},
            {QStringLiteral("mod_folder"), mod_folder},
            {QStringLiteral("language"), language},
            {QStringLiteral("theme"), theme}};
}

Config Config::from_dict(const QVariantMap& dict) {
    Config c;
    auto take = [&](const char* key, QString& field) {
        const auto it = dict.find(QString::fromLatin1(key));
        if (it == dict.end()) return;
        // toString would turn the number 5 into "5", so the stored type is tested first.
        field = it->typeId() == QMetaType::QString ? it->toString() : QString();
    };
    take("game_install_dir", c.game_install_dir);
    take("mod_folder", c.mod_folder);
    take("language", c.language);
    take("theme", c.theme);
    return c;
}

}  // namespace brennic
