// The modal dialog for the game folder, the mods folder and the language. It writes the three
// values into the caller's Config and hands that same object to the callback after it is gone.
#pragma once

#include "app/core/models/Config.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brennic {

class ThemeService;
class TranslationService;

class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    SettingsWindow(QWidget* parent, Config& config, const TranslationService& translations,
                   ThemeService& theme_service, std::function<void(Config&)> on_save);

    QLineEdit* game_entry = nullptr;
    QLineEdit* mod_entry = nullptr;
    QComboBox* lang_var = nullptr;
    QPushButton* auto_button = nullptr;
    QPushButton* save_button = nullptr;
    QPushButton* game_browse = nullptr;
    QPushButton* mod_browse = nullptr;
    QLabel* hint = nullptr;

    void save();
    void auto_detect();
    void browse_game();
    void browse_mods();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString default_mod_folder() const;

    Config& config_;
    const TranslationService& translations_;
    ThemeService& theme_service_;
    std::function<void(Config&)> on_save_;
};

}  // namespace brennic
