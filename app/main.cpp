// quilmend, the mod manager: builds the services in order, settles the configuration, asks for a
// language when none is set, and hands over to the main controller.
#include "app/core/services/ConfigService.h"
#include "app/core/services/GameLauncherService.h"
#include "app/core/services/ModListIOService.h"
#include "app/core/services/ModService.h"
#include "app/core/services/TranslationService.h"
#include "app/infrastructure/PackService.h"
#include "app/ui/ThemeService.h"
#include "app/ui/controllers/MainController.h"
#include "app/ui/windows/LanguageDialog.h"
#include "app/utils/Errors.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>

using namespace brennic;

namespace {

void report_start_failure(const std::exception& e) {
    const QString msg = error_text(e);
    std::fprintf(stderr, "quilmend: cannot start: %s\n", qPrintable(msg));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("quilmend"), QStringLiteral("quilmend cannot start:\n") + msg);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto* root = new QWidget();
    try {
        auto config_repo = std::make_shared<ConfigRepository>(QStringLiteral("config.json"));
        auto translation_repo = std::make_shared<TranslationRepository>();
        auto config_service = std::make_shared<ConfigService>(config_repo);
        auto translations = std::make_shared<TranslationService>(translation_repo);
        Config config = config_service->load_config();
        auto theme = std::make_shared<ThemeService>(root);
        config.theme = theme->normalize_theme_name(config.theme);
        config_service->save_config(config);
        theme->set_theme(config.theme);
        if (config.language.isEmpty()) {
            const auto chosen = show_language_selection_dialog(root, *translations, *theme, config.theme);
            config.language = chosen && !chosen->isEmpty() ? *chosen : QStringLiteral("English");
            config_service->save_config(config);
        }
        translations->load_language(config.language);
        // A repack that was killed left its temporary pack beside the game's; it goes now.
        if (!config.game_install_dir.isEmpty())
            PackService::remove_stale_temporaries(QDir(config.game_install_dir).filePath(QStringLiteral("resources.qarc")));
        root->setWindowTitle(translations->get(QStringLiteral("window.app_title")));
        auto mod_service = std::make_shared<ModService>(std::make_shared<ModRepository>(config.mod_folder));
        MainController::install(std::make_unique<MainController>(
            root, config_service, mod_service, std::make_shared<GameLauncherService>(), translations,
            std::make_shared<PackService>(), std::make_shared<ModListIOService>(), theme));
    } catch (const std::exception& e) {
        // An unwritable working folder or mods folder must not end the program without a word.
        report_start_failure(e);
        delete root;
        return 1;
    }
    try {
        MainController::current()->start();
    } catch (const std::exception& e) {
        // The first window could not be built, for instance from a "modlist.txt" that is not
        // UTF-8: say so instead of aborting.
        QWidget* failed_root = MainController::current() ? MainController::current()->root() : nullptr;
        if (failed_root) failed_root->hide();
        report_start_failure(e);
        MainController::uninstall();
        delete failed_root;
        return 1;
    }
    // The last controller's root window is the one still alive.
    QWidget* last_root = MainController::current() ? MainController::current()->root() : nullptr;
    MainController::uninstall();
    delete last_root;
    return 0;
}
