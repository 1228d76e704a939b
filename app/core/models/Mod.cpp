// Derived texts of a mod come from its description metadata, with fixed fallbacks.
#include "app/core/models/Mod.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace brennic {

namespace {

// Non-text values are shown as their compact JSON text, so a numeric version still reads "2".
QString value_text(const QJsonObject& meta, const char* key, const QString& fallback) {
    const auto it = meta.constFind(QLatin1String(key));
    // The fallback serves an absent key only: a title that is null or "" stays empty and does not
    // become the mod's name.
    if (it == meta.constEnd()) return fallback;
    const QJsonValue v = *it;
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Null: return QString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)) && d > -1e15 && d < 1e15)
            return QString::number(static_cast<qint64>(d));
        // Six significant digits at most, the default of QString::number: 1.5 gives "1.5" and
        // 1.2345678 gives "1.23457".
        return QString::number(d);
    }
    case QJsonValue::Array:
        // QJsonDocument takes only an array or an object as its root, which is why the plain types
        // are written out by hand above. The array ["a", 1] gives ["a",1].
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default: return QString();
    }
}

}  // namespace

// Read from metadata at each call, so a change to metadata or name shows at once.
QString Mod::title() const { return value_text(metadata, "title", name); }
QString Mod::author() const { return value_text(metadata, "author", QStringLiteral("Unknown")); }
QString Mod::version() const { return value_text(metadata, "version", QStringLiteral("Unknown")); }
QString Mod::description() const { return value_text(metadata, "description", QString()); }

QList<QPair<QString, QVariant>> Mod::to_dict() const {
    // Without a preview the value is an invalid QVariant, which stays distinct from an empty path.
    return {{QStringLiteral("name"), name},
            {QStringLiteral("path"), path},
            {QStringLiteral("enabled"), enabled},
            {QStringLiteral("missing"), missing},
            {QStringLiteral("metadata"), metadata.toVariantMap()},
            {QStringLiteral("preview_path"), preview_path ? QVariant(*preview_path) : QVariant()}};
}

}  // namespace brennic
