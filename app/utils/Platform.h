// The platform utilities: the program's own folder, and opening a path with the default handler.
#pragma once

#include <QString>

namespace brennic {

QString get_executable_dir();
// Opens a file or folder with the system's default handler; failures to start it are raised.
void open_file_or_folder(const QString& path);

}  // namespace brennic
