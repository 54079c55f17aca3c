/*
 * Builds the two texts that name a printed case: its PDF file name and its page footer, both from
 * the case's file stem.
 */
#include "reports/PrintedCase.h"

#include "casestore/CaseName.h"
#include "reports/AnswersExport.h"

namespace tavex::reports {

QString printedDocumentName(const PrintedCase &who, const QString &document)
{
    return caseFileStem(who.eap, who.referencia) + u'-' + document;
}

QString pageFooterText(const PrintedCase &who, const QDate &printed)
{
    QStringList parts{QStringLiteral("Cas ") + caseFileStem(who.eap, who.referencia)};
    const QString nom = storedName(who.nom);
    // An empty stored name leaves its part out, so no two separators meet.
    if (!nom.isEmpty())
        parts << nom;
    parts << QStringLiteral("imprès el ") + printed.toString(QStringLiteral("dd/MM/yyyy"));
    return parts.join(QStringLiteral(" · "));
}

} // namespace tavex::reports
