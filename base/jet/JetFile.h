#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

// Reading Access (Jet 3 and Jet 4) database files through libmdb. Read only:
// nothing here writes to the file. libmdb is not thread-safe; every call into
// it made from here is serialised on one lock, so a reader may live on any
// thread, but one JetFile and its tables belong to one thread at a time.

namespace tavex::jet {

// Why a Jet file was refused.
enum class JetFault {
    Unreachable, // missing, a folder, no permission to read
    NotJet,      // not a Jet database file (empty, text, another format)
    Encrypted,   // its pages are encrypted and cannot be read without the key
    Damaged,     // truncated or malformed: a page beyond the end, a catalog that cannot be read
    NoTable,     // the table asked for is not in the file
};

// A refusal. The message, in Catalan, names the file and says what is wrong,
// ready to show the user.
class JetError : public std::runtime_error {
public:
    JetError(JetFault fault, const QString &file, const QString &message);
    JetFault fault() const { return m_fault; }
    const QString &file() const { return m_file; }
    const QString &message() const { return m_message; }

private:
    JetFault m_fault;
    QString m_file;
    QString m_message;
};

// The kind of a column, as the reader gives its values.
enum class JetType {
    Boolean,   // yes/no: bool
    Byte,      // qint64
    Integer16, // qint64
    Integer32, // qint64 (AutoNumber too)
    Float,     // double
    Double,    // double
    Currency,  // double
    DateTime,  // QDateTime (local time, as Access keeps it)
    Text,      // QString
    Memo,      // QString
    Other,     // binary, OLE, replication id, numeric, ...: QByteArray of the raw bytes
};

struct JetColumn {
    QString name;
    JetType type = JetType::Other;
    int size = 0; // bytes the format gives the column (text: in bytes, two per character)
};

class JetHandle; // the open libmdb handle, shared by the file and its tables

// One table of a Jet file: its columns in stored order and a forward reader of
// its rows, in the order they lie in the file.
class JetTable {
public:
    JetTable(JetTable &&) noexcept;
    JetTable &operator=(JetTable &&) noexcept;
    ~JetTable();

    const QString &name() const;
    const std::vector<JetColumn> &columns() const;
    // The column's place (0-based), or -1 when there is none of that name
    // (compared exactly, accents included).
    int columnIndex(const QString &name) const;
    // The number of rows the file's catalog claims.
    qint64 catalogRowCount() const;

    // Reads the next row into `values`, one per column in stored order: a Null
    // is a null QVariant, an empty text an empty non-null QString. Returns
    // false after the last row. Throws JetError (Damaged) when a page places
    // its rows outside its bounds, a row cannot be read, the rows are more or
    // fewer than the catalog counts, or a counter (AutoNumber) column holds a
    // number the counter has not given.
    bool next(std::vector<QVariant> &values);
    qint64 rowsRead() const;

    // Every row from the current place to the end (next() in a loop).
    std::vector<std::vector<QVariant>> readAll();

private:
    friend class JetFile;
    struct State;
    explicit JetTable(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

// An open Jet file. Opening checks the header and reads the catalog; a file
// that cannot be read is refused then, with a JetError. A database password
// needs no handling: it only masks the header.
class JetFile {
public:
    // Throws JetError (Unreachable, NotJet, Encrypted, Damaged).
    explicit JetFile(const QString &path);
    JetFile(JetFile &&) noexcept;
    JetFile &operator=(JetFile &&) noexcept;
    ~JetFile();

    const QString &path() const;
    int jetVersion() const; // 3 or 4 (Access 2007 and later files count as 4)
    // The user tables, in catalog order (system tables left out).
    QStringList tableNames() const;
    bool hasTable(const QString &name) const;
    // Throws JetError (NoTable) naming the table and the file, or (Damaged)
    // when its definition cannot be read.
    JetTable table(const QString &name) const;

    // Whether the file at `path` is laid out like a Jet database: its header,
    // or when the header is damaged its pages (no library call). For telling
    // a Jet source from other sources; a damaged one is then refused as such.
    static bool looksLikeJet(const QString &path);

private:
    std::shared_ptr<JetHandle> m_handle;
};

// The Catalan sentence telling that `table` is not in `file`, as JetFile::table
// throws it; for callers that check names themselves.
QString noTableText(const QString &file, const QString &table);
// The same for a column missing from a table.
QString noColumnText(const QString &file, const QString &table, const QString &column);

} // namespace tavex::jet
