/*
 * These tests drive the whole application end to end. Each one installs a fresh program folder in
 * a temporary directory and starts an Aplicacio with the team key as the setting. It then works
 * the main window through its commands and panels, while a MessageBoxRecorder collects every box
 * shown. The tests cover the first window and its commands, a start that cannot open its data, and
 * a case created, listed, edited and deleted. The last test checks the permissions of everything
 * written under a loose umask, and that closing copies the databases back to the program folder.
 */
#include "app/Aplicacio.h"
#include "app/Principal.h"
#include "base/gui/MessageBox.h"
#include "base/gui/widgets/CommandButton.h"
#include "caselist/panels/Llistats.h"
#include "casestore/AlumneTable.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Escales.h"
#include "support/MessageBoxRecorder.h"
#include "support/PressCommand.h"
#include "support/TempDir.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTableView>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tavex;

namespace {

// The team's own key, given as the setting: no question, no notice.
const QString teamKey = QStringLiteral("clau de l'equip");

// Installs the program's databases as the build leaves them.
AppPaths installed(const TempDir &temp)
{
    // Only the program folder is created here; the data folder is left for the start to make.
    AppPaths paths{temp.path("dades"), temp.path("programa")};
    QDir().mkpath(paths.appFolder);
    // The case database is created under the same key later passed as the setting, so the start
    // opens it without asking.
    createCaseDatabase(paths.appCaseDatabase(), teamKey);
    // The norms database is built by the tavex-barems tool from the source data. EXPECT rather
    // than ASSERT means a failing tool still returns the paths, and the later comparisons fail
    // instead.
    EXPECT_EQ(QProcess::execute(TAVEX_BIN_DIR "/tavex-barems",
                                {TAVEX_SOURCE_DIR "/data/norms", paths.appNormsDatabase()}),
              0);
    return paths;
}

} // namespace

