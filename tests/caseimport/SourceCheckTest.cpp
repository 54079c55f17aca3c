// What a source must be before anything is read from it: its file, its key,
// the columns of Alumne.

#include "ImportFixture.h"

#include "caseimport/SourceColumns.h"
#include "caseimport/SourceOpening.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tavex;
using namespace tavex::caseimport;
using namespace importtest;

namespace {

// The names a file of the program's own kind holds before DataDesat: the first
// ColumnsBeforeDataDesat entries of the full list. The expected messages below put this at 137
// names and the full list at 138.
QStringList ownColumns()
{
    return alumne::columnNames().mid(0, alumne::ColumnsBeforeDataDesat);
}

// Jet files call the unnamed columns after their ordinal.
QStringList jetColumns()
{
    // Starts from the own list, so a Jet list has the same count and order and differs only in the
    // names Jet gives.
    QStringList names = ownColumns();
    // Any name starting with Rec or Desc, and every column from FirstItem up to but not including
    // Edat, becomes Camp followed by its index. The "a Jet file" case expects such a list to pass.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].startsWith(QStringLiteral("Rec"))
            || names[i].startsWith(QStringLiteral("Desc"))
            || (i >= alumne::FirstItem && i < alumne::Edat))
            names[i] = QStringLiteral("Camp%1").arg(i);
    return names;
}

} // namespace

// Each case varies one thing from jetColumns. `own` tells sourceColumnsFault whether the file is
// of the program's own kind. Only then may DataDesat follow as the last column, so the full list
// passes as own but not as Jet. A lower-case "edat" passes, so names are matched without regard to
// case.
TEST(SourceColumns, NamedColumnsMustSitAtTheirPlacesAndTheCountMustFit)
{
    QStringList withoutTCas = jetColumns();
    withoutTCas.removeAt(alumne::TCas);
    QStringList renamed = jetColumns();
    renamed[alumne::AnyNaix] = QStringLiteral("AnyNaixement");
    QStringList swapped = jetColumns();
    swapped.swapItemsAt(alumne::GC01, alumne::GC02);
    QStringList extra = jetColumns();
    extra << QStringLiteral("Notes");
    QStringList lowerCase = jetColumns();
    lowerCase[alumne::Edat] = QStringLiteral("edat");
    const QStringList ours = alumne::columnNames();

    struct Case {
        const char *what;
        QStringList names;
        bool own;
        // A C string, so the test below goes through QByteArray to ask whether it is empty.
        const char *fault; // empty: accepted
    } cases[] = {
        {"a Jet file", jetColumns(), false, ""},
        {"our own, before DataDesat", ownColumns(), true, ""},
        {"our own, with DataDesat", ours, true, ""},
        {"names in another case", lowerCase, false, ""},
        {"DataDesat from a Jet file", ours, false, "té 138 columnes i n'hi calen 137."},
        {"a column missing", withoutTCas, false, "no té la columna TCas (posició 6)"},
        {"a column renamed", renamed, false,
         "té a la posició 4 la columna AnyNaixement, i hi ha de ser AnyNaix"},
        {"two columns swapped", swapped, false,
         "té la columna GC01 a la posició 22, i ha de ser a la 21"},
        {"a column more", extra, true,
         "té 138 columnes i n'hi calen 137 (o 138, la darrera DataDesat)"},
    };
    for (const Case &c : cases) {
        // A fixed path that need not exist, because only the names are checked here. The message
        // must show the path with the platform's separators.
        const QString fault = sourceColumnsFault(c.names, QStringLiteral("/dades/x.mdb"), c.own);
        if (QByteArray(c.fault).isEmpty()) {
            EXPECT_TRUE(fault.isEmpty()) << c.what << ": " << fault.toStdString();
        } else {
            // Every refusal has the same frame: the table and file first, then the particular
            // fault, then the closing "No s'ha importat res."
            EXPECT_TRUE(fault.startsWith(QStringLiteral("La taula Alumne de %1 ")
                                             .arg(QDir::toNativeSeparators("/dades/x.mdb"))))
                << c.what << ": " << fault.toStdString();
            EXPECT_TRUE(fault.contains(QString::fromUtf8(c.fault)))
                << c.what << ": " << fault.toStdString();
            EXPECT_TRUE(fault.endsWith(QStringLiteral("No s'ha importat res."))) << c.what;
        }
    }
}

