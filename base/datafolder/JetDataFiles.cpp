#include "base/datafolder/JetDataFiles.h"

#include "base/database/FileKind.h"

#include <QDir>
#include <QFileInfo>

namespace tavex {
namespace {

// The data file at `data`, or the application-folder copy the start would
// restore it from, when it is a Jet file.
QString jetFileAt(const QString &data, const QString &app)
{
    const QString file = QFileInfo::exists(data) || QFileInfo(data).isSymLink() ? data : app;
    return db::fileKind(file) == db::FileKind::Jet ? file : QString();
}

} // namespace

QStringList JetDataFiles::all() const
{
    QStringList files;
    for (const QString &file : {cases, norms})
        if (!file.isEmpty())
            files << QDir::toNativeSeparators(file);
    return files;
}

JetDataFiles findJetDataFiles(const AppPaths &paths)
{
    return {jetFileAt(paths.caseDatabase(), paths.appCaseDatabase()),
            jetFileAt(paths.normsDatabase(), paths.appNormsDatabase())};
}

bool sameEntry(const QString &a, const QString &b)
{
    const QFileInfo first(a), second(b);
    if (first.fileName() != second.fileName())
        return false;
    // A folder not made yet has no canonical name: its spelling tells.
    const auto folderOf = [](const QFileInfo &entry) {
        const QString canonical = QFileInfo(entry.absolutePath()).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(entry.absolutePath()) : canonical;
    };
    return folderOf(first) == folderOf(second);
}

} // namespace tavex
