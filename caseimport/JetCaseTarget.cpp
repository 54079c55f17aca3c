/*
 * Decides where an import goes when the data folder's case database is still a Jet file. With no
 * such file it returns a target with no replacement and an empty path. Otherwise only that same
 * file may be imported: a replacement is begun, a path for the new database is staged, and an
 * empty case database is created there under the given key. Each failure throws SourceError ending
 * in the same closing phrase.
 */
#include "caseimport/JetCaseTarget.h"

#include "base/database/DbError.h"
#include "base/datafolder/JetDataFiles.h"
#include "base/text/ConsoleText.h"
#include "caseimport/CaseSource.h"
#include "casestore/AlumneTable.h"

#include <QDir>
#include <QFileInfo>

namespace tavex::caseimport {

JetCaseTarget jetCaseTarget(const AppPaths &paths, const QString &source, const QString &key)
{
    JetCaseTarget target;
    const QString jet = findJetDataFiles(paths).cases;
    if (jet.isEmpty())
        return target;
    const QString nothing = QStringLiteral(" No s'ha importat res.");
    // The same file by any name: through the data folder's link or not.
    if (QFileInfo(source).canonicalFilePath() != QFileInfo(jet).canonicalFilePath())
        throw SourceError(QStringLiteral("La base de dades de casos %1 encara és en format Access "
                                         "(Jet): porteu-la primer amb l'ordre «tavex-importa %2» "
                                         "(o obrint TAVEX Anàlisi i responent «Sí») i després "
                                         "importeu-hi %3.")
                              .arg(QDir::toNativeSeparators(jet), commandLineArgument(jet),
                                   QDir::toNativeSeparators(source))
                          + nothing);
    target.replacement = std::make_unique<JetReplacement>(paths.dataFolder);
    QString why;
    // begin() fails, with its reason put in `why`, for instance when another conversion holds the
    // data folder; nothing is staged then.
    if (!target.replacement->begin(&why))
        throw SourceError(why + nothing);
    target.newDatabase = target.replacement->stage(jet, paths.caseDatabase(), &why);
    if (target.newDatabase.isEmpty())
        throw SourceError(why + nothing);
    try {
        // Engine errors get the engine's own text through engineErrorText; any other
        // std::exception keeps its what() text.
        createCaseDatabase(target.newDatabase, key);
    } catch (const db::DbError &error) {
        throw SourceError(engineErrorText(
            QStringLiteral("No s'ha pogut crear la base de dades de casos nova.") + nothing,
            error));
    } catch (const std::exception &error) {
        throw SourceError(QString::fromStdString(error.what()) + nothing);
    }
    return target;
}

} // namespace tavex::caseimport
