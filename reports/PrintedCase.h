#pragma once

#include <QDate>
#include <QString>

// Who a printed document is about, as every page says it and as its PDF
// file is named.

namespace tavex::reports {

struct PrintedCase {
    QString eap; // displayed text of the team list
    qint64 referencia = 0;
    QString nom; // the name or reference text
};

// The documents, as their PDF names give them.
inline const QString AnswersDocument = QStringLiteral("respostes");
inline const QString ResultsDocument = QStringLiteral("resultats");
inline const QString GraphsDocument = QStringLiteral("grafics");

// "B07-00012-respostes": the case's file stem and the document; the printer
// adds the date and time.
QString printedDocumentName(const PrintedCase &who, const QString &document);

// The left part of every page's footer: "Cas B07-00012 · <name> · imprès el
// 13/12/2026", the name cleaned as it is stored.
QString pageFooterText(const PrintedCase &who, const QDate &printed);

} // namespace tavex::reports
