/*
 * Decides whether a case may be saved, exported or printed, returning the first fault or nothing.
 * checkAnswers first checks every answer box's length, then every character. A character passes
 * when the scale accepts it, or when it is the stored-answer mark at the position where the opened
 * case showed one. validateCase runs that check, then requires a name that keeps at least one
 * character once stored.
 */
#include "casestore/CaseValidation.h"

#include "casestore/CaseColumns.h"
#include "casestore/CaseName.h"

namespace tavex {

QString refusalTitle()
{
    return QStringLiteral("Procés cancel·lat");
}

std::optional<ValidationFault> checkAnswers(const std::array<QString, AnswerRowCount> &answers,
                                            const std::array<QString, AnswerRowCount> *shown)
{
    // The mark passes only at an index where the opened line held the mark too: with a mark at
    // index 1 of the shown line, a mark typed at index 1 passes but one at index 0 does not.
    const auto keptMark = [shown](int row, int i, QChar c) {
        if (c != StoredAnswerMark || !shown)
            return false;
        const QString &before = (*shown)[std::size_t(row)];
        return i < before.size() && before[i] == StoredAnswerMark;
    };
    for (int row = 0; row < AnswerRowCount; ++row) {
        // Every length is checked before any character, so an over-long box is reported, with
        // position -1, even when an earlier box has a bad character.
        if (answers[row].size() > AnswerRows[row].items) {
            return ValidationFault{
                ValidationFault::AnswerTooLong, row, -1,
                QStringLiteral("L'escala %1 conté més respostes de les possibles. "
                               "Si us plau, reviseu-la.")
                    .arg(QString::fromUtf8(AnswerRows[row].messageName))};
        }
    }
    for (int row = 0; row < AnswerRowCount; ++row) {
        const QString &text = answers[row];
        for (int i = 0; i < text.size(); ++i) {
            // The first character failing both tests gives the fault's position.
            if (!isAnswerCharacter(row, text[i]) && !keptMark(row, i, text[i])) {
                return ValidationFault{ValidationFault::AnswerInvalid, row, i,
                                       QStringLiteral("L'escala %1 conté respostes no vàlides. "
                                                      "Si us plau, reviseu-la.")
                                           .arg(QString::fromUtf8(AnswerRows[row].messageName))};
            }
        }
    }
    return std::nullopt;
}

std::optional<ValidationFault> validateCase(const CaseEntries &entries, const CaseEntries *shown)
{
    // Answers come first, so an answer fault is reported even when the name is missing too.
    if (auto fault = checkAnswers(entries.answers, shown ? &shown->answers : nullptr))
        return fault;
    // A name made only of characters that are not stored would be saved empty.
    if (storedName(entries.name).isEmpty()) {
        return ValidationFault{
            ValidationFault::NameMissing, -1, -1,
            QStringLiteral("Cal introduir un nom o referència de la persona avaluada. "
                           "Assegureu-vos també de que l'EAP i l'any de naixement "
                           "siguin els correctes.")};
    }
    return std::nullopt;
}

} // namespace tavex
