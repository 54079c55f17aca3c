// Access files given way to this program's databases: the originals kept as
// copies, and every entry back as it was when the replacement fails.

#include "base/datafolder/JetReplacement.h"
#include "support/FileModes.h"
#include "support/JetFixtures.h"
#include "support/LinksAndPipes.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace tavex;

namespace {

// An entry as a user would find it: a link by its own text, a file by its
// mode and bytes.
QString entryShape(const QString &path)
{
#ifndef _WIN32
    if (QFileInfo(path).isSymLink()) {
        QByteArray text(4096, '\0');
        const ssize_t size =
            ::readlink(QFile::encodeName(path).constData(), text.data(), size_t(text.size()));
        return QStringLiteral("link %1").arg(QString::fromLocal8Bit(text.left(size)));
    }
#endif
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("nothing");
    return QStringLiteral("file %1 %2")
        .arg(modeOf(path), 0, 8)
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(JetReplacement, AFailureHalfWayPutsEveryEntryBackAsItWas)
{
    if (!LinksAndPipes::Possible)
        GTEST_SKIP() << "no symbolic links here";
    TempDir temp;
    // The norms: a link to a USB stick's file. The cases: only in the
    // application folder, to be placed where the data folder has none.
    for (const char *folder : {"llapis", "dades", "programa"})
        QDir().mkpath(temp.path(folder));
    const QString stick = temp.path("llapis/Barems.mdb");
    QFile::copy(jetFixture("Barems.mdb"), stick);
    QFile::setPermissions(stick, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                     | QFile::ReadOther);
    const QString norms = temp.path("dades/Barems.mdb");
    ASSERT_TRUE(QFile::link("../llapis/Barems.mdb", norms));
    const QString appCases = temp.path("programa/TAVEX-Kelmar.mdb");
    QFile::copy(jetFixture("TAVEX-Kelmar.mdb"), appCases);
    const QString cases = temp.path("dades/TAVEX-Kelmar.mdb");

    JetReplacement replacing(temp.path("dades"));
    QString why;
    ASSERT_TRUE(replacing.begin(&why)) << why.toStdString();
    const QString newNorms = replacing.stage(norms, norms, &why);
    const QString newCases = replacing.stage(appCases, cases, &why);
    ASSERT_FALSE(newNorms.isEmpty() || newCases.isEmpty()) << why.toStdString();
    writeFile(newNorms, "barems nous");
    writeFile(newCases, "casos nous");
    // Meanwhile a file the replacement knows nothing of takes the cases'
    // name: it is not written over, and the norms, already placed, go back.
    writeFile(cases, "d'algú");
    const QStringList watched{norms, stick, appCases, cases};
    const auto shapes = [&] {
        QStringList shown;
        for (const QString &path : watched)
            shown << path + ": " + entryShape(path);
        return shown.join(u'\n').toStdString();
    };
    const std::string before = shapes();

    EXPECT_FALSE(replacing.putInPlace(QDateTime::currentDateTime(), &why));
    EXPECT_TRUE(why.contains(QDir::toNativeSeparators(cases))) << why.toStdString();
    EXPECT_EQ(shapes(), before);
    EXPECT_FALSE(QFileInfo::exists(temp.path("dades/Còpies de seguretat"))) << "no copy kept";
}
