// Every value comes in as the file keeps it, where the case database can
// keep it; what no case database can keep is changed in one defined way,
// and the report says which value and why.

#include "ImportFixture.h"
#include "support/BothBackEnds.h"
#include "support/TeamDatabase.h"

#include "caseimport/CaseImport.h"
#include "caseimport/OwnCaseSource.h"
#include "caseimport/StorableValues.h"

#include <gtest/gtest.h>

using namespace tavex;
using namespace importtest;

namespace {

// Kept unchanged by every test below: by makeStorable, by decodedUtf8 from its UTF-8 bytes, and by
// the import.
const QString Smile = QString::fromUtf8("Pol \xF0\x9F\x98\x80");
// Holds control characters. These pass unchanged, because only NULs and unpaired UTF-16 halves are
// changed.
const QString Steering = QStringLiteral("\x1B]0;x\x07Jan\x1B[2J");

// makeStorable changes the row in place and returns one message per changed value, naming the
// column, the old and new text and each kind of fault. Counts shape the wording: "un caràcter nul"
// against "2 caràcters nuls". A low half before a high half is no pair: both count as lone halves,
// and each of the four bad characters becomes its own mark.
TEST(StorableValues, OnlyNulsAndLoneHalvesChangeAndEachChangeIsTold)
{
    struct Case {
        QString given;
        QString kept;
        QString told; // empty: not changed
    };
    const QChar nul(u'\0');
    const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00));
    const std::vector<Case> cases{
        {Smile, Smile, {}},
        {Steering, Steering, {}},
        {QStringLiteral("Àngels Ł\t"), QStringLiteral("Àngels Ł\t"), {}},
        {QStringLiteral("Anna") + nul + QStringLiteral("Puig"), QStringLiteral("Anna�Puig"),
         QStringLiteral("Inicials «Anna\\x00Puig» queda com a «Anna�Puig»: tenia un caràcter nul "
                        "(\\x00), que una base de dades de casos no pot guardar dins d'un text: "
                        "s'hi ha posat «�»")},
        {QStringLiteral("Jan") + high, QStringLiteral("Jan�"),
         QStringLiteral("Inicials «Jan\\uD83D» queda com a «Jan�»: tenia una meitat de parella "
                        "UTF-16 sense l'altra, que no és cap caràcter: s'hi ha posat «�»")},
        {QString(low) + nul + nul + QString(high), QStringLiteral("����"),
         QStringLiteral("Inicials «\\uDE00\\x00\\x00\\uD83D» queda com a «����»: tenia 2 "
                        "caràcters nuls (\\x00), que una base de dades de casos no pot guardar "
                        "dins d'un text; tenia 2 meitats de parella UTF-16 sense l'altra, que no "
                        "és cap caràcter: s'hi ha posat «�»")},
    };
    for (const Case &c : cases) {
        Row row = storedRow(5, typedCase(QStringLiteral("x")));
        row[alumne::Inicials] = c.given;
        // After the check, Inicials is put back, so the comparison proves that no other column was
        // touched.
        const Row before = row;
        const QStringList told = caseimport::makeStorable(row);
        EXPECT_EQ(row[alumne::Inicials].toString(), c.kept) << c.given.toStdString();
        EXPECT_EQ(told, c.told.isEmpty() ? QStringList() : QStringList{c.told});
        row[alumne::Inicials] = before[alumne::Inicials];
        EXPECT_EQ(row, before) << "no other value changes";
    }
}

TEST(StorableValues, BytesThatAreNoUtf8BecomeOneMarkARun)
{
    struct Case {
        QByteArray stored;
        QString read;
        QStringList runs;
    };
    // The "\xFF" literal is split so that the hex escape does not take in the following 'a', which
    // is a hex digit. Each maximal run of bytes that are not UTF-8 becomes one mark. The run is
    // reported in upper-case hex, with its bytes separated by spaces. A NUL byte decodes as a NUL
    // and is not reported, and makeStorable deals with it later.
    const std::vector<Case> cases{
        {"Pol \xF0\x9F\x98\x80", Smile, {}},
        {"Jan\xED\xA0\x80", QStringLiteral("Jan�"), {"ED A0 80"}},
        {"\xFF"
         "a\xC3",
         QStringLiteral("�a�"),
         {"FF", "C3"}},
        {"\xC0\xAF x \xF4\x90\x80\x80", QStringLiteral("� x �"), {"C0 AF", "F4 90 80 80"}},
        {QByteArray("a\0b", 3), QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), {}},
    };
    for (const Case &c : cases) {
        QStringList runs;
        EXPECT_EQ(caseimport::decodedUtf8(c.stored, &runs), c.read) << c.stored.toHex().data();
        EXPECT_EQ(runs, c.runs) << c.stored.toHex().data();
    }
}

