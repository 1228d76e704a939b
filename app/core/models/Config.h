// The four settings kept between runs, and their dictionary form as "config.json" holds it.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

namespace brennic {

// Lexical path clean-up: no file system access, relative paths stay relative.
QString normalize_path_text(const QString& path);

struct Config {
    QString game_install_dir;
    QString mod_folder;
    QString language = QStringLiteral("English");
    QString theme = QStringLiteral("dark");

    bool is_valid() const;
    void normalize_paths();
    // Keys in the fixed order that the file keeps.
    QList<QPair<QString, QString>> to_dict() const;
    // A null or non-text value reads as an empty text; an absent key gives the default.
    static Config from_dict(const QVariantMap& dict);
};

}  // namespace brennic
