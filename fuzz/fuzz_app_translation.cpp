// A translation file, as English and as the language laid over it: a broken file counts as
// missing, and every lookup answers with a text, never a crash.
#include "AppFuzzSupport.h"
#include "app/core/services/TranslationService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    appfuzz::write_input("locales/English.json", data, size);
    appfuzz::write_input("locales/Deutsch.json", data, size);
    auto repo = std::make_shared<brennic::TranslationRepository>(appfuzz::path("locales"));
    brennic::TranslationService t(repo);
    for (const QString& lang : t.get_available_languages()) {
        t.load_language(lang);
        for (const char* key : {"window.app_title", "menu.file.label", "messages.missing_mods_text", "a", "a.b.c.d", ""})
            if (t.get(QString::fromLatin1(key), QStringLiteral("x")).isEmpty()) std::abort();
    }
    return 0;
}
