// A team moves in: its cases come from its Access file (converted with its
// data folder, or imported into the team's server) with values the
// panels cannot show as one of their choices (a team outside the list, a
// code past its list's end, a 2.5 among the answers). Opening such a case
// and saving it changes only what the user changed, on the file and on the
// team's server.
#include "app/MainWindowFactory.h"
#include "base/database/Cursor.h"
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "base/datafolder/Session.h"
#include "caseimport/CaseImport.h"
#include "caseimport/JetCaseSource.h"
#include "caselist/panels/Llistats.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseColumns.h"
#include "casestore/ImportMarks.h"
#include "casestore/StoredValueText.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Descriptius.h"
#include "forms/panels/Escales.h"
#include "startup/JetDataFolder.h"
#include "support/BothBackEnds.h"
#include "support/JetFixtures.h"
#include "support/MessageBoxRecorder.h"
#include "support/PressCommand.h"
#include "support/TeamDatabase.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace tavex;

namespace {

using Rows = std::map<qint64, std::vector<QVariant>>;

// The team's file without the rows the server cannot hold as they are (a
// fraction where it keeps whole numbers): the server's import refuses
// such a file whole, and says which rows to mend.
class WholeNumbersOnly : public caseimport::CaseSource {
public:
    explicit WholeNumbersOnly(std::unique_ptr<caseimport::CaseSource> source)
        : m_source(std::move(source))
    {
    }
    QString file() const override { return m_source->file(); }
    QStringList columnNames() const override { return m_source->columnNames(); }
    void rewind() override { m_source->rewind(); }
    bool next(std::vector<QVariant> &row) override
    {
        while (m_source->next(row)) {
            const bool whole = std::all_of(row.begin(), row.end(), [](const QVariant &value) {
                return value.typeId() != QMetaType::Double
                       || value.toDouble() == std::floor(value.toDouble());
            });
            if (whole)
                return true;
        }
        return false;
    }

private:
    std::unique_ptr<caseimport::CaseSource> m_source;
};

class KeptValues : public BothBackEnds {
protected:
    void SetUp() override
    {
        BothBackEnds::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() == BackEnd::Server) {
            setUpTeam(*db, {"anna"});
            // A member imports and saves, as in a team's first week.
            admin = std::move(db);
            db = db::Database::connect(asTeamUser(server, "anna"));
            auto source = std::make_unique<WholeNumbersOnly>(
                caseimport::openJetSource(jetFixture(QStringLiteral("TAVEX-Kelmar.mdb"))));
            caseimport::importCases(*source, *db, std::nullopt, clock);
        } else {
            // The team's data folder as it comes, converted as the start
            // converts it on "Sí".
            AppPaths paths{temp.path("dades"), temp.path("programa")};
            QDir().mkpath(paths.dataFolder);
            QDir().mkpath(paths.appFolder);
            QFile::copy(jetFixture(QStringLiteral("TAVEX-Kelmar.mdb")), paths.caseDatabase());
            QFile::copy(jetFixture(QStringLiteral("Barems.mdb")), paths.normsDatabase());
            const JetConversion converted =
                convertJetDataFiles(paths, findJetDataFiles(paths), Key, clock);
            ASSERT_TRUE(converted.fault.isEmpty()) << converted.fault.toStdString();
            db = db::Database::open(paths.caseDatabase(), {.key = Key});
        }
        imported = rows();
        ASSERT_GT(imported.size(), 250u);

        state.BDCasos = db.get();
        state.LlistaCasos = db->openRecordset("Alumne");
        wired = buildMainWindow(
            state, [this] { return clock; }, QStringLiteral("pdf"));
        wired.window->runLayoutPass(Principal::DesignWidth, Principal::DesignHeight);
        wired.window->show();
    }
    void TearDown() override
    {
        wired.caseImport.reset();
        wired.listExport.reset();
        wired.cases.reset();
        wired.window.reset();
        state.LlistaCasos.reset();
    }

    // Every row of Alumne by its number, every column.
    Rows rows()
    {
        Rows all;
        auto cursor = db->openCursor(QStringLiteral("SELECT * FROM \"Alumne\""));
        const int columns = int(db->columnNames(QStringLiteral("Alumne")).size());
        while (cursor->next()) {
            std::vector<QVariant> row;
            for (int c = 0; c < columns; ++c)
                row.push_back(cursor->value(c));
            all[row[0].toLongLong()] = row;
        }
        return all;
    }

