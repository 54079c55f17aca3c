/*
 * Runs validateCase over a table of cases, each filling the five answer rows and a person name
 * into a CaseEntries, and compares the single fault it returns: its kind, row, character position
 * and message. The table fixes the order of the checks. All length checks run first, row by row
 * from row 0 to row 4. Character checks come next, then the name. Row and position are -1 where
 * they do not apply. No fault is expected when every answer fits its row and holds only allowed
 * characters and the name is not empty.
 */
#include "casestore/CaseValidation.h"

#include <gtest/gtest.h>

using namespace tavex;

TEST(CaseValidation, FirstFaultInOrderWithItsMessage)
{
    // Shared tail of every too-long message; each case puts its own scale's name in front.
    const QString tooLong = "conté més respostes de les possibles. Si us plau, reviseu-la.";
    const struct Case {
        const char *name;
        std::array<QString, 5> answers;
        QString personName;
        // An empty kind means validateCase must return no fault at all.
        std::optional<ValidationFault::Kind> kind;
        // Zero-based answer row of the fault, or -1 for a name fault or no fault.
        int row;
        // Zero-based index of the first refused character, so "12 4" gives 3; -1 for faults that
        // are not about characters.
        int position;
        QString message;
    } cases[] = {
        {"all valid",
         {QString(18, '3'), "", "", "", QString(16, '5')},
         "Pere",
         std::nullopt,
         -1,
         -1,
         ""},
        {"all empty with a name", {}, "Pere", std::nullopt, -1, -1, ""},
        {"blanks only as a name are a name", {}, "   ", std::nullopt, -1, -1, ""},
        {"HM 19 characters",
         {QString(19, '1')},
         "Pere",
         ValidationFault::AnswerTooLong,
         0,
         -1,
         "L'escala d'habilitats motores " + tooLong},
        {"HM and HVC too long: HM first",
         {QString(19, '1'), "", "", QString(20, '1')},
         "",
         ValidationFault::AnswerTooLong,
         0,
         -1,
         "L'escala d'habilitats motores " + tooLong},
        {"HS",
         {"", QString(20, '1')},
         "Pere",
         ValidationFault::AnswerTooLong,
         1,
         -1,
         "L'escala d'habilitats socials i comunicatives " + tooLong},
        {"HVP",
         {"", "", QString(22, '1')},
         "Pere",
         ValidationFault::AnswerTooLong,
         2,
         -1,
         "L'escala d'habilitats per a la vida personal " + tooLong},
        {"HVC",
         {"", "", "", QString(20, '1')},
         "Pere",
         ValidationFault::AnswerTooLong,
         3,
         -1,
         "L'escala d'habilitats per a la vida comunitària " + tooLong},
        {"problem behaviour",
         {"", "", "", "", QString(17, '1')},
         "Pere",
         ValidationFault::AnswerTooLong,
         4,
         -1,
         "L'escala de problemes de conducta " + tooLong},
        {"length runs before characters",
         {"12x", "", "", "", QString(17, '1')},
         "Pere",
         ValidationFault::AnswerTooLong,
         4,
         -1,
         "L'escala de problemes de conducta " + tooLong},
        {"a 4 in HM",
         {"12 4"},
         "Pere",
         ValidationFault::AnswerInvalid,
         0,
         3,
         "L'escala d'habilitats motores conté respostes no vàlides. Si us plau, reviseu-la."},
        {"a 5 in problem behaviour is valid, a 6 is not",
         {"", "", "", "", "5556"},
         "Pere",
         ValidationFault::AnswerInvalid,
         4,
         3,
         "L'escala de problemes de conducta conté respostes no vàlides. Si us plau, reviseu-la."},
        {"a pasted letter in HVC",
         {"", "", "", "1a"},
         "Pere",
         ValidationFault::AnswerInvalid,
         3,
         1,
         "L'escala d'habilitats per a la vida comunitària conté respostes no vàlides. Si us plau, "
         "reviseu-la."},
        {"a tab is not a blank",
         {"", "1\t"},
         "Pere",
         ValidationFault::AnswerInvalid,
         1,
         1,
         "L'escala d'habilitats socials i comunicatives conté respostes no vàlides. Si us plau, "
         "reviseu-la."},
        {"no name",
         {},
         "",
         ValidationFault::NameMissing,
         -1,
         -1,
         "Cal introduir un nom o referència de la persona avaluada. Assegureu-vos també de que "
         "l'EAP i l'any "
         "de naixement siguin els correctes."},
    };
    for (const Case &c : cases) {
        CaseEntries entries;
        entries.answers = c.answers;
        entries.name = c.personName;
        const auto fault = validateCase(entries);
        // Asserted rather than expected: on a mismatch the test stops before *c.kind is read from
        // a case that has no kind.
        ASSERT_EQ(fault.has_value(), c.kind.has_value()) << c.name;
        if (!fault)
            continue;
        EXPECT_EQ(fault->kind, *c.kind) << c.name;
        EXPECT_EQ(fault->row, c.row) << c.name;
        EXPECT_EQ(fault->position, c.position) << c.name;
        EXPECT_EQ(fault->message, c.message) << c.name;
    }
    // The title shown with a refusal is a single fixed text, checked once outside the table.
    EXPECT_EQ(refusalTitle(), "Procés cancel·lat");
}
