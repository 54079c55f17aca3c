/*
 * Adapts the Jet reader to CaseSource: the file stays open for the object's whole life, while the
 * table Alumne is opened again on each rewind because the reader goes forward only. Reader errors,
 * whether at opening or while reading, become SourceError with the reader's message and the same
 * closing phrase.
 */
#include "caseimport/JetCaseSource.h"

#include "base/jet/JetFile.h"

#include <optional>

namespace tavex::caseimport {

namespace {

class JetCaseSource : public CaseSource {
public:
    explicit JetCaseSource(const QString &path) : m_file(path)
    {
        // rewind() must come first because it opens the table that the column loop reads; a
        // JetError thrown here, for instance for a missing table, reaches openJetSource and
        // becomes SourceError there.
        rewind();
        for (const jet::JetColumn &column : m_table->columns())
            m_columns << column.name;
    }

    QString file() const override { return m_file.path(); }
    QStringList columnNames() const override { return m_columns; }

    // The reader goes forward only: the table is opened again.
    void rewind() override
    {
        m_table.reset();
        m_table.emplace(m_file.table(QStringLiteral("Alumne")));
    }

    bool next(std::vector<QVariant> &row) override
    {
        try {
            return m_table->next(row);
        } catch (const jet::JetError &error) {
            throw SourceError(error.message() + QStringLiteral(" No s'ha importat res."));
        }
    }

private:
    jet::JetFile m_file;
    std::optional<jet::JetTable> m_table;
    QStringList m_columns;
};

} // namespace

std::unique_ptr<CaseSource> openJetSource(const QString &path)
{
    try {
        return std::make_unique<JetCaseSource>(path);
    } catch (const jet::JetError &error) {
        throw SourceError(error.message() + QStringLiteral(" No s'ha importat res."));
    }
}

} // namespace tavex::caseimport
