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

#include <clocale>
#include <cstdio>

// Headless, with the system's fonts: Qt's offscreen platform finds no font
// on Windows, its minimal one asks the system for them there.
#ifdef Q_OS_WIN
constexpr char headlessPlatform[] = "minimal:enable_fonts";
#else
constexpr char headlessPlatform[] = "offscreen";
#endif

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", headlessPlatform);
    TestApplication app(argc, argv);
    // A run under a chosen locale (TAVEX_TEST_LOCALE) proves nothing when the
    // machine lacks that locale: the C library falls back to C without a word.
    if (const QByteArray wanted = qgetenv("TAVEX_TEST_LOCALE"); !wanted.isEmpty()) {
        const char *got = std::setlocale(LC_CTYPE, nullptr);
        if (!got || wanted != got) {
            std::fprintf(stderr,
                         "The locale %s is missing on this machine (got %s); "
                         "scripts/dev.sh test generates it.\n",
                         wanted.constData(), got ? got : "none");
            return 1;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
