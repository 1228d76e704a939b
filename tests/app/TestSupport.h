// Helpers shared by the mod manager's QTest programs: files, folders, the pack tool, screenshots.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;
namespace brennic {
class TranslationService;
}

namespace quiltest {

void write_file(const QString& path, const QByteArray& bytes);
QByteArray read_file(const QString& path);
void make_mod(const QString& mods_dir, const QString& name, const QByteArray& description_json = {});
// Runs tests/tools/pack_tool.py with the arguments; returns its standard output, fails the test
// (through the returned flag) when it exits non-zero.
bool run_pack_tool(const QStringList& args, QByteArray* out = nullptr);
// Saves a picture of the widget's window under <build>/app_screenshots/<name>.png.
QString screenshot(QWidget* w, const QString& name);
// A stand-in game in dir: "Quillmoor" records its working folder and arguments in record_path.
void make_stand_in_game(const QString& dir, const QString& exe_name, const QString& record_path);

// Writes config.json in dir for the game folder dir/game and the mods folder dir/mods, with the
// shipped translations, and installs and builds a MainController on a new root window.
// Returns the translation service it uses.
std::shared_ptr<brennic::TranslationService> start_controller(const QString& dir, const QString& theme = "dark",
                                                              const QString& language = "English");

// Drops the controller and every top-level window, and puts back the standard prompter.
void tear_down_windows();

// Caps the size of files this process writes, so that a write fails part-way even for root
// (which ignores permissions). SIGXFSZ is ignored while it is in force, so the write returns an error.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();

private:
    long long old_soft_;
};

// Makes a folder refuse every write while it lives, for root too (root ignores permission bits):
// as root, a read-only bind mount of the folder onto itself in a mount namespace private to
// this thread; otherwise the folder's write permission is taken away. ok() tells whether either
// took hold, with the reason in error().
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

private:
    QString path_;
    QString error_;
    bool mounted_ = false;
};

}  // namespace quiltest
