// "Importa casos…" on the case list of the real window: a team's Jet file
// and another member's case database come in through the trial and the
// confirmation; a refused file, a "Cancel·la" or a stop adds nothing.
#include "support/CaseWindowFixture.h"
#include "support/JetFixtures.h"
#include "support/KeyDialogRecorder.h"

#include "app/ImportController.h"
#include "app/ImportTrialDialog.h"
#include "casestore/CaseRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <set>

using namespace tavex;

namespace {

const QDateTime SavedAt(QDate(2026, 3, 2), QTime(10, 0));

// Fixture for the window's "Importa casos…" command. It builds a case database in a temporary data
// folder holding one case of the team's own, then replaces the source and confirmation dialogs
// with callbacks so each test can drive the import without a user.
class ImportCases : public CaseWindowFixture {
protected:
    // Order matters: the base fixture runs first, and the data folder is redirected before
    // caseDatabase() is read, so the target path is taken after dataFolder is set.
    void SetUp() override
    {
        CaseWindowFixture::SetUp();
        // The target is the data folder's case database, which the backup copies.
        state.paths.dataFolder = temp.path("dades");
        QDir().mkpath(state.paths.dataFolder);
        path = state.paths.caseDatabase();
        // The database is created with the key "k", and caseKey is set to the same value.
        createCaseDatabase(path, "k");
        openDatabase(false);
        state.files.caseKey = QStringLiteral("k");
        // One case of the team's own, or the list would not show.
        storeCase(*database, QStringLiteral("Resident Propi"));
        // Opened again after the case is written, so each test starts from the database as it
        // reads with its one stored case.
        openDatabase(false);
    }

    // Adds one "Alumne" row. addNew starts the row, writeCase fills it with the school year 2026
    // and SavedAt, and update stores it. It is used both for the team's own case and for a case in
    // another member's database.
    static void storeCase(db::Database &into, const QString &name)
    {
        CaseEntries entries;
        entries.eap = QStringLiteral("B01");
        entries.name = name;
        entries.birthYear = QStringLiteral("2016");
        auto table = into.openRecordset("Alumne");
        table->addNew();
        writeCase(*table, entries, 2026, SavedAt);
        table->update();
    }

