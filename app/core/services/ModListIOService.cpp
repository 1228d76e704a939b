// Mod list import and export. Lists come from other people: sizes are capped and every value in
// "mods" must be a text, or the whole file is refused.
#include "app/core/services/ModListIOService.h"

#include "app/utils/Errors.h"
#include "app/utils/TextFiles.h"

#include <nlohmann/json.hpp>

namespace brennic {

namespace {

// Writes lists of mod names as JSON or plain lines and reads them back, keeping no state between
// calls. Both JSON readers start at parse_json_file, which checks encoding and nesting before the
// parser runs and reports parser errors as QuilmendError. Each reader then judges the document's
// shape itself: import_modlist throws on a wrong one, get_modlist_name returns an empty text.
nlohmann::ordered_json parse_json_file(const QString& path) {
    const QByteArray bytes = read_file_bytes(path, kMaxTextFileBytes);
    // Called for its refusal only; the decoded text is dropped and the parser works on the bytes.
    decode_utf8(bytes, path);
    check_json_nesting(bytes, path);
    try {
        return nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own text ("[json.exception.parse_error.101] ...") means nothing to a player.
        throw QuilmendError(json_syntax_error(path, bytes, static_cast<qint64>(e.byte) - 1));
    } catch (const nlohmann::json::exception&) {
        // Takes what the parse_error handler leaves, such as the out-of-range number 1e999.
        throw QuilmendError(QStringLiteral("%1 is not valid JSON.").arg(path));
    }
}

}  // namespace

QByteArray modlist_to_json(const QStringList& names, const QString& list_name) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["version"] = "1.0";
    // Set even for no names: the file then holds [], whereas import_modlist refuses an object
    // without "mods".
    j["mods"] = nlohmann::ordered_json::array();
    for (const QString& n : names) j["mods"].push_back(n.toStdString());
    j["name"] = list_name.toStdString();
    return with_platform_line_ends(j.dump(2, ' ', true));
}

void ModListIOService::export_modlist(const QStringList& names, const QString& path,
                                      const std::optional<QString>& list_name) const {
    write_file_atomic(path, modlist_to_json(names, list_name.value_or(QString())));
}

QStringList ModListIOService::import_modlist(const QString& path) const {
    const auto doc = parse_json_file(path);
    // Points into doc, so doc must stay alive until the loop ends. A bare array such as ["A", "B"]
    // is accepted too.
    const nlohmann::ordered_json* mods = nullptr;
    if (doc.is_object() && doc.contains("mods"))
        mods = &doc["mods"];
    else if (doc.is_array())
        mods = &doc;
    if (!mods || !mods->is_array()) throw QuilmendError(QStringLiteral("Invalid modlist format"));
    if (mods->size() > static_cast<size_t>(kMaxListEntries))
        throw QuilmendError(QStringLiteral("%1 lists more than %2 mods, more than a mod list may hold.")
                                .arg(path, QString::number(kMaxListEntries)));
    QStringList names;
    for (const auto& v : *mods) {
        if (!v.is_string()) throw QuilmendError(QStringLiteral("Invalid modlist format"));
        names.push_back(QString::fromStdString(v.get<std::string>()));
    }
    // Order and repeated names are kept as the file has them.
    return names;
}

QString ModListIOService::get_modlist_name(const QString& path) const {
    const auto doc = parse_json_file(path);
    // contains comes before [], which on a const object requires the key to exist.
    if (!doc.is_object() || !doc.contains("name") || !doc["name"].is_string()) return QString();
    return QString::fromStdString(doc["name"].get<std::string>());
}

void ModListIOService::export_modlist_text(const QStringList& names, const QString& path) const {
    write_file_atomic(path, join_lines(names));
}

QStringList ModListIOService::import_modlist_text(const QString& path) const {
    return read_name_list(path);
}

}  // namespace brennic
