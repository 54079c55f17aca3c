// Test entry point. A suite of the cores runs with a bare QCoreApplication
// (TAVEX_TEST_CORE), one that measures text with a QGuiApplication
// (TAVEX_TEST_FONTS); every other suite headless with a real QApplication,
// so that widgets, fonts and painting behave as in the program.
#if defined(TAVEX_TEST_CORE)
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#elif defined(TAVEX_TEST_FONTS)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