TEST(SourceOpening, AnotherMembersFileOpensWithItsKeyAskedAsAtStart)
{
    DataFolder target;
    TempDir temp;
    const QString member = temp.path(QStringLiteral("company.mdb"));
    // The member's file gets a key other than TargetKey, so opening it as a source has to ask for
    // the key.
    createCaseDatabase(member, QStringLiteral("clau del company"));
    {
        // The inner block ends this handle's life before the same file is opened as a source.
        auto db = db::Database::open(
            member, {.exclusive = false, .key = QStringLiteral("clau del company")});
        DataFolder::insert(*db, storedRow(3, typedCase("Company")));
    }
    // One entry per prompt: whether the key tried just before it was wrong.
    std::vector<bool> asked;
    std::vector<QString> answers{QStringLiteral("no"), QStringLiteral("clau del company")};
    auto source = openCaseSource(member, target.paths.caseDatabase(), TargetKey,
                                 [&](bool wrongBefore, bool) -> std::optional<GivenKey> {
                                     asked.push_back(wrongBefore);
                                     return GivenKey{answers[asked.size() - 1], false};
                                 });
    ASSERT_NE(source, nullptr);
    // The configured key was tried first, quietly, then each answer.
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    // The source reports the full column list, DataDesat included.
    EXPECT_EQ(source->columnNames(), alumne::columnNames());
    Row row;
    // One stored row, then the end. After rewind the same row comes again from the start.
    ASSERT_TRUE(source->next(row));
    EXPECT_EQ(row[alumne::Inicials].toString(), QStringLiteral("Company"));
    EXPECT_FALSE(source->next(row));
    source->rewind();
    EXPECT_TRUE(source->next(row));

    // Giving up on the key opens nothing and is no error.
    EXPECT_EQ(openCaseSource(member, target.paths.caseDatabase(), TargetKey,
                             [](bool, bool) { return std::optional<GivenKey>(); }),
              nullptr);
}

TEST(SourceOpening, FilesThatHoldNoCasesAreRefusedByName)
{
    DataFolder target;
    TempDir temp;
    // An empty file, a text file and a directory each end up in a different refusal, matched by
    // the reason text.
    temp.write(QStringLiteral("buit.mdb"), {});
    temp.write(QStringLiteral("text.mdb"), QByteArray("Referència,Nom\n1,Pere\n").repeated(40));
    // A real database that lacks Alumne. The reset ends the handle before the file is tried as a
    // source.
    auto norms = db::Database::open(temp.path(QStringLiteral("pla.mdb")),
                                    {.exclusive = false, .create = true});
    norms->execute(QStringLiteral("CREATE TABLE \"Centils\" (\"Edat\" INTEGER)"));
    norms.reset();
    QDir().mkpath(temp.path(QStringLiteral("carpeta.mdb")));

    const struct {
        QString file;
        const char *why;
    } cases[] = {
        {temp.path(QStringLiteral("cap.mdb")), "no existeix"},
        {temp.path(QStringLiteral("carpeta.mdb")), "no és un fitxer"},
        {temp.path(QStringLiteral("buit.mdb")), "el fitxer és buit"},
        {temp.path(QStringLiteral("text.mdb")), "no és cap base de dades de casos"},
        {temp.path(QStringLiteral("pla.mdb")), "no té la taula Alumne"},
        {target.paths.caseDatabase(), "és la mateixa base de dades on s'importaria"},
    };
    for (const auto &c : cases) {
        try {
            openCaseSource(c.file, target.paths.caseDatabase(), TargetKey, {});
            ADD_FAILURE() << c.why << ": accepted";
        } catch (const SourceError &error) {
            EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(c.file)))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.why)))
                << error.message().toStdString();
        }
    }
}
