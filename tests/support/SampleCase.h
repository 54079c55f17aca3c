#pragma once

// The tests' sample case: a case as a member types it on the panels. A test
// names what it varies; the rest is the typical case's.

#include "casestore/CaseEntries.h"

#include <optional>

// What a test may vary of the sample case.
struct SampleCase {
    QString name = QStringLiteral("Núria");
    QString team = QStringLiteral("T12");
    QString birthYear = QStringLiteral("2012");
    int schooling = 3;
    int typology = 2;
    // Minutes of the internal resources, a module of the psycho-pedagogue,
    // the transport aid and a choice in each descriptive list; without
    // them only the identification and the answers.
    bool typicalData = true;
    // Every item answered but one of the second row; or these answers.
    std::optional<std::array<QString, tavex::AnswerRowCount>> answers;
};

inline tavex::CaseEntries sampleCase(const SampleCase &sample = {})
{
    tavex::CaseEntries c;
    c.name = sample.name;
    c.eap = sample.team;
    c.birthYear = sample.birthYear;
    c.schooling = sample.schooling;
    c.typology = sample.typology;
    if (sample.typicalData) {
        for (std::size_t i = 0; i < c.internalResources.size(); ++i)
            c.internalResources[i] = QString::number(30 * i);
        c.psychologistModules = {false, true, false, false};
        c.transport = {true, false};
        for (std::size_t i = 0; i < c.descriptive.size(); ++i)
            c.descriptive[i] = int(i % 4);
    }
    c.answers = sample.answers.value_or(std::array<QString, tavex::AnswerRowCount>{
        "012301230123012301", "3210 21032103210321", "000000000000000000000", "3333333333333333333",
        "0123450123450123"});
    return c;
}