TEST(Application, FirstStartShowsTheStartStateAndClosingCopiesTheDataBack)
{
    TempDir temp;
    const AppPaths paths = installed(temp);
    MessageBoxRecorder boxes;
    Aplicacio aplicacio;
    ASSERT_TRUE(aplicacio.start(paths, {}, teamKey));
    // The program-folder copy of the case database does not exist yet; it is written only when the
    // window closes.
    EXPECT_FALSE(temp.exists("programa/TAVEX-Kelmar.mdb"));

    Principal &window = *aplicacio.window();
    window.showMaximized();
    // Layout completes while events run after showing. This polls up to 50 times with 20 ms each,
    // about a second, before giving up.
    for (int i = 0; i < 50 && !window.disposicioFeta(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(window.disposicioFeta());
    EXPECT_EQ(window.windowTitle(), "TAVEX Anàlisi");
    QStringList visible;
    // Visible command texts are gathered in index order, so the comparison below also checks their
    // order.
    for (int i = 0; i < Principal::CommandCount; ++i)
        if (window.command(i)->isVisible())
            visible << window.command(i)->text();
    EXPECT_EQ(visible, (QStringList{"Introdueix un cas nou", "Cerca un cas", "Veu la llista"}));

    window.close();
    EXPECT_TRUE(boxes.shown.empty());
    // Closing copies the data-folder databases back to the program folder byte for byte.
    EXPECT_EQ(temp.read("programa/TAVEX-Kelmar.mdb"), temp.read("dades/TAVEX-Kelmar.mdb"));
    EXPECT_EQ(temp.read("programa/Barems.mdb"), temp.read("dades/Barems.mdb"));
    // This keeps two empty files from passing the equality above.
    EXPECT_FALSE(temp.read("programa/Barems.mdb").isEmpty());
}

TEST(Application, AStartThatCannotOpenItsDataSaysWhyAndBuildsNoWindow)
{
    TempDir temp;
    AppPaths paths = installed(temp);
    // With the case database gone from the program folder, the start has nothing to open, and the
    // box carries the database layer's own error text.
    QFile::remove(paths.appCaseDatabase());
    MessageBoxRecorder boxes;
    Aplicacio aplicacio;
    EXPECT_FALSE(aplicacio.start(paths, {}, teamKey));
    EXPECT_EQ(aplicacio.window(), nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, MessageBox::Critical);
    EXPECT_TRUE(boxes.shown[0].text.contains("unable to open database file"))
        << boxes.shown[0].text.toStdString();
}

// A user's day, on the program as it starts: a new case typed and saved,
// found in the list, opened, changed, saved again, then deleted.
TEST(Application, ACaseGoesThroughTheWholeProgram)
{
    TempDir temp;
    const AppPaths paths = installed(temp);
    MessageBoxRecorder boxes;
    Aplicacio aplicacio;
    ASSERT_TRUE(aplicacio.start(paths, {}, teamKey));
    Principal &window = *aplicacio.window();
    // A layout pass at the design size gives fixed geometry at once, without waiting on a
    // maximized show.
    window.runLayoutPass(Principal::DesignWidth, Principal::DesignHeight);
    window.show();
    // The window is made active so the key clicks below reach its fields.
    QApplication::setActiveWindow(&window);

    pressCommand(window, Principal::IntrodueixCasNou);
    DGenerals &general = window.dGenerals();
    QTest::keyClicks(general.T1(), "Pere O'Neill");
    window.showTab(Principal::TabEscales);
    QTest::keyClicks(window.escales().Text1(0), "0123 a3");
    // From "0123 a3" the letter is dropped, leaving "0123 3".
    EXPECT_EQ(window.escales().Text1(0)->text(), "0123 3") << "typed letters are dropped";
    pressCommand(window, Principal::Desa);
    ASSERT_TRUE(boxes.shown.empty());

    pressCommand(window, Principal::VeuLlista);
    // The panel is looked up by name and cast, which holds only while "Llistats" names a Llistats
    // panel.
    auto &list = *static_cast<Llistats *>(window.panel("Llistats"));
    ASSERT_EQ(list.LV1()->model()->rowCount(), 1);
    EXPECT_EQ(list.LV1()->model()->index(0, 1).data().toString(), "Pere O'Neill");
    // openSelected opens the current row, so row 0 is made current first; the tag "EDITAR" then
    // marks an existing case being edited.
    list.LV1()->setCurrentIndex(list.LV1()->model()->index(0, 0));
    list.openSelected();
    EXPECT_EQ(general.tag(), "EDITAR");
    EXPECT_EQ(general.T1()->text(), "Pere O'Neill");
    // Read back from the database, the field comes padded: "0123 3" is 6 characters, plus 12
    // spaces to make 18.
    EXPECT_EQ(window.escales().Text1(0)->text(), QString("0123 3").leftJustified(18));

    general.T1()->setText("Pere O'Neill i Vila");
    pressCommand(window, Principal::Desa);
    ASSERT_TRUE(boxes.shown.empty());
    pressCommand(window, Principal::VeuLlista);
    EXPECT_EQ(list.LV1()->model()->index(0, 1).data().toString(), "Pere O'Neill i Vila");

    list.LV1()->setCurrentIndex(list.LV1()->model()->index(0, 0));
    list.openSelected();
    // The deletion's confirmation is answered Yes in advance; the only box recorded afterwards is
    // the empty-list notice from VeuLlista.
    MessageBox::setNextAnswer(MessageBox::Yes);
    pressCommand(window, Principal::EsborraCas);
    pressCommand(window, Principal::VeuLlista);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "No hi cap registre a la base de dades.");

    window.close();
    EXPECT_EQ(temp.read("programa/TAVEX-Kelmar.mdb"), temp.read("dades/TAVEX-Kelmar.mdb"));
}

// Everything the program writes while a case is saved, exported, printed
// and the program closed is its user's only: files 0600, folders 0700, with
// the usual umask that would leave them readable by everyone.
TEST(Application, EverythingItWritesIsItsUsersOnly)
{
    // Under umask 022 new files would default to 0644 and folders to 0755, so 0600 and 0700 can
    // only come from the program setting them.
    const mode_t oldMask = ::umask(022);
    TempDir temp;
    const AppPaths paths = installed(temp);
    // One second is taken off so that files written in the same second as the start still count as
    // written after it.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    {
        MessageBoxRecorder boxes;
        Aplicacio aplicacio;
        // The second argument is "pdf" here, where the other tests pass an empty value.
        ASSERT_TRUE(aplicacio.start(paths, QStringLiteral("pdf"), teamKey));
        Principal &window = *aplicacio.window();
        window.runLayoutPass(Principal::DesignWidth, Principal::DesignHeight);
        window.show();
        QApplication::setActiveWindow(&window);

        pressCommand(window, Principal::IntrodueixCasNou);
        QTest::keyClicks(window.dGenerals().T1(), "Pere Roca");
        window.showTab(Principal::TabEscales);
        QTest::keyClicks(window.escales().Text1(0), "0123");
        pressCommand(window, Principal::Desa);
        auto &list = *static_cast<Llistats *>(window.panel("Llistats"));
        pressCommand(window, Principal::VeuLlista);
        list.LV1()->setCurrentIndex(list.LV1()->model()->index(0, 0));
        list.openSelected();
        for (int command : {Principal::ExportaRespostes, Principal::ImprimeixRespostes,
                            Principal::ImprimeixResultats})
            pressCommand(window, command);
        window.close();
        // Any critical box would mean an export or print failed and left nothing to check.
        for (const MessageBox::Shown &box : boxes.shown)
            EXPECT_NE(box.icon, MessageBox::Critical) << box.text.toStdString();
    }
    ::umask(oldMask);

    // The data folder and all below it; in the program's folder, what the
    // program wrote there (the copies of the databases).
    QStringList checked;
    // Masking with 07777 drops the file-type bits, so only the permission bits are compared.
    const auto check = [&](const QFileInfo &entry) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(entry.filePath()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, entry.isDir() ? 0700u : 0600u)
            << entry.filePath().toStdString();
        checked << QDir(temp.path()).relativeFilePath(entry.filePath());
    };
    // The iterator yields only what lies below the folder, so the data folder itself is checked
    // here.
    check(QFileInfo(paths.dataFolder));
    QDirIterator data(paths.dataFolder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (data.hasNext()) {
        data.next();
        check(data.fileInfo());
    }
    // In the program folder only files changed since the start are checked, since the installed
    // originals were made by the test.
    for (const QFileInfo &entry : QDir(paths.appFolder).entryInfoList(QDir::Files))
        if (entry.lastModified() >= started)
            check(entry);
    // Folders are expected by substring match, so any entry inside them counts, and files by exact
    // path. The sort orders the list printed on failure.
    checked.sort();
    // Each kind of file was there to be checked.
    for (const char *expected :
         {"dades/Exportació/", "dades/Impressions/", "dades/Còpies de seguretat/",
          "dades/TAVEX-Kelmar.mdb", "programa/TAVEX-Kelmar.mdb"})
        EXPECT_TRUE(checked.filter(QString::fromUtf8(expected)).size() > 0
                    || checked.contains(QString::fromUtf8(expected)))
            << expected << "\n"
            << checked.join("\n").toStdString();
    // Three entries must lie below the print folder.
    EXPECT_EQ(checked.filter("dades/Impressions/").size(), 3) << checked.join("\n").toStdString();
}
