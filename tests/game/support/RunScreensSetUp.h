// A run's screens shown in a test: the widgets draw from the test's art, the saves go to its user
// folder and the director shows the run in the test's view.
#pragma once

#include <string>

#include "engine/ComponentSystem/Director.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/director/DirectorView.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DemoArtShell.h"

namespace brennic::test {

template <class View>
void show_run_screens(Director& engine, art_shell::SymbolShell& shell, const TempUserFolder& saves, View& view) {
    engine.context.shell = &shell;
    install_widget_services();
    widget_hooks().instantiate_symbol = [&shell](const std::string& name) { return shell.instantiate(name); };
    director::set_saves_user_folder(engine.context, saves.folder());
    view.engine = &engine;
    director::set_director_view(engine.context, &view);
}

}  // namespace brennic::test
