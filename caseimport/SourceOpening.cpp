/*
 * Works out what kind of case database a file is and opens it as a CaseSource. Checks on the file
 * itself come first. A Jet file then goes to openJetSource, an unencrypted file of this program
 * straight to OwnCaseSource, and any other file to openWithKey, which tries keys until one opens
 * it. Every refusal is thrown by refuse() as a SourceError, and the opened source's column names
 * are checked last.
 */
#include "caseimport/SourceOpening.h"

#include "base/database/DbError.h"
#include "base/database/FileKind.h"
#include "base/jet/JetFile.h"
#include "caseimport/JetCaseSource.h"
#include "caseimport/OwnCaseSource.h"
#include "caseimport/SourceColumns.h"

#include <QDir>
#include <QFileInfo>

namespace tavex::caseimport {

namespace {

// Throws and never returns; the Catalan message puts the file, written with the platform's
// separators, before the reason.
[[noreturn]] void refuse(const QString &path, const QString &why)
{
    throw SourceError(QStringLiteral("No es poden importar casos de %1: %2. No s'ha importat res.")
                          .arg(QDir::toNativeSeparators(path), why));
}

std::unique_ptr<CaseSource> openOwn(const QString &path, const QString &key)
{
    try {
        return std::make_unique<OwnCaseSource>(path, key);
    } catch (const db::DbError &error) {
        // Only a busy file becomes a SourceError here; any other engine error is rethrown
        // unchanged, so the keyed path below can still turn it into a meaning.
        if (error.kind() == db::ErrorKind::Busy)
            refuse(path, QStringLiteral("el té obert un altre programa (TAVEX Anàlisi?); "
                                        "tanqueu-lo i torneu-ho a provar"));
        throw;
    }
}

} // namespace

std::unique_ptr<CaseSource> openCaseSource(const QString &path, const QString &target,
                                           const QString &caseKey, const KeyAsker &ask)
{
    const QFileInfo info(path);
    if (!info.exists())
        refuse(path, QStringLiteral("no existeix"));
    if (!info.isFile())
        refuse(path, QStringLiteral("no és un fitxer"));
    if (info.size() == 0)
        refuse(path, QStringLiteral("el fitxer és buit"));
    // Canonical paths match the same file reached through another path or a link, so a database is
    // not imported into itself.
    if (info.canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        refuse(path, QStringLiteral("és la mateixa base de dades on s'importaria"));

    std::unique_ptr<CaseSource> source;
    // Only a Jet file clears this, so sourceColumnsFault then expects exactly 137 columns, while a
    // file of this program may carry the 138th, DataDesat.
    bool own = true;
    if (jet::JetFile::looksLikeJet(path)) {
        own = false;
        source = openJetSource(path);
    } else if (db::fileKind(path) == db::FileKind::Plain) {
        source = openOwn(path, {});
    } else {
        // An encrypted database is whole pages; anything else is no database.
        if (info.size() % 512 != 0)
            refuse(path, QStringLiteral("no és cap base de dades de casos, ni d'aquest programa "
                                        "ni en format Access (Jet)"));
        try {
            // The lambda may run once for each key tried; each try replaces source, so after a
            // success it holds the source that the right key opened.
            const KeyedOpen opened = openWithKey(
                caseKey, ask, [&](const QString &tried) { source = openOwn(path, tried); });
            if (opened.outcome == SecretOutcome::Cancelled)
                return nullptr;
            if (opened.outcome == SecretOutcome::WrongEveryTry)
                refuse(path, QStringLiteral("cap de les claus donades no l'obre (o no és cap "
                                            "base de dades de casos)"));
        } catch (const db::DbError &error) {
            const QString meaning = engineErrorMeaning(error);
            refuse(path, meaning.isEmpty() ? error.engineText() : meaning);
        }
    }
    if (const QString fault = sourceColumnsFault(source->columnNames(), path, own);
        !fault.isEmpty())
        throw SourceError(fault);
    return source;
}

} // namespace tavex::caseimport
