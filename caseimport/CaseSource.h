#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>
#include <vector>

namespace tavex::caseimport {

// Table Alumne of a file cases are imported from, read row by row in the
// file's order, each row's values by ordinal. A value is as the file stores
// it: a Null is a null QVariant, a number stays a whole number or a double,
// a yes/no a bool.
class CaseSource {
public:
    virtual ~CaseSource() = default;

    // The file, for messages.
    virtual QString file() const = 0;
    // The columns of Alumne in their stored order.
    virtual QStringList columnNames() const = 0;
    // Goes back before the first row: an import reads the rows twice, once
    // to plan and once to write.
    virtual void rewind() = 0;
    // The next row into `row`; false after the last. Throws SourceError when
    // the file cannot be read on.
    virtual bool next(std::vector<QVariant> &row) = 0;
    // What reading the row next() gave last had to change, one Catalan
    // phrase per value (bytes a text cannot be read as); empty when nothing.
    virtual QStringList readingChanges() const { return {}; }
};

// A source that cannot be opened or read: the message (Catalan) names the file.
class SourceError : public std::runtime_error {
public:
    explicit SourceError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace tavex::caseimport
