// Whole-file reads and writes for the mod manager's text files. Writes go to a temporary file in
// the same folder that is renamed over the target only when complete, so a failure part-way
// leaves the old file as it was.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>

namespace brennic {

// Reads a whole file; fails with a message when it cannot be read or is larger than max_bytes.
QByteArray read_file_bytes(const QString& path, qint64 max_bytes);
// Replaces the file's content whole through a temporary file and a rename.
void write_file_atomic(const QString& path, const QByteArray& bytes);
// Decodes strict UTF-8; fails with a message naming the file on an invalid sequence.
QString decode_utf8(const QByteArray& bytes, const QString& path_for_message);
// Drops a leading UTF-8 byte-order mark, if any.
QByteArray strip_bom(const QByteArray& bytes);
// Lines split at LF, CR LF or lone CR, trimmed of white space, blank lines dropped.
QStringList non_blank_lines(const QString& text);
// One name per line, each ended by the platform's line end.
QByteArray join_lines(const QStringList& names);
// Text with LF line ends turned into the platform's line ends (CR LF on Windows).
QByteArray with_platform_line_ends(std::string text);

// Largest list or metadata file that is read; anything bigger is refused, not loaded.
inline constexpr qint64 kMaxTextFileBytes = 16 * 1024 * 1024;

}  // namespace brennic
