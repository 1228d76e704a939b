// Mod list files: a JSON form with a version and a display name, and a plain text form.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace brennic {

class ModListIOService {
public:
    void export_modlist(const QStringList& names, const QString& path,
                        const std::optional<QString>& list_name = std::nullopt) const;
    QStringList import_modlist(const QString& path) const;
    QString get_modlist_name(const QString& path) const;
    void export_modlist_text(const QStringList& names, const QString& path) const;
    QStringList import_modlist_text(const QString& path) const;
};

// The JSON form's text: indent 2, keys "version", "mods", "name", ASCII only.
QByteArray modlist_to_json(const QStringList& names, const QString& list_name);

}  // namespace brennic