    void open(qint64 reference)
    {
        emit wired.window->llistats().caseChosen(reference);
        ASSERT_TRUE(editing()) << reference;
    }
    bool editing() { return wired.window->command(Principal::Desa)->isVisible(); }
    void save() { pressCommand(*wired.window, Principal::Desa); }
    DGenerals &general() { return wired.window->dGenerals(); }
    Descriptius &descriptive() { return wired.window->descriptius(); }
    Escales &answers() { return wired.window->escales(); }

    // The columns of `reference` that differ from the import, by name; the
    // server's own stamps of each save (Versio, DesatPer) left out.
    QStringList changedSinceImport(qint64 reference)
    {
        const std::vector<QVariant> now = rows().at(reference);
        const std::vector<QVariant> &before = imported.at(reference);
        const QStringList names = db->columnNames(QStringLiteral("Alumne"));
        QStringList changed;
        for (std::size_t c = 0; c < now.size(); ++c)
            if ((now[c] != before[c] || now[c].isNull() != before[c].isNull())
                && int(c) != alumne::Versio && int(c) != alumne::DesatPer)
                changed << names[int(c)];
        return changed;
    }

    static inline const QString Key = QStringLiteral("clau de l'equip");
    std::unique_ptr<db::Database> admin; // the server's owner
    QDateTime clock{QDate(2026, 12, 14), QTime(10, 0)};
    Rows imported;
    Session state;
    WiredWindow wired;
};

TEST_P(KeptValues, EveryImportedCaseOpenedAndSavedUnchangedKeepsEveryColumn)
{
    MessageBoxRecorder boxes(MessageBox::Yes);
    const ImportMarks marks = readImportMarks(*db);
    ASSERT_EQ(marks.size(), qsizetype(imported.size()));
    for (const auto &[reference, row] : imported) {
        open(reference);
        EXPECT_FALSE(wired.cases->hasUnsavedEntries())
            << reference << ": \"Cancel·la\" would ask about changes nobody made";
        save();
        ASSERT_FALSE(editing()) << reference << ": \"Desa\" went back to the start";
    }
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
    EXPECT_EQ(readImportMarks(*db).size(), marks.size()) << "each still says it was imported";
    for (const auto &[reference, row] : imported)
        EXPECT_TRUE(changedSinceImport(reference).isEmpty())
            << reference << ": " << changedSinceImport(reference).join(", ").toStdString();
    if (GetParam() == BackEnd::Server) {
        EXPECT_EQ(
            admin->scalar("SELECT count(*) FROM \"Canvis\" WHERE \"Canvi\" = 'UPDATE'").toInt(), 0);
    }
}

TEST_P(KeptValues, ANewNameIsAllASaveWritesOverValuesThePanelsCannotShow)
{
    // "No": each case keeps the age it was assessed at.
    MessageBoxRecorder boxes(MessageBox::No);
    const QStringList written{"Inicials", "DataDesat"};
    // The cases with a value no list, box or line can show, and one of each
    // Edat that is no age (27 to 33), which a save works out anew.
    for (qint64 reference : {22, 23, 24, 25, 26, 34, 36, 37, 38, 39, 40, 41, 43, 44, 45,
                             46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 61, 27, 32}) {
        if (!imported.count(reference))
            continue; // not on the server (see WholeNumbersOnly)
        SCOPED_TRACE(reference);
        open(reference);
        general().T1()->setText(QStringLiteral("Nom nou %1").arg(reference));
        save();
        ASSERT_FALSE(editing());
        QStringList changed = changedSinceImport(reference);
        const bool ageKnown = reference != 27 && reference != 32;
        if (!ageKnown)
            changed.removeAll(QStringLiteral("Edat"));
        EXPECT_EQ(changed, written) << changed.join(", ").toStdString();
    }
}