    // "Veu la llista", then "Importa casos…" answered with `file`; the trial
    // dialog goes to `onTrial`, which says whether to import.
    void importFrom(const QString &file, std::function<bool(ImportTrialDialog &)> onTrial)
    {
        // The source question returns `file` at once, and it records the folder it was offered so
        // tests can check where the question starts.
        caseImport->dialogs().askSource = [this, file](QWidget *, const QString &folder) {
            askedIn = folder;
            return file;
        };
        // trials counts how often the trial dialog was reached. It stays 0 when a file is refused
        // or the key is cancelled.
        caseImport->dialogs().confirm = [this, onTrial](ImportTrialDialog &dialog) {
            ++trials;
            return onTrial(dialog);
        };
        // The import button is looked up only after "Veu la llista" shows the list. The ASSERT
        // stops here if the button is hidden.
        pressCommand(*window, Principal::VeuLlista);
        QPushButton *button = window->llistats().importButton();
        ASSERT_TRUE(button->isVisible());
        EXPECT_EQ(button->text(), QStringLiteral("Importa casos…"));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Presses `button` of the trial dialog as a user does.
    static bool press(ImportTrialDialog &dialog, QPushButton *button)
    {
        if (!button)
            return false;
        dialog.show();
        QTest::mouseClick(button, Qt::LeftButton);
        return dialog.result() == QDialog::Accepted;
    }

    // Reads every reference straight from the table, apart from the list's model, so the two can
    // be compared.
    std::set<qint64> storedReferences()
    {
        std::set<qint64> references;
        auto rows = database->openQuery("SELECT \"Referència\" FROM \"Alumne\"", {});
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            references.insert(rows->field(0).toLongLong());
        return references;
    }

    // Lists only plain files. A folder that was never created gives an empty list, which the tests
    // read as "nothing written there".
    QStringList filesIn(const QString &folder) const
    {
        return QDir(state.paths.dataFolder + u'/' + folder).entryList(QDir::Files);
    }

    // The folder the last source question opened in.
    QString askedIn;
    int trials = 0;
};

// Gives an empty string for a cell with no item, so a row with gaps still joins into its outcome
// line.
QString cell(const QTableWidget &table, int row, int column)
{
    return table.item(row, column) ? table.item(row, column)->text() : QString();
}

} // namespace

TEST_F(ImportCases, TheTrialShowsTheReportAndCancelAddsNothing)
{
    QString summary;
    QStringList headers, outcomes;
    QString closeCaption;
    // Everything is read while the dialog is still open, because it is gone once the callback
    // returns.
    importFrom(jetFixture("TAVEX-Kelmar.mdb"), [&](ImportTrialDialog &dialog) {
        summary = dialog.summary()->text();
        const QTableWidget &lines = *dialog.lines();
        for (int c = 0; c < lines.columnCount(); ++c)
            headers << lines.horizontalHeaderItem(c)->text();
        for (int r = 0; r < lines.rowCount(); ++r)
            outcomes << cell(lines, r, 1) + u' ' + cell(lines, r, 3);
        EXPECT_EQ(lines.editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(dialog.importButton()->text(), QStringLiteral("Importa"));
        closeCaption = dialog.closeButton()->text();
        return press(dialog, dialog.closeButton());
    });
    EXPECT_EQ(trials, 1);
    // The first import of a session offers the home folder.
    EXPECT_EQ(askedIn, QDir::homePath());
    EXPECT_TRUE(summary.contains(QStringLiteral("Casos al fitxer")));
    EXPECT_TRUE(summary.contains(QStringLiteral("Casos per importar: 300")))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Files repetides al fitxer: 1")));
    EXPECT_EQ(headers, (QStringList{"Fila", "Referència", "Inicials", "Resultat", "Valors dubtosos",
                                    "Valors canviats"}));
    // The team's own case holds number 1: the file's 1 gets a new one.
    EXPECT_EQ(outcomes.filter(QRegularExpression("^1 referència 1 → \\d+$")).size(), 1)
        << outcomes.join('\n').toStdString();
    EXPECT_EQ(closeCaption, QStringLiteral("Cancel·la"));

    // After "Cancel·la" only the team's one case is there, no message was shown, and neither a
    // report nor a backup was written.
    EXPECT_EQ(caseCount(), 1);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(filesIn("Exportació").isEmpty());
    EXPECT_TRUE(filesIn("Còpies de seguretat").isEmpty());
}

TEST_F(ImportCases, ImportAddsTheCasesListsThemAndWritesTheReport)
{
    importFrom(jetFixture("TAVEX-Kelmar.mdb"),
               [](ImportTrialDialog &dialog) { return press(dialog, dialog.importButton()); });
    // One case of the team's own plus the file's 300 gives 301.
    ASSERT_EQ(caseCount(), 301);

    // The list shows every case again, each under its number.
    const std::vector<qint64> listed = window->llistats().cases().model().references();
    // The list and the table must hold the same set of references, and the size check also rules
    // out duplicates in the list.
    EXPECT_EQ(std::set<qint64>(listed.begin(), listed.end()), storedReferences());
    EXPECT_EQ(listed.size(), 301u);
    for (qint64 kept : {7, 42, 56, 300})
        EXPECT_NE(std::find(listed.begin(), listed.end(), kept), listed.end()) << kept;
    EXPECT_TRUE(window->llistats().isVisible());

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MessageBox::Information);
    EXPECT_EQ(shown[0].title, "Importa casos");
    EXPECT_TRUE(shown[0].text.contains("Casos importats: 300")) << shown[0].text.toStdString();
    const QStringList reports = filesIn("Exportació");
    ASSERT_EQ(reports.size(), 1);
    const QString report = state.paths.exportFolder() + u'/' + reports[0];
    EXPECT_TRUE(shown[0].text.contains(report)) << shown[0].text.toStdString();
    // The 0x7777 mask keeps every permission bit, so the report must be read-write for its owner
    // and nothing for anyone else.
    EXPECT_EQ(QFileInfo(report).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // One backup of the case database is made before the cases come in.
    EXPECT_EQ(filesIn("Còpies de seguretat").size(), 1);

    // The same file again: nothing to add, only "D'acord".
    shown.clear();
    QString summary;
    importFrom(jetFixture("TAVEX-Kelmar.mdb"), [&](ImportTrialDialog &dialog) {
        summary = dialog.summary()->text();
        EXPECT_EQ(dialog.importButton(), nullptr);
        EXPECT_EQ(dialog.closeButton()->text(), QStringLiteral("D'acord"));
        return press(dialog, dialog.closeButton());
    });
    // The second question opens in the folder of the file used last, which is jetFixture("") with
    // its last character dropped.
    EXPECT_EQ(askedIn, jetFixture("").chopped(1));
    EXPECT_TRUE(summary.contains("Casos per importar: 0")) << summary.toStdString();
    // All 300 are found already stored, so the trial offers only "D'acord" and nothing is added.
    EXPECT_TRUE(summary.contains("Casos que ja hi eren: 300")) << summary.toStdString();
    EXPECT_EQ(caseCount(), 301);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ImportCases, AFileThatCannotComeInIsRefusedWithItsReason)
{
    const struct {
        const char *file;
        const char *reason;
    } files[] = {
        {"no-jet.mdb", "no-jet.mdb"},
        {"TAVEX-Kelmar-truncat.mdb", "TAVEX-Kelmar-truncat.mdb"},
        {"Alumne-sense-columna.mdb", "Alumne-sense-columna.mdb"},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.file);
        shown.clear();
        trials = 0;
        // The callback would accept, but a refused file never reaches the trial.
        importFrom(jetFixture(f.file), [](ImportTrialDialog &) { return true; });
        EXPECT_EQ(trials, 0);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].icon, MessageBox::Warning);
        EXPECT_TRUE(shown[0].text.contains(f.reason)) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains("No s'ha importat res")) << shown[0].text.toStdString();
        EXPECT_EQ(caseCount(), 1);
        // A refusal happens before the backup, so no copy is made.
        EXPECT_TRUE(filesIn("Còpies de seguretat").isEmpty());
        // The program goes on: the list is there and works.
        EXPECT_TRUE(window->llistats().isVisible());
        EXPECT_EQ(window->llistats().cases().model().rows(), 1);
    }
}

