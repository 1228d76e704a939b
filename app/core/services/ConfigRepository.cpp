// Configuration file store. A file that cannot be read is kept as a backup before the defaults
// replace it, so a hand-edit with a stray comma does not silently lose the user's folders.
#include "app/core/services/ConfigRepository.h"

#include "app/utils/Errors.h"
#include "app/utils/Logger.h"
#include "app/utils/TextFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace brennic {

namespace {

void note_recovery(const QString& message) {
    // The rotating log lives beside the executable, which may not be writable; the error output
    // always gets the note.
    std::fprintf(stderr, "quilmend: %s\n", message.toLocal8Bit().constData());
    try {
        get_logger().warning(message);
    } catch (const std::exception&) {
    }
}

Config parse_config(const QByteArray& raw, const QString& path) {
    const QByteArray bytes = strip_bom(raw);
    decode_utf8(bytes, path);  // refuse invalid UTF-8 before the parser sees it
    check_json_nesting(bytes, path);
    nlohmann::ordered_json doc;
    try {
        doc = nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const nlohmann::json::parse_error& e) {
        throw QuilmendError(json_syntax_error(path, bytes, static_cast<qint64>(e.byte) - 1));
    }
    if (!doc.is_object()) throw QuilmendError(QStringLiteral("Not a JSON object: %1").arg(path));
    QVariantMap dict;
    for (const auto& [key, value] : doc.items()) {
        const QString k = QString::fromStdString(key);
        if (value.is_string())
            dict.insert(k, QString::fromStdString(value.get<std::string>()));
        else
            dict.insert(k, QVariant());
    }
    return Config::from_dict(dict);
}

}  // namespace

QByteArray config_to_json(const Config& config) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [k, v] : config.to_dict()) j[k.toStdString()] = v.toStdString();
    return with_platform_line_ends(j.dump(4, ' ', true));
}

std::optional<Config> ConfigRepository::load() {
    if (!QFileInfo::exists(config_path_)) {
        save(Config{});
        return std::nullopt;
    }
    try {
        Config c = parse_config(read_file_bytes(config_path_, kMaxTextFileBytes), config_path_);
        c.normalize_paths();
        return c;
    } catch (const std::exception& e) {
        const QString backup = config_path_ + QStringLiteral(".bak");
        QFile::remove(backup);
        const bool kept = QFile::copy(config_path_, backup);
        note_recovery(QStringLiteral("%1 could not be read (%2); %3, writing default settings")
                          .arg(config_path_, error_text(e),
                               kept ? QStringLiteral("kept as ") + backup : QStringLiteral("no backup could be made")));
        save(Config{});
        return std::nullopt;
    }
}

void ConfigRepository::save(const Config& config) { write_file_atomic(config_path_, config_to_json(config)); }

}  // namespace brennic
