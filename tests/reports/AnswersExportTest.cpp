// The answers export file, byte for byte, and where it is written.
#include "reports/AnswersExport.h"
#include "support/FileModes.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tavex;
using reports::AnswersExport;

namespace {

QByteArray crlf(std::initializer_list<QByteArray> lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

struct BytesCase {
    const char *what;
    AnswersExport entries;
    QByteArray expected;
};

TEST(AnswersExport, FileBytesLineByLine)
{
    // The fixed first line that every export file starts with, written as single-byte text rather
    // than UTF-8.
    const QByteArray header = QByteArray("TAVEX an\xe0lisi. Versi\xf3 1.3 - 2005");
    // The expected body is the header, then the name, team, birth year, and the age with a space
    // on each side (9 gives " 9 "), then the five answer strings. The field holding 12, 123456 or
    // 7 is not in the body; it goes into the file name. Empty answers give five empty lines.
    const BytesCase cases[] = {
        {"accents, blanks and a short string, as typed",
         {"B07",
          QStringLiteral("Josè Núñez i Ferrà"),
          "2015",
          12,
          9,
          {"1 2 3", "3333333333333333333", "0     ", "", "5 4 3 2 1 0 5 4 "}},
         crlf({header,
               "Jos\xe8 N\xfa\xf1"
               "ez i Ferr\xe0",
               "B07", "2015", " 9 ", "1 2 3", "3333333333333333333", "0     ", "",
               "5 4 3 2 1 0 5 4 "})},
        {"a name outside Windows-1252: spelled with the set's letters where it can be, else ?",
         {"DVI", QStringLiteral("Łukasz Ŀlull 中 €"), "2010", 123456, 16, {}},
         crlf({header, "Lukasz L\xb7lull ? \x80", "DVI", "2010", " 16 ", "", "", "", "", ""})},
        {"an age of 0 and an empty name",
         {"T12", "", "", 7, 0, {"", "", "", "", ""}},
         crlf({header, "", "T12", "", " 0 ", "", "", "", "", ""})},
    };
    // Comparing hex dumps makes a mismatch show the differing byte instead of unprintable text.
    for (const BytesCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reports::exportFileBytes(c.entries).toHex(' ').toStdString(),
                  c.expected.toHex(' ').toStdString());
    }
}

// The same bytes on every machine: these run under three locales too (see
// the test list), where a rule that followed the locale gave "?ukasz" or
// "Lukasz" depending on it.
TEST(AnswersExport, NamesOutsideTheSetAreSpelledByAFixedRule)
{
    // Four UTF-8 bytes make one character outside the Basic Multilingual Plane, two UTF-16 units,
    // and the expected bytes show it still becomes a single ?.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        QString text;
        QByteArray bytes;
    } names[] = {
        {QStringLiteral("Łukasz Łódź"), "Lukasz L\xf3"
                                        "dz"},
        {QStringLiteral("Søren Ørsted"), "S\xf8ren \xd8rsted"}, // in the set as they are
        {QStringLiteral("Őrs Dvořák Đorđe"), "Ors Dvor\xe1k Dorde"},
        {QStringLiteral("Ğülşen Yıldız"), "G\xfclsen Yildiz"},
        {QStringLiteral("Joan Miró ") + emoji, "Joan Mir\xf3 ?"},
        {QStringLiteral("O’Neill d'Arc ʼt"), "O\x92Neill d'Arc 't"},
        {QStringLiteral("Marc <b>Puig</b>"), "Marc <b>Puig</b>"},
        {QStringLiteral("Ŀ·l ĳ ﬁ Straẞe"), "L\xb7\xb7l ij fi StraSSe"},
        {QStringLiteral("Αλέξης Иван"), "?????? ????"},
        {QStringLiteral("Rene\u0301 \u0301"), "Ren\xe9 "}, // a separate accent joins its letter
        {QString(QChar(0x0085)) + QChar(0), "??"},
    };
    // Each name is converted on its own, and its text is printed if it fails.
    for (const auto &name : names)
        EXPECT_EQ(reports::toWindows1252(name.text).toHex(' ').toStdString(),
                  name.bytes.toHex(' ').toStdString())
            << name.text.toStdString();
}

