// What every printed page and PDF name says about whose it is.
#include "reports/PrintedCase.h"

#include <gtest/gtest.h>

using namespace tavex::reports;

// The case code is the EAP, a dash and the number padded to five digits: 12 becomes 00012, while
// 123456 keeps all six. Markup in a name stays as text. An empty name drops its part, '/' in the
// EAP becomes '_', and the date prints as dd/mm/yyyy.
TEST(PrintedCase, FooterNamesTheCaseThePupilAndTheDay)
{
    const QDate day(2026, 3, 7);
    const struct {
        PrintedCase who;
        const char *footer;
    } cases[] = {
        {{"B07", 12, "Pere Roca"}, "Cas B07-00012 · Pere Roca · imprès el 07/03/2026"},
        {{"DVI", 123456, "Marc <b>Puig</b>"},
         "Cas DVI-123456 · Marc <b>Puig</b> · imprès el 07/03/2026"},
        // A name stored by another program: cleaned as a save cleans it.
        {{"B07", 3, "Anna\r\nRoca\t"}, "Cas B07-00003 · Anna Roca · imprès el 07/03/2026"},
        {{"B07", 3, ""}, "Cas B07-00003 · imprès el 07/03/2026"},
        {{"../x", 1, "Laia"}, "Cas .._x-00001 · Laia · imprès el 07/03/2026"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pageFooterText(c.who, day), QString::fromUtf8(c.footer));
}

TEST(PrintedCase, DocumentNamesBeginWithTheCase)
{
    const PrintedCase who{"B07", 12, "Pere"};
    EXPECT_EQ(printedDocumentName(who, AnswersDocument), "B07-00012-respostes");
    EXPECT_EQ(printedDocumentName(who, ResultsDocument), "B07-00012-resultats");
    EXPECT_EQ(printedDocumentName(who, GraphsDocument), "B07-00012-grafics");
    // The pupil's name is not part of the document name, and "a/b" becomes "a_b".
    EXPECT_EQ(printedDocumentName({"a/b", 7, ""}, AnswersDocument), "a_b-00007-respostes");
}
