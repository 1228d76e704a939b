// Mods folder access. Names are compared exactly; sorting is by code points, not locale.
#include "app/core/services/ModRepository.h"

#include "app/utils/Errors.h"
#include "app/utils/Logger.h"
#include "app/utils/TextFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>

namespace brennic {

ModRepository::ModRepository(QString mod_folder)
    : mod_folder_(std::move(mod_folder)), modlist_path_(QDir(mod_folder_).filePath(QStringLiteral("modlist.txt"))) {
    _ensure_folder_structure();
}

void ModRepository::_ensure_folder_structure() const {
    if (!QDir().mkpath(mod_folder_))
        throw QuilmendError(QStringLiteral("Cannot create the mods folder: %1").arg(mod_folder_));
    if (!QFileInfo::exists(modlist_path_)) write_file_atomic(modlist_path_, QByteArray());
}

bool is_plain_folder_name(const QString& name) {
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) return false;
    return !name.contains(QChar('/')) && !name.contains(QChar('\\')) && !name.contains(QChar(0));
}

EnabledNames ModRepository::read_enabled_mod_names() const {
    EnabledNames out;
    if (!QFileInfo::exists(modlist_path_)) return out;
    // A byte-order mark that an editor added must not become part of the first name.
    for (const QString& line : read_untrimmed_name_lines(modlist_path_)) {
        // Blanks around a name go, as a hand-edited file needs; but a folder whose own name
        // begins or ends with a blank is written here unchanged when enabled, and must be found
        // again rather than turn into a missing mod beside its own folder.
        const QString trimmed = line.trimmed();
        QString name = trimmed != line && !mod_exists(trimmed) && is_plain_folder_name(line) && mod_exists(line)
                           ? line
                           : trimmed;
        if (is_plain_folder_name(name)) {
            out.names.push_back(std::move(name));
            continue;
        }
        try {
            get_logger().warning(QStringLiteral("Skipped \"%1\" in %2: not a folder name inside the mods folder")
                                     .arg(name, modlist_path_));
        } catch (const std::exception&) {
            // The log folder may be unwritable; the window still tells the user.
        }
        out.skipped.push_back(std::move(name));
    }
    return out;
}

void ModRepository::save_enabled_mod_names(const QStringList& names) const {
    write_file_atomic(modlist_path_, join_lines(names));
}

QStringList ModRepository::get_mod_folders() const {
    QFileInfo fi(mod_folder_);
    if (!fi.isDir()) return {};
    QDir dir(mod_folder_);
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    // A name with a line break in it cannot stand on one line of "modlist.txt": once enabled and
    // saved it would come back as two other names, perhaps of other mods. It is not offered.
    names.removeIf([](const QString& n) { return n.contains(QChar('\n')) || n.contains(QChar('\r')); });
    std::sort(names.begin(), names.end(), code_point_less);
    return names;
}

std::pair<QJsonObject, std::optional<QString>> ModRepository::load_mod_metadata(const QString& name) const {
    const QString folder = get_mod_path(name);
    if (!QFileInfo(folder).isDir()) return {QJsonObject(), std::nullopt};

    QJsonObject meta;
    const QString desc = QDir(folder).filePath(QStringLiteral("description.json"));
    if (QFileInfo(desc).isFile()) {
        try {
            const QByteArray bytes = read_file_bytes(desc, kMaxDescriptionBytes);
            decode_utf8(bytes, desc);
            check_json_nesting(bytes, desc);
            QJsonParseError err;
            const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
            if (err.error == QJsonParseError::NoError && doc.isObject()) meta = doc.object();
        } catch (const std::exception&) {
            // Unreadable, too large or not UTF-8: the mod is listed without metadata.
        }
    }

    std::optional<QString> preview;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString entry = it.fileName();
        const QString lower = entry.toLower();
        const int dot = lower.lastIndexOf(QChar('.'));
        const QString ext = dot < 0 ? lower : lower.mid(dot + 1);
        if (lower.startsWith(QStringLiteral("preview")) &&
            (ext == QStringLiteral("png") || ext == QStringLiteral("jpg") || ext == QStringLiteral("jpeg") ||
             ext == QStringLiteral("webp"))) {
            preview = QDir(folder).filePath(entry);
            break;
        }
    }
    return {meta, preview};
}

bool ModRepository::mod_exists(const QString& name) const { return QFileInfo(get_mod_path(name)).isDir(); }

QString ModRepository::get_mod_path(const QString& name) const { return QDir(mod_folder_).filePath(name); }

double ModRepository::get_modlist_mtime() const {
    QFileInfo fi(modlist_path_);
    if (!fi.exists()) return 0.0;
    return static_cast<double>(fi.lastModified().toMSecsSinceEpoch()) / 1000.0;
}

}  // namespace brennic