TEST_P(KeptValues, AValueThePanelsCannotShowIsShownAsStored)
{
    const auto current = [](QComboBox *list) { return list->currentText().toStdString(); };
    struct Shown {
        qint64 reference;
        std::function<std::string()> read;
        std::string expected;
    };
    const std::vector<Shown> cases = {
        {24, [&] { return current(general().Combo1(DGenerals::TeamList)); }, "«» (valor desat)"},
        {22, [&] { return current(general().Combo1(DGenerals::TeamList)); }, "X99 (valor desat)"},
        {25, [&] { return current(general().Combo1(DGenerals::TeamList)); }, "— (valor desat)"},
        {26, [&] { return current(general().Combo1(DGenerals::BirthYearList)); },
         "— (valor desat)"},
        {36, [&] { return current(general().Combo1(DGenerals::SchoolingList)); },
         "5 (valor desat)"},
        {48, [&] { return current(descriptive().Combo2(0)); }, "3 (valor desat)"},
        {41, [this] { return general().Text2(0)->text().toStdString(); }, ""},
        {44, [this] { return general().Text2(2)->text().toStdString(); }, "-30"},
        {45, [this] { return general().Text3(0)->text().toStdString(); }, "45.5"},
        {46, [this] { return general().Label1(33)->text().toStdString(); },
         "Psicopedagog (desat: 5)"},
        {53, [this] { return answers().Text1(2)->text().right(1).toStdString(); }, "*"},
    };
    for (const Shown &c : cases) {
        if (!imported.count(c.reference))
            continue;
        SCOPED_TRACE(c.reference);
        open(c.reference);
        EXPECT_EQ(c.read(), c.expected);
        pressCommand(*wired.window, Principal::Cancella);
        ASSERT_FALSE(editing());
    }
    // What a screen reader is told of them: the list, the boxes, the line.
    open(22);
    EXPECT_EQ(general().Combo1(DGenerals::TeamList)->accessibleDescription(), storedChoiceHint());
    pressCommand(*wired.window, Principal::Cancella);
    open(46);
    EXPECT_TRUE(general().Check1(0)->accessibleDescription().contains("Valor desat: 5"));
    pressCommand(*wired.window, Principal::Cancella);
    open(54);
    EXPECT_TRUE(answers().Text1(3)->accessibleDescription().contains("ítem 19, 99"))
        << answers().Text1(3)->accessibleDescription().toStdString();
    pressCommand(*wired.window, Principal::Cancella);

    // Cleared, the panels show no stored value any more.
    EXPECT_EQ(general().Combo1(DGenerals::TeamList)->findText("X99 (valor desat)"), -1);
    EXPECT_EQ(general().Label1(33)->text(), "Psicopedagog");
}

TEST_P(KeptValues, AnEntryTheUserPicksIsWrittenAndTheOthersKeptAsStored)
{
    MessageBoxRecorder boxes(MessageBox::No);
    // Case 48: Gènere 3, past the list. The user picks a team over its
    // own, and a gender; then goes back to the stored gender.
    open(22);
    general().Combo1(DGenerals::TeamList)->setCurrentIndex(0);
    save();
    ASSERT_FALSE(editing());
    EXPECT_EQ(rows().at(22)[alumne::EAP].toString(),
              general().Combo1(DGenerals::TeamList)->itemText(0));
    EXPECT_EQ(changedSinceImport(22), (QStringList{"EAP", "DataDesat"}));

    open(48);
    QComboBox *gender = descriptive().Combo2(0);
    const int stored = gender->currentIndex();
    gender->setCurrentIndex(1);
    gender->setCurrentIndex(stored);
    EXPECT_FALSE(wired.cases->hasUnsavedEntries()) << "picked back: no change";
    gender->setCurrentIndex(1);
    general().Text2(0)->setText("60");
    save();
    ASSERT_FALSE(editing());
    EXPECT_EQ(rows().at(48)[alumne::FirstDescriptive].toInt(), 1);
    EXPECT_EQ(rows().at(48)[alumne::FirstInternalResource].toInt(), 60);
}

TEST_P(KeptValues, TheMarkOfAStoredAnswerCannotMoveToAnotherItem)
{
    MessageBoxRecorder boxes(MessageBox::No);
    open(51); // HM item 1 holds 4
    QLineEdit *line = answers().Text1(0);
    const QString shown = line->text();
    ASSERT_EQ(shown.left(1), "*");
    // Typed over: item 1 gets the answer typed.
    line->setText("2" + shown.mid(1));
    save();
    ASSERT_FALSE(editing());
    EXPECT_EQ(rows().at(51)[alumne::itemColumn(1)].toInt(), 2);

    open(54); // HVC item 19 holds 99
    line = answers().Text1(3);
    ASSERT_EQ(line->text().right(1), "*");
    // One item deleted before it: the mark would stand for item 18.
    line->setText(line->text().remove(0, 1) + " ");
    const std::vector<QVariant> before = rows().at(54);
    boxes.shown.clear();
    save();
    EXPECT_TRUE(editing()) << "refused";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains("respostes no vàlides"));
    EXPECT_EQ(rows().at(54), before) << "nothing written";
}

TAVEX_ON_BOTH_BACK_ENDS(KeptValues);

} // namespace
