// One mod: a folder in the mods folder, or a name in "modlist.txt" whose folder is gone.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace brennic {

struct Mod {
    QString name;
    QString path;
    bool enabled = false;
    bool missing = false;
    QJsonObject metadata;
    std::optional<QString> preview_path;

    QString title() const;
    QString author() const;
    QString version() const;
    QString description() const;
    // Keys in the fixed order "name", "path", "enabled", "missing", "metadata", "preview_path".
    QList<QPair<QString, QVariant>> to_dict() const;
};

}  // namespace brennic
