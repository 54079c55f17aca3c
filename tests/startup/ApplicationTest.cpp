/*
 * Starts the whole application against a temporary install: a case database created with its
 * password, and a norms database built by the tavex-barems tool from the shipped CSV folder.
 * AnsweredBoxes swaps message boxes for a recorder that answers Ok, so a test can count and read
 * them without a user. The first test checks that the window finishes its layout and shows the
 * three start commands, and that after closing, both databases in the programa folder match those
 * in dades. The second removes the case database and expects start to fail with one critical box
 * and no window.
 */
#include "casestore/AlumneTable.h"
#include "shell/Aplicacio.h"
#include "shell/Principal.h"
#include "shell/widgets/CommandButton.h"
#include "shell/ui/MessageBox.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tavex;

namespace {

// Installs the program's databases as the build leaves them.
AppPaths installed(const TempDir &temp)
{
    AppPaths paths{temp.path("dades"), temp.path("programa")};
    QDir().mkpath(paths.appFolder);
    createCaseDatabase(paths.appCaseDatabase(), caseDatabasePassword());
    // The tool must exit with 0, or the install lacks its norms database.
    EXPECT_EQ(QProcess::execute(TAVEX_BIN_DIR "/tavex-barems",
                                {TAVEX_SOURCE_DIR "/data/norms", paths.appNormsDatabase()}),
              0);
    return paths;
}

struct AnsweredBoxes {
    QList<MessageBox::Shown> shown;
    AnsweredBoxes()
    {
        // Records every box and answers Ok; the lambda captures this, so the recorder must outlive
        // any box shown.
        MessageBox::setAnswerer([this](const MessageBox::Shown &box) {
            shown << box;
            return MessageBox::Ok;
        });
    }
    // Clearing the answerer on destruction keeps it from writing into a list that no longer
    // exists.
    ~AnsweredBoxes() { MessageBox::setAnswerer({}); }
};

} // namespace

TEST(Application, FirstStartShowsTheStartStateAndClosingCopiesTheDataBack)
{
    TempDir temp;
    const AppPaths paths = installed(temp);
    AnsweredBoxes boxes;
    Aplicacio aplicacio;
    ASSERT_TRUE(aplicacio.start(paths));
    // Starting does not yet put the case database in programa; it is there only after closing.
    EXPECT_FALSE(temp.exists("programa/TAVEX-Kelmar.mdb"));

    Principal &window = *aplicacio.window();
    window.showMaximized();
    // Layout happens after showing; events are pumped in 20 ms slices, at most 50 times, until
    // disposicioFeta reports it done.
    for (int i = 0; i < 50 && !window.disposicioFeta(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(window.disposicioFeta());
    EXPECT_EQ(window.windowTitle(), "TAVEX Anàlisi");
    QStringList visible;
    for (int i = 0; i < Principal::CommandCount; ++i)
        if (window.command(i)->isVisible())
            visible << window.command(i)->text();
    EXPECT_EQ(visible, (QStringList{"Introdueix un cas nou", "Cerca un cas", "Veu la llista"}));

    window.close();
    // No message box may appear during start or close.
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(temp.read("programa/TAVEX-Kelmar.mdb"), temp.read("dades/TAVEX-Kelmar.mdb"));
    EXPECT_EQ(temp.read("programa/Barems.mdb"), temp.read("dades/Barems.mdb"));
    EXPECT_FALSE(temp.read("programa/Barems.mdb").isEmpty());
}

TEST(Application, AStartThatCannotOpenItsDataSaysWhyAndBuildsNoWindow)
{
    TempDir temp;
    AppPaths paths = installed(temp);
    // Without its case database, start must fail and report the database library's open error in
    // one critical box.
    QFile::remove(paths.appCaseDatabase());
    AnsweredBoxes boxes;
    Aplicacio aplicacio;
    EXPECT_FALSE(aplicacio.start(paths));
    EXPECT_EQ(aplicacio.window(), nullptr);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].icon, MessageBox::Critical);
    EXPECT_TRUE(boxes.shown[0].text.contains("unable to open database file")) << boxes.shown[0].text.toStdString();
}
