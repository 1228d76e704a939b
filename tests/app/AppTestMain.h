// The mod manager's QTest classes share one program: each registers itself under the name of
// its file, and the program's first argument says which one runs. Every class still runs in a
// process of its own, with its own application object, as under QTEST_MAIN; what they share is
// one compile and one link.
#pragma once

#include <QApplication>
#include <QtTest>

namespace quiltest {

using AppTestRun = int (*)(int argc, char** argv);

// Adds a test class to the program under `name`; a name given twice stops the program.
struct AppTestRegistration {
    AppTestRegistration(const char* name, AppTestRun run);
};

// What QTEST_MAIN and QTEST_GUILESS_MAIN do, with the application class as a parameter.
template <class TestObject, class Application>
int run_app_test(int argc, char** argv, const char* source_file) {
    QTest::Internal::callInitMain<TestObject>();
    Application app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestObject tc;
    QTest::setMainSourcePath(source_file);
    return QTest::qExec(&tc, argc, argv);
}

}  // namespace quiltest

// QUILL_APP_TEST(<class>, <name>, <application class>): registers a test class, in place of
// QTEST_MAIN (QApplication) or QTEST_GUILESS_MAIN (QCoreApplication).
#define QUILL_APP_TEST(TestObject, name, Application)                                      \
    static const ::quiltest::AppTestRegistration quill_app_test_registration_##TestObject( \
        name, [](int argc, char** argv) {                                                   \
            return ::quiltest::run_app_test<TestObject, Application>(argc, argv, __FILE__); \
        });