// Another member's file holding names only a careless writer makes, as
// the target on the file and on the server.
class ValuesOnTheWayIn : public ::testing::TestWithParam<BackEnd> {
protected:
    // Rows 1 to 3 are stored with their names as given. Row 4 is stored normally and then has its
    // Inicials overwritten with raw bytes, cast to text in SQL so that they reach the text column
    // as written.
    void SetUp() override
    {
        source = temp.path(QStringLiteral("company.db"));
        createCaseDatabase(source, QStringLiteral("clau"));
        auto file = db::Database::open(source, {.exclusive = false, .key = QStringLiteral("clau")});
        const QList<QVariant> names{Smile, Steering,
                                    QStringLiteral("Anna") + QChar(u'\0') + QStringLiteral("Puig")};
        for (qsizetype i = 0; i < names.size(); ++i) {
            Row row = storedRow(i + 1, typedCase(QStringLiteral("x"), int(i)));
            row[alumne::Inicials] = names[i];
            DataFolder::insert(*file, row);
        }
        // Bytes no UTF-8 writer gives: a surrogate written out, a stray byte.
        Row row = storedRow(4, typedCase(QStringLiteral("x"), 4));
        DataFolder::insert(*file, row);
        file->execute(
            QStringLiteral(
                "UPDATE \"Alumne\" SET \"Inicials\" = CAST(? AS TEXT) WHERE \"Referència\" = 4"),
            {QByteArray("Jan\xED\xA0\x80 i \xFF")});
        // The handle is ended before the test opens the file again through OwnCaseSource.
        file.reset();

        // The file back end gets a fresh local database with only the Alumne table. The server
        // branch is skipped.
        if (GetParam() == BackEnd::File) {
            target = db::Database::open(temp.path(QStringLiteral("casos.db")), {.create = true});
            createAlumne(*target);
            return;
        }
        // On the server, a team with one member is set up as admin. The import then runs over a
        // connection made as that member.
        TAVEX_PG_DATABASE(conninfo);
        auto admin = db::Database::connect(conninfo);
        setUpTeam(*admin, {QStringLiteral("anna")});
        target = db::Database::connect(asTeamUser(conninfo, QStringLiteral("anna")));
    }

    TempDir temp;
    QString source;
    std::unique_ptr<db::Database> target;
};

TEST_P(ValuesOnTheWayIn, WhatTheTargetCanKeepIsKeptAndEveryChangeIsReported)
{
    caseimport::OwnCaseSource file(source, QStringLiteral("clau"));
    // Planned first without writing. Its `changed` count must match the real import's count of 2,
    // from rows 3 and 4.
    const caseimport::ImportReport trial = caseimport::planImport(file, *target);
    const caseimport::ImportReport report =
        caseimport::importCases(file, *target, std::nullopt, QDateTime::currentDateTime());
    ASSERT_TRUE(report.written);
    EXPECT_EQ(report.counts.toImport, 4);
    EXPECT_EQ(report.counts.changed, 2);
    EXPECT_EQ(trial.counts.changed, 2);

    QStringList stored;
    auto names = target->openCursor(
        QStringLiteral("SELECT \"Inicials\" FROM \"Alumne\" ORDER BY \"Referència\""));
    while (names->next())
        stored << names->value(0).toString();
    // Read back ordered by reference. Rows 1 and 2 are unchanged. Row 3 has its NUL marked, and
    // row 4 has each bad run marked once.
    EXPECT_EQ(stored, (QStringList{Smile, Steering, QStringLiteral("Anna�Puig"),
                                   QStringLiteral("Jan� i �")}));

    QStringList changes;
    // Only rows with changes give a line, prefixed by the row's place in the file. Row 4's line
    // lists the runs that decodedUtf8 found.
    for (const caseimport::ReportLine &line : report.lines)
        if (!line.changes.isEmpty())
            changes << QStringLiteral("%1: %2").arg(line.row).arg(line.changes.join(u'|'));
    EXPECT_EQ(changes,
              (QStringList{
                  QStringLiteral("3: Inicials «Anna\\x00Puig» queda com a «Anna�Puig»: tenia un "
                                 "caràcter nul (\\x00), que una base de dades de casos no pot "
                                 "guardar dins d'un text: s'hi ha posat «�»"),
                  QStringLiteral("4: Inicials: el fitxer hi guarda bytes que no són UTF-8 (ED A0 "
                                 "80, FF) i queda com a «Jan� i �»: a cada tros s'hi ha posat "
                                 "«�»")}));
    EXPECT_TRUE(caseimport::summaryText(report).endsWith(
        QStringLiteral("Casos amb valors que no es poden guardar tal com són (es canvien com diu "
                       "l'informe): 2")));

    // The same file again: every case is there already, changed ones too.
    caseimport::OwnCaseSource again(source, QStringLiteral("clau"));
    // The two rows stored differently from the file still count as present, so a second import
    // adds nothing.
    EXPECT_EQ(caseimport::planImport(again, *target).counts.alreadyPresent, 4);
}

// Runs the parameterised fixture once for each back end chosen in SetUp: the file and the server.
TAVEX_ON_BOTH_BACK_ENDS(ValuesOnTheWayIn);

} // namespace
