/*
 * Makes repeatable random cases for benches. A seeded splitmix64 generator drives randomCase,
 * which builds each CaseEntries. generateCases writes those cases through writeCase in one
 * transaction, and sampleCase returns a single one. copyNorms and openNormsCopy copy the built
 * norms database into a bench's folder.
 */
#include "bench/CaseGenerator.h"

#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseRecord.h"
#include "forms/CodeLists.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace tavex::bench {
namespace {

// splitmix64: the same cases on every machine.
struct Random {
    quint64 state;
    quint64 next()
    {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The remainder gives 0 to n - 1.
    int below(int n) { return int(next() % quint64(n)); }
};

const char *const firstNames[] = {"Pere",  "Joan",  "Maria",   "Anna",    "Marc",  "Laia",
                                  "Pau",   "Júlia", "Jordi",   "Núria",   "Àlex",  "Martí",
                                  "Aina",  "Josè",  "Èric",    "Clàudia", "Oriol", "Mireia",
                                  "Arnau", "Berta", "Guillem", "Queralt", "Roger", "Txell"};
const char *const surnames[] = {"Puig",  "Soler",    "Vidal", "Roca",   "Ferrer",  "Serra",
                                "Font",  "Pujol",    "Vila",  "Casals", "Riera",   "Bosch",
                                "Coll",  "Mas",      "Sala",  "Prat",   "O'Neill", "Camps",
                                "Llull", "Torrents", "Martí", "Sabaté", "Güell",   "Roig"};

CaseEntries randomCase(Random &random)
{
    // The team list is fetched once per process and reused for every case.
    static const QStringList teams = codes::teamCodes();
    CaseEntries c;
    c.eap = teams[random.below(int(teams.size()))];
    c.name = QString::fromUtf8(firstNames[random.below(std::size(firstNames))]) + u' '
             + QString::fromUtf8(surnames[random.below(std::size(surnames))]) + u' '
             + QString::fromUtf8(surnames[random.below(std::size(surnames))]);
    // below(18) gives 0 to 17, so birth years run from 2006 to 2023.
    c.birthYear = QString::number(2006 + random.below(18));
    c.schooling = random.below(5);
    c.typology = random.below(6);
    for (QString &minutes : c.internalResources)
        minutes = random.below(3) ? QString() : QString::number(30 * random.below(10));
    for (QString &minutes : c.externalResources)
        minutes = random.below(4) ? QString() : QString::number(30 * random.below(6));
    c.psychologistModules[random.below(4)] = random.below(2);
    c.socialWorkerModules[random.below(4)] = random.below(2);
    c.transport[random.below(2)] = true;
    c.diningRoom[random.below(2)] = true;
    for (int &answer : c.descriptive)
        answer = random.below(3);
    for (int k = 0; k < AnswerRowCount; ++k) {
        QString answers;
        for (int j = 0; j < AnswerRows[k].items; ++j)
            answers += random.below(20)
                           ? QChar(u'0' + random.below(AnswerRows[k].highestDigit - '0' + 1))
                           : QChar(u' ');
        c.answers[k] = answers;
    }
    return c;
}

} // namespace

void generateCases(const QString &path, const QString &key, int count, quint64 seed)
{
    if (!QFileInfo::exists(path))
        createCaseDatabase(path, key);
    auto database = db::Database::open(path, {.key = key});
    generateCases(*database, count, seed);
}

void generateCases(db::Database &database, int count, quint64 seed)
{
    // The condition matches no row, giving an empty recordset over Alumne's columns to add rows
    // to.
    auto list = database.openQuery("SELECT * FROM \"Alumne\" WHERE 1 = 0");
    Random random{seed};
    db::Database::Transaction transaction(database);
    for (int n = 0; n < count; ++n) {
        const CaseEntries c = randomCase(random);
        list->addNew();
        // Case n is dated month n % 12 + 1, day n % 28 + 1 of 2026, so n = 13 gives 2 February.
        // Days stay under 29, valid in every month.
        writeCase(*list, c, 2026, QDateTime(QDate(2026, 1 + n % 12, 1 + n % 28), QTime(10, 0)));
        list->update();
    }
    transaction.commit();
}

CaseEntries sampleCase(quint64 seed)
{
    Random random{seed};
    return randomCase(random);
}

QString copyNorms(const QString &shipped, const QString &folder)
{
    const QString copy = folder + QStringLiteral("/Barems.mdb");
    // QFile::copy also fails when the copy already exists, which returns empty too.
    if (!QFile::exists(shipped) || !QFile::copy(shipped, copy)) {
        std::fprintf(stderr, "No hi ha %s: construïu primer el target norms_database.\n",
                     qPrintable(shipped));
        return QString();
    }
    return copy;
}

std::unique_ptr<db::Database> openNormsCopy(const QString &shipped, const QString &folder)
{
    const QString copy = copyNorms(shipped, folder);
    return copy.isEmpty() ? nullptr : db::Database::open(copy);
}

} // namespace tavex::bench
