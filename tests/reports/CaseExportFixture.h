#pragma once

// A small case database for the case export: three cases worked out by hand
// against the scoring fixture's norms, written as the program saves them.

#include "support/SampleCase.h"
#include "support/TempDir.h"

#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseRecord.h"

#include <memory>

namespace exporttest {

using namespace tavex;

inline constexpr int SaveYear = 2026;
// The moment of every save of the fixture, in SaveYear.
inline const QDateTime SavedAt{QDate(SaveYear, 3, 9), QTime(11, 5, 30)};
inline const QString Key = QStringLiteral("TOLK");

// Every item answered: HM all 1, HS all 2, HVP all 0, HVC all 3, PC
// frequencies 1 and severities 0; aged 16; a girl, principal diagnosis
// "02 Autisme" and secondary 1 "02 Autisme" (index 1).
inline CaseEntries fullCase()
{
    CaseEntries c =
        sampleCase({.name = "Full",
                    .team = "B07",
                    .birthYear = QString::number(SaveYear - 16),
                    .schooling = 4,
                    .typology = 2,
                    .typicalData = false,
                    .answers = {{QString(18, u'1'), QString(19, u'2'), QString(21, u'0'),
                                 QString(19, u'3'), "1010101010101010"}}});
    c.descriptive[0] = 2;
    c.descriptive[5] = 2;
    c.descriptive[6] = 1;
    c.descriptive[18] = 4;
    // 60 minutes of a support teacher, 30 of an external physiotherapist,
    // three attention modules of the psycho-pedagogue, transport aid.
    c.internalResources[0] = "60";
    c.externalResources[1] = "30";
    c.psychologistModules[2] = true;
    c.transport[0] = true;
    return c;
}

// Items 1 and 3 of HM and the first problem answer only; aged 16.
inline CaseEntries blanksCase()
{
    return sampleCase({.name = "Blanks",
                       .team = "DVI",
                       .birthYear = QString::number(SaveYear - 16),
                       .schooling = 0,
                       .typology = 0,
                       .typicalData = false,
                       .answers = {{"1 1", "", "", "", "5"}}});
}

// Nothing answered; aged 8.
inline CaseEntries emptyCase()
{
    return sampleCase({.name = "Cap",
                       .birthYear = QString::number(SaveYear - 8),
                       .schooling = 0,
                       .typology = 0,
                       .typicalData = false,
                       .answers = std::array<QString, AnswerRowCount>{}});
}

// A case database in a scratch folder holding `cases` (references 1, 2, …).
struct CaseFile {
    TempDir temp;
    QString path;
    std::unique_ptr<db::Database> database;

    explicit CaseFile(const std::vector<CaseEntries> &cases, const QString &name = "casos.mdb")
        : path(temp.path(name))
    {
        createCaseDatabase(path, Key);
        database = db::Database::open(path, {.exclusive = false, .key = Key});
        auto list = database->openRecordset("Alumne");
        for (const CaseEntries &entries : cases) {
            list->addNew();
            writeCase(*list, entries, SaveYear, SavedAt);
            list->update();
        }
    }
    // Stores `name` as it is, past the cleaning of the name box.
    void rename(qint64 referencia, const QString &name)
    {
        database->execute("UPDATE \"Alumne\" SET \"Inicials\" = ? WHERE \"Referència\" = ?",
                          {name, referencia});
    }
    db::Database &operator*() { return *database; }
};

} // namespace exporttest