TEST_F(ImportCases, AStopDuringTheImportAddsNothing)
{
    int updates = 0;
    // Cancels the progress dialog on its 120th update, partway through the import. `updates`
    // reaching at least 120 proves the stop came during the work.
    caseImport->dialogs().progressUpdated = [&](QProgressDialog &progress) {
        if (++updates == 120)
            progress.cancel();
    };
    importFrom(jetFixture("TAVEX-Kelmar.mdb"),
               [](ImportTrialDialog &dialog) { return press(dialog, dialog.importButton()); });
    EXPECT_GE(updates, 120);
    // The stop undoes the whole import: the one case of the team's own is all that remains, and no
    // report is written.
    EXPECT_EQ(caseCount(), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "S'ha cancel·lat la importació: no s'ha afegit cap cas.");
    EXPECT_TRUE(filesIn("Exportació").isEmpty());
    EXPECT_EQ(window->llistats().cases().model().rows(), 1);
}

TEST_F(ImportCases, AnotherMembersDatabaseAsksItsKeyAsAtStart)
{
    // A database under a different key, holding one case the target lacks.
    const QString other = temp.path("altre/TAVEX-Kelmar.mdb");
    QDir().mkpath(temp.path("altre"));
    createCaseDatabase(other, "altra");
    {
        auto source = db::Database::open(other, {.key = "altra"});
        storeCase(*source, QStringLiteral("Nou Vingut"));
        // Closed before the import opens the same file.
        source->close();
    }

    {
        // "Cancel·la" on the key: nothing more is asked or said.
        KeyDialogRecorder keys({QString()});
        importFrom(other, [](ImportTrialDialog &) { return true; });
        EXPECT_EQ(keys.shown.size(), 1u);
        EXPECT_EQ(trials, 0);
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(caseCount(), 1);
    }

    // A wrong key first, then the right one. The second key dialog must show an error.
    KeyDialogRecorder keys({QStringLiteral("dolenta"), QStringLiteral("altra")});
    importFrom(other,
               [](ImportTrialDialog &dialog) { return press(dialog, dialog.importButton()); });
    ASSERT_EQ(keys.shown.size(), 2u);
    EXPECT_FALSE(keys.shown[1].error.isEmpty());
    EXPECT_TRUE(keys.shown[1].remember.isEmpty()); // another's key is not ours to keep
    // One case of the team's own plus the one new case gives 2.
    EXPECT_EQ(caseCount(), 2);
    const std::vector<qint64> listed = window->llistats().cases().model().references();
    EXPECT_EQ(listed.size(), 2u);
}

// Where the backup cannot be written nothing is added; where only the
// report cannot, the cases are in and the message says both.
TEST_F(ImportCases, AFolderThatCannotBeWrittenIsSaid)
{
    // A plain file under the folder's name keeps the folder from being created.
    const auto blockFolder = [this](const QString &name) {
        QFile blocker(state.paths.dataFolder + u'/' + name);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    };
    const auto importAll = [this] {
        importFrom(jetFixture("TAVEX-Kelmar.mdb"),
                   [](ImportTrialDialog &dialog) { return press(dialog, dialog.importButton()); });
    };

    blockFolder("Còpies de seguretat");
    importAll();
    EXPECT_EQ(caseCount(), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MessageBox::Warning);
    EXPECT_TRUE(shown[0].text.contains("còpia de seguretat")) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains("No s'ha importat res")) << shown[0].text.toStdString();
    EXPECT_EQ(window->llistats().cases().model().rows(), 1);

    // The backup blocker is removed first, so this time only the report's folder fails.
    QFile::remove(state.paths.dataFolder + QStringLiteral("/Còpies de seguretat"));
    blockFolder("Exportació");
    shown.clear();
    importAll();
    // The failed report does not undo the import: all 301 cases are stored.
    EXPECT_EQ(caseCount(), 301);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MessageBox::Warning);
    EXPECT_TRUE(shown[0].text.contains("Casos importats: 300")) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains("Els casos s'han importat igualment"))
        << shown[0].text.toStdString();
    EXPECT_EQ(window->llistats().cases().model().rows(), 301);
}
