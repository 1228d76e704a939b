// How mod folders are written on the game's command line: natively, or in the Proton form for a
// Windows build of the game that runs under Proton.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace brennic {

class PathStrategy {
public:
    virtual ~PathStrategy() = default;
    virtual QStringList convert_mod_paths(const QStringList& paths, const QString& game_dir) const = 0;
    virtual bool should_warn_about_external_mods(const QStringList& mod_paths, const QString& game_dir) const = 0;
};

class NativePathStrategy : public PathStrategy {
public:
    QStringList convert_mod_paths(const QStringList& paths, const QString& game_dir) const override;
    bool should_warn_about_external_mods(const QStringList& mod_paths, const QString& game_dir) const override;
};

class ProtonPathStrategy : public PathStrategy {
public:
    QStringList convert_mod_paths(const QStringList& paths, const QString& game_dir) const override;
    bool should_warn_about_external_mods(const QStringList& mod_paths, const QString& game_dir) const override;
    static QString _convert_to_proton_path(const QString& path);
};

class PathStrategyFactory {
public:
    static std::unique_ptr<PathStrategy> create(const QString& game_dir);
};

// True when path lies in folder or is folder itself, compared by whole path components.
bool path_is_inside(const QString& path, const QString& folder);

}  // namespace brennic
