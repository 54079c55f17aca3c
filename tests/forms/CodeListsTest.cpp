// The fixed lists of the general and descriptive data panels, letter for letter.
#include "forms/CodeLists.h"

#include <gtest/gtest.h>

using namespace tavex::codes;

namespace {

// Converts UTF-8 literals so that accented captions such as "Gènere" compare equal to the QStrings
// the lists hold.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(CodeLists, TeamCodesFollowTheirRuleInSortedOrder)
{
    const QStringList teams = teamCodes();
    // 48 B codes, DVI, 10 G, 11 L and 12 T codes: 48 + 1 + 10 + 11 + 12 = 82.
    ASSERT_EQ(teams.size(), 82);
    EXPECT_EQ(teams.first(), u8("B01"));
    EXPECT_EQ(teams.at(8), u8("B09"));
    EXPECT_EQ(teams.at(47), u8("B48"));
    // DVI falls between B48 at index 47 and G01 at index 49, which is where a plain string sort
    // puts it.
    EXPECT_EQ(teams.at(48), u8("DVI"));
    EXPECT_EQ(teams.at(49), u8("G01"));
    EXPECT_EQ(teams.at(58), u8("G10"));
    EXPECT_EQ(teams.at(59), u8("L01"));
    EXPECT_EQ(teams.at(69), u8("L11"));
    EXPECT_EQ(teams.at(70), u8("T01"));
    EXPECT_EQ(teams.last(), u8("T12"));
    // The list is shown sorted: the order built must already be the sorted one.
    QStringList sorted = teams;
    sorted.sort();
    // Comparing with a sorted copy checks that the lists are built in the same order a sorted
    // display shows them.
    EXPECT_EQ(teams, sorted);
}

TEST(CodeLists, BirthYearsRunFromThreeToAHundredYearsBack)
{
    // From 3 to 100 years before the given year, newest first: 2005 gives 2002 down to 1905, which
    // is 2002 − 1905 + 1 = 98 years.
    const QStringList years = birthYears(2005);
    ASSERT_EQ(years.size(), 98);
    EXPECT_EQ(years.first(), u8("2002"));
    EXPECT_EQ(years.at(1), u8("2001"));
    EXPECT_EQ(years.last(), u8("1905"));
    // The first year follows the argument, so the list is not tied to one fixed year.
    EXPECT_EQ(birthYears(2031).first(), u8("2028"));
}

TEST(CodeLists, DescriptiveListsCaptionsSizesAndEnds)
{
    struct Case {
        int list;
        const char *caption;
        int count;
        const char *first;
        const char *last;
    };
    const Case cases[] = {
        {0, "Gènere", 3, "0 No respost", "2 Femení"},
        {1, "Idioma que millor comprèn", 4, "0 No respost", "3 Altres"},
        {2, "Forma principal d'expressió", 7, "0 No respost", "6 Altres"},
        {3, "Estat civil", 6, "0 No respost", "5 Vidu/a"},
        {4, "Estat legal", 6, "0 No respost", "5 Altres"},
        {5, "Diagnòstic principal", 14, "00 No respost", "13 Altres"},
        {6, "Diagnòstic secundari 1", 13, "00 No respost", "13 Altres"},
        {7, "Diagnòstic secundari 2", 13, "00 No respost", "13 Altres"},
        {8, "Diagnòstic secundari 3", 13, "00 No respost", "13 Altres"},
        {9, "Nivell de retardament mental", 7, "0 No respost",
         "6 Desconegut / Desenvolupament lent / De risc"},
        {10, "Visió", 4, "0 No respost", "3 Poca o nul·la visió"},
        {11, "Audició", 4, "0 No respost", "3 Audició pobre o nul·la"},
        {12, "Freqüència d'atacs epilèptics", 5, "0 No respost", "4 Un o més a la setmana"},
        {13, "Salut", 4, "0 No respost", "3 Li suposa limitacions significatives"},
        {14, "Atenció mèdica", 6, "0 No respost", "5 Atenció disponible les 24 hores"},
        {15, "Medicació actual", 7, "0 No respost", "6 Desconeguts"},
        {16, "Mobilitat braç / mà", 4, "0 No respost",
         "3 Limitacions en la majoria de les activitats diàries"},
        {17, "Mobilitat", 5, "0 No respost", "4 Allitat tot el dia"},
        {18, "Ajuts per a moure's", 5, "0 No respost",
         "4 Necessita l'ajut d'una persona permanentment"},
    };
    const auto &lists = descriptiveLists();
    // The table must cover every list, so a list added or removed fails here.
    ASSERT_EQ(std::size(cases), lists.size());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        // Lists are indexed by std::size_t, so the int list number is converted.
        const DescriptiveList &list = lists[std::size_t(c.list)];
        EXPECT_EQ(list.caption, u8(c.caption));
        ASSERT_EQ(list.items.size(), c.count);
        EXPECT_EQ(list.items.first(), u8(c.first));
        EXPECT_EQ(list.items.last(), u8(c.last));
        QStringList sorted = list.items;
        sorted.sort();
        // Holds for the diagnosis lists only because their codes are two digits wide: "00", "01" …
        // "13" sort in number order.
        EXPECT_EQ(list.items, sorted) << "shown sorted, so built sorted";
    }
}

TEST(CodeLists, CodeAndIndexDifferOnlyInTheSecondaryDiagnoses)
{
    const auto &lists = descriptiveLists();
    for (int i = 0; i < DescriptiveListCount; ++i) {
        SCOPED_TRACE(i);
        const QStringList &items = lists[std::size_t(i)].items;
        // Lists 6 to 8 are the three secondary diagnoses, which share one set of items.
        const bool secondary = i >= 6 && i <= 8;
        // "01 Cap" appears only in the main diagnosis list. Its absence from the secondary lists
        // is what shifts their codes.
        EXPECT_EQ(items.contains(u8("01 Cap")), i == 5);
        for (int index = 0; index < items.size(); ++index) {
            // The code is the first word of an item, the text before the first space, read as a
            // number.
            const int code = items.at(index).section(u' ', 0, 0).toInt();
            // In a secondary list, code 01 is skipped after "00 No respost", so index 1 holds "02
            // Autisme" and index 12 holds "13 Altres". Elsewhere the code equals the index.
            EXPECT_EQ(code, secondary && index > 0 ? index + 1 : index)
                << items.at(index).toStdString();
        }
    }
    EXPECT_EQ(lists[6].items.at(1), u8("02 Autisme"));
    EXPECT_EQ(lists[8].items.at(12), u8("13 Altres"));
    EXPECT_EQ(lists[6].items, lists[7].items);
    EXPECT_EQ(lists[6].items, lists[8].items);
}

TEST(CodeLists, TextsKeptAsTheyAreWritten)
{
    const auto &lists = descriptiveLists();
    // Pins each of these item texts exactly as the lists spell them, character for character.
    EXPECT_EQ(lists[2].items.at(4), u8("4 Llenguatge se signes gestuals o manuals"));
    EXPECT_EQ(lists[12].items.at(3), u8("3 Mensulament"));
    EXPECT_EQ(lists[18].items.at(3), u8("3 De tant en tant necessitat l'ajut d'una persona"));
    EXPECT_EQ(lists[5].items.at(11), u8("11 Malaltia mental (amb diagnòstic formal)"));
}
