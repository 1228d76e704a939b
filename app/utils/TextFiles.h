// Whole-file reads and writes for the mod manager's text files. Writes go to a temporary file in
// the same folder that is renamed over the target only when complete, so a failure part-way
// leaves the old file as it was.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>

namespace brennic {

// Reads a whole regular file; fails with a message when it cannot be read, is larger than
// max_bytes, or is not a regular file (a FIFO, a device or a folder is refused without blocking).
QByteArray read_file_bytes(const QString& path, qint64 max_bytes);
// Replaces the file's content whole through a temporary file and a rename.
void write_file_atomic(const QString& path, const QByteArray& bytes);
// Decodes strict UTF-8; fails with a message naming the file on an invalid sequence.
QString decode_utf8(const QByteArray& bytes, const QString& path_for_message);
// Drops a leading UTF-8 byte-order mark, if any.
QByteArray strip_bom(const QByteArray& bytes);
// Lines split at LF, CR LF or lone CR, trimmed of white space, blank lines dropped.
QStringList non_blank_lines(const QString& text, bool trim = true);
// A list file of one name per line ("modlist.txt", a text mod list): read with the size cap,
// a byte-order mark dropped, strict UTF-8, blank lines skipped, at most kMaxListEntries names.
QStringList read_name_list(const QString& path);
// The same file's non-blank lines as they stand, line ends removed but not trimmed, for a reader
// that must tell a name with surrounding blanks from one without.
QStringList read_untrimmed_name_lines(const QString& path);
// Refuses JSON text nested deeper than kMaxJsonDepth before a parser builds it, naming the file.
void check_json_nesting(const QByteArray& bytes, const QString& path);
// A sentence for a JSON syntax error at a byte offset: the file, the line and the column.
QString json_syntax_error(const QString& path, const QByteArray& bytes, qint64 offset);
// Orders names by their characters' code points; UTF-16 order differs for characters beyond
// U+FFFF, which would come before U+E000 to U+FFFF.
bool code_point_less(const QString& a, const QString& b);
// One name per line, each ended by the platform's line end.
QByteArray join_lines(const QStringList& names);
// Text with LF line ends turned into the platform's line ends (CR LF on Windows).
QByteArray with_platform_line_ends(std::string text);

// Largest list or metadata file that is read; anything bigger is refused, not loaded.
inline constexpr qint64 kMaxTextFileBytes = 16 * 1024 * 1024;
// Most names a mod list may hold: far beyond any real load order, small enough that the window
// shows such a list at once.
inline constexpr qsizetype kMaxListEntries = 10000;
// Deepest nesting of arrays and objects in any JSON file the mod manager reads; its own files
// nest three levels.
inline constexpr int kMaxJsonDepth = 64;

}  // namespace brennic
