#pragma once

// A small case database for the case export: three cases worked out by hand
// against the scoring fixture's norms, written as the program saves them.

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
    CaseEntries c;
    c.eap = "B07";
    c.name = "Full";
    c.birthYear = QString::number(SaveYear - 16);
    c.schooling = 4;
    c.typology = 2;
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
    c.answers = {QString(18, u'1'), QString(19, u'2'), QString(21, u'0'), QString(19, u'3'),
                 "1010101010101010"};
    return c;
}

// Items 1 and 3 of HM and the first problem answer only; aged 16.
inline CaseEntries blanksCase()
{
    CaseEntries c;
    c.eap = "DVI";
    c.name = "Blanks";
    c.birthYear = QString::number(SaveYear - 16);
    c.answers = {"1 1", "", "", "", "5"};
    return c;
}

// Nothing answered; aged 8.
inline CaseEntries emptyCase()
{
    CaseEntries c;
    c.eap = "T12";
    c.name = "Cap";
    c.birthYear = QString::number(SaveYear - 8);
    return c;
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
