// The mods folder: "modlist.txt", the mod folders, each mod's "description.json" and preview.
// Keeps no cache; every call reads the file system afresh.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace brennic {

// A "modlist.txt" line may only name a folder directly inside the mods folder: not empty, not
// "." or "..", no separator of either kind and no zero character. Anything else would hand the
// game a data folder anywhere on the machine.
bool is_plain_folder_name(const QString& name);

// The enabled names of "modlist.txt", and the lines that were skipped for not being plain
// folder names.
struct EnabledNames {
    QStringList names;
    QStringList skipped;
};

class ModRepository {
public:
    // Creates the mods folder and an empty "modlist.txt" when they are absent.
    explicit ModRepository(QString mod_folder);

    // Only plain folder names; every skipped line gets a warning in the log.
    QStringList load_enabled_mod_names() const { return read_enabled_mod_names().names; }
    EnabledNames read_enabled_mod_names() const;
    void save_enabled_mod_names(const QStringList& names) const;
    QStringList get_mod_folders() const;
    std::pair<QJsonObject, std::optional<QString>> load_mod_metadata(const QString& name) const;
    bool mod_exists(const QString& name) const;
    QString get_mod_path(const QString& name) const;
    double get_modlist_mtime() const;

    const QString& mod_folder() const { return mod_folder_; }
    const QString& modlist_path() const { return modlist_path_; }

private:
    void _ensure_folder_structure() const;

    QString mod_folder_;
    QString modlist_path_;
};

// Largest "description.json" that is read; a bigger one gives empty metadata.
inline constexpr qint64 kMaxDescriptionBytes = 1024 * 1024;

}  // namespace brennic
