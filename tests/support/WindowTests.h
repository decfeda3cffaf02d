#pragma once
// The window test classes share one program: each registers itself by its
// class name, and the program runs the class its first argument names, in a
// process of its own, as QTEST_MAIN would have.
#include <QApplication>
#include <QtTest>
#include <map>
#include <string>

namespace qv::test {

using WindowTestRun = int (*)(int argc, char** argv);

inline std::map<std::string, WindowTestRun>& windowTests() {
    static std::map<std::string, WindowTestRun> tests;
    return tests;
}

inline bool registerWindowTest(const char* name, WindowTestRun run) {
    windowTests().emplace(name, run);
    return true;
}

}  // namespace qv::test

// In place of QTEST_MAIN(TestObject): the same set-up, run on request.
#define QV_WINDOW_TEST(TestObject)                                                            \
    static const bool TestObject##Registered = qv::test::registerWindowTest(                  \
        #TestObject, [](int argc, char** argv) -> int {                                       \
            QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                 \
            QApplication app(argc, argv);                                                     \
            app.setAttribute(Qt::AA_Use96Dpi, true);                                          \
            TestObject tc;                                                                    \
            QTEST_SET_MAIN_SOURCE_PATH                                                        \
            return QTest::qExec(&tc, argc, argv);                                             \
        });
