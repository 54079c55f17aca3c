/*
 * Checks how a typed case name is cleaned before it is stored, and that the cleaned name comes
 * back intact from the database. storedName is driven by a table of typed and expected strings.
 * Tabs and line breaks between words become one space, other control and format characters are
 * removed, and joiners stay only inside a word. The text is then cut at 50 whole characters, so no
 * surrogate pair, flag or accented letter is split. The other tests save a name through writeCase
 * and read it back, and check that validateCase treats a name that cleaning leaves empty as
 * missing.
 */
#include "casestore/CaseName.h"
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseRecord.h"
#include "casestore/CaseValidation.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tavex;

namespace {

const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, a surrogate pair
const QString flag =
    QString::fromUtf8("\xF0\x9F\x87\xA8\xF0\x9F\x87\xA6"); // two regional indicators
const QString eAcute = QStringLiteral("e\u0301");          // e + combining acute

// A run of ASCII letters, each one UTF-16 unit and one character, so the cut points in the cases
// below can be counted exactly.
QString as(int count)
{
    return QString(count, u'a');
}

} // namespace

// The cases at the cut show that a combining accent or a regional indicator pair counts with the
// character it belongs to, and that a leading run of controls adds nothing.
TEST(CaseName, DropsControlAndFormatCharactersAndCutsAtFiftyWholeCharacters)
{
    struct Case {
        const char *what;
        QString typed;
        QString stored;
    } cases[] = {
        {"plain name kept", QStringLiteral("Núria O'Neill i Puig"),
         QStringLiteral("Núria O'Neill i Puig")},
        {"tab, line breaks, NUL, escape",
         QStringLiteral("Pere\tMarc\r\nVila") + QChar(0) + QChar(0x1B) + "[31m",
         QStringLiteral("Pere Marc Vila[31m")},
        {"a tab or line break between words is one space",
         QStringLiteral("Anna\tPuig\r\nRoca \t\n"), QStringLiteral("Anna Puig Roca ")},
        {"joiners inside a word are kept: a family emoji stays one",
         QStringLiteral("Pau \U0001F468\u200D\U0001F469\u200D\U0001F467"),
         QStringLiteral("Pau \U0001F468\u200D\U0001F469\u200D\U0001F467")},
        {"a non-joiner inside a Persian word is kept",
         QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645"),
         QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645")},
        {"joiners at the ends of a word or beside a space are dropped",
         QStringLiteral("\u200DAnna\u200C \u200DRoca\u200D"), QStringLiteral("Anna Roca")},
        {"direction override and other format characters",
         QStringLiteral("Anna \u202Eaniv\u202C \u200BRoca\uFEFF\u2028\u2029\u0085"),
         QStringLiteral("Anna aniv Roca")},
        {"only controls leave nothing", QStringLiteral("\t\n\u202E"), QString()},
        {"51 letters: the first 50", as(51), as(50)},
        {"emoji at character 50 kept whole", as(49) + emoji + "b", as(49) + emoji},
        {"emoji at character 51 dropped whole", as(50) + emoji, as(50)},
        {"a flag that would straddle the cut goes whole", as(49) + flag, as(49)},
        {"a letter keeps its combining accent or goes with it", as(49) + eAcute, as(49)},
        {"controls do not count toward the 50", QStringLiteral("\t\t\t") + as(50), as(50)},
        {"a lone half of a pair is dropped", as(3) + QChar(0xD83D) + "b", as(3) + "b"},
        {"accented letters are one character each", QString(60, u'à'), QString(50, u'à')},
    };
    // Each case's label goes into its failure message, so a failing row can be found in the table.
    for (const Case &c : cases)
        EXPECT_EQ(storedName(c.typed), c.stored) << c.what;
}

TEST(CaseName, IsStoredAsCleanedAndReadBackIntact)
{
    TempDir temp;
    createCaseDatabase(temp.path("c.mdb"), "k");
    auto database = db::Database::open(temp.path("c.mdb"), {.key = "k"});
    CaseEntries entries;
    entries.eap = "T12";
    entries.birthYear = "2012";
    // The emoji is the 50th character, so cleaning keeps it and drops the tab and the letters
    // after it.
    entries.name = as(49) + emoji + QStringLiteral("\tXYZ");
    auto list = database->openRecordset("Alumne");
    list->addNew();
    writeCase(*list, entries, 2026, QDateTime());
    list->update();
    // The row is reopened by the reference the recordset reports for the row it has just stored.
    auto row = database->openQuery("SELECT * FROM \"Alumne\" WHERE \"Referència\"=?",
                                   {list->lastModified()});
    EXPECT_EQ(readCase(*row).heading.name, as(49) + emoji);
    // What the engine holds is valid UTF-8 with the emoji, never a "?".
    EXPECT_EQ(database->scalar("SELECT \"Inicials\" FROM \"Alumne\"").toString(), as(49) + emoji);
}

TEST(CaseName, ANameOfOnlyControlCharactersIsRefusedAsMissing)
{
    CaseEntries entries;
    entries.name = QStringLiteral("\t\r\n");
    const auto fault = validateCase(entries);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->kind, ValidationFault::NameMissing);
    // A single blank survives cleaning, so only a name that cleaning leaves empty is refused.
    entries.name = QStringLiteral(" ");
    EXPECT_FALSE(validateCase(entries).has_value()) << "blanks are a name";
}
