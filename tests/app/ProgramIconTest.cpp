// The window's icon where no icon theme has the program's, as on Windows,
// which has no icon theme at all.
#include "app/ProgramIcon.h"

#include <QIcon>
#include <gtest/gtest.h>

TEST(ProgramIcon, WithoutAThemeThePicturesBuiltInAreTheIcon)
{
    const QStringList searched = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QStringLiteral("cap"));
    const QIcon icon = tavex::programIcon();
    QIcon::setThemeSearchPaths(searched);
    QIcon::setThemeName(theme);

    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 32, 48, 256})
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}