// The number is zero-padded to five digits and a longer one keeps every digit: 7 gives 00007, and
// 123456 stays as it is.
TEST(AnswersExport, FileNameHasTheTeamAndAtLeastFiveDigits)
{
    EXPECT_EQ(reports::exportFileName("B07", 12), "B07-00012.xp");
    EXPECT_EQ(reports::exportFileName("DVI", 7), "DVI-00007.xp");
    EXPECT_EQ(reports::exportFileName("G03", 123456), "G03-123456.xp");
    EXPECT_EQ(reports::exportFileName("G03", 99999), "G03-99999.xp");
    // A team text cannot lead the file out of the export folder.
    EXPECT_EQ(reports::exportFileName("../x", 1), ".._x-00001.xp");
    // A team of only ".." has both dots replaced, whereas in "../x" only the slash is replaced.
    EXPECT_EQ(reports::exportFileName("..", 1), "__-00001.xp");
}

TEST(AnswersExport, WritesIntoANewFolderAndReplacesTheOldFile)
{
    // Neither level of the export folder exists yet, so the writer must create both.
    TempDir temp;
    const QString folder = temp.path(QStringLiteral("dades/Exportació"));
    AnswersExport entries{"DVI", "Anna", "2012", 7, 14, {"123", "", "", "", ""}};
    const reports::ExportOutcome first = reports::writeAnswersExport(folder, entries);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.path, QDir(folder).filePath("DVI-00007.xp"));
    // Changing one answer makes the second file's bytes differ, so reading it back proves the file
    // was replaced and not left over from the first write.
    entries.answers[0] = "3";
    const reports::ExportOutcome second = reports::writeAnswersExport(folder, entries);
    ASSERT_TRUE(second.ok);
    QFile file(second.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), reports::exportFileBytes(entries));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"DVI-00007.xp"})
        << "no temporary left";
}

// The file names a child and holds their answers: its user's only, as is
// its folder, whatever the umask; a folder left open by an earlier version
// is closed.
TEST(AnswersExport, FileAndFolderAreTheirUsersOnly)
{
    TempDir temp;
    // With umask 022 new files would be readable by group and others, so private bits must come
    // from the writer itself. The previous mask is put back at the end.
    const auto oldMask = ::umask(022);
    const QString fresh = temp.path("dades/Exportació");
    const QString old = temp.path("vella/Exportació");
    ASSERT_TRUE(QDir().mkpath(old));
    ::chmod(QFile::encodeName(old).constData(), 0755);
    const AnswersExport entries{"DVI", "Anna", "2012", 7, 14, {}};
    for (const QString &folder : {fresh, old}) {
        SCOPED_TRACE(folder.toStdString());
        const reports::ExportOutcome outcome = reports::writeAnswersExport(folder, entries);
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
        EXPECT_EQ(modeOf(outcome.path), PrivateFileBits);
        EXPECT_EQ(modeOf(folder), PrivateFolderBits);
    }
    ::umask(oldMask);
}

TEST(AnswersExport, AFolderOrFileThatCannotBeWrittenIsTold)
{
    TempDir temp;
    const AnswersExport entries{"B01", "Pere", "2014", 3, 12, {}};

    // A file stands where the folder should be.
    temp.write("fitxer", "x");
    // The folder cannot be created beneath a regular file, and the error starts by naming the
    // folder.
    const reports::ExportOutcome noFolder =
        reports::writeAnswersExport(temp.path("fitxer/Exportació"), entries);
    EXPECT_FALSE(noFolder.ok);
    EXPECT_TRUE(noFolder.error.startsWith(QStringLiteral("No s'ha pogut crear la carpeta «")))
        << noFolder.error.toStdString();

    // A folder stands where the file should be: the old one stays.
    const QString folder = temp.path("Exportació");
    // A directory named exactly like the export file makes the final replace impossible.
    ASSERT_TRUE(QDir().mkpath(folder + "/B01-00003.xp"));
    const reports::ExportOutcome noFile = reports::writeAnswersExport(folder, entries);
    EXPECT_FALSE(noFile.ok);
    EXPECT_TRUE(noFile.error.startsWith(QStringLiteral("No s'ha pogut escriure l'arxiu «")))
        << noFile.error.toStdString();
    EXPECT_TRUE(noFile.error.contains(QStringLiteral("B01-00003.xp")));
    // Only the blocking directory remains, so a failed write leaves no temporary beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"B01-00003.xp"})
        << "no temporary left";
}

TEST(AnswersExport, TheMessageNamesTheFileInThePlatformsForm)
{
    // The path is given with forward slashes and the expected text converts it to native
    // separators, so on Windows the message shows backslashes.
    EXPECT_EQ(reports::exportDoneMessage("Anna", "/dades/Exportació/DVI-00007.xp"),
              QStringLiteral("Les respostes de Anna s'han exportat a l'arxiu:\n")
                  + QDir::toNativeSeparators("/dades/Exportació/DVI-00007.xp"));
    EXPECT_EQ(reports::exportDoneTitle(), QStringLiteral("Exportació finalitzada"));
}

} // namespace
