#include "base/jet/JetFile.h"

#include "base/files/FileDescriptors.h"
#include "base/jet/JetPages.h"
#include "base/jet/JetText.h"
#include "base/jet/StderrCapture.h"
#include "base/text/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <mdbtools.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tavex::jet {

namespace {

// libmdb keeps no global state we rely on, but it is not written for threads
// either: one call into it at a time.
std::recursive_mutex &libmdbLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// The first bytes of a Jet file: a header page whose format name says which
// engine wrote it.
constexpr char JetMagic[] = "Standard Jet DB";
constexpr char AceMagic[] = "Standard ACE DB";
constexpr int MagicOffset = 4;
constexpr int VersionOffset = 0x14;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString notJetText(const QString &path)
{
    return QStringLiteral("«%1» no és un fitxer de base de dades Access (Jet).").arg(shown(path));
}

QString damagedText(const QString &path, const QString &detail)
{
    return QStringLiteral("«%1» està incomplet o malmès: %2.").arg(shown(path), detail);
}

QString encryptedText(const QString &path)
{
    return QStringLiteral(
               "«%1» és una base de dades Access amb les pàgines xifrades, i no es pot "
               "llegir. Obriu-la amb Access, traieu-ne el xifratge i torneu-ho a provar.")
        .arg(shown(path));
}

[[noreturn]] void refuse(JetFault fault, const QString &path, const QString &message)
{
    throw JetError(fault, path, message);
}

// The first bytes of a file, as many as tell whether it is a Jet file.
struct FileStart {
    QByteArray bytes;
    qint64 size = 0;
};

// The start of the file at `path`, or a refusal when it cannot be read. Read
// through our own descriptor so that a missing file, a folder or a file we
// may not read is told apart before libmdb sees it.
FileStart readStart(const QString &path)
{
#ifdef Q_OS_WIN
    struct _stat64 status {};
    if (::_wstat64(reinterpret_cast<const wchar_t *>(path.utf16()), &status) != 0) {
#else
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
#endif
        const int code = errno;
        if (code == ENOENT)
            refuse(JetFault::Unreachable, path,
                   QStringLiteral("No es troba «%1».").arg(shown(path)));
        refuse(JetFault::Unreachable, path,
               QStringLiteral("No s'ha pogut llegir «%1»: %2.")
                   .arg(shown(path), systemErrorText(code)));
    }
    if (S_ISDIR(status.st_mode))
        refuse(JetFault::Unreachable, path,
               QStringLiteral("«%1» és una carpeta, no un fitxer de base de dades Access (Jet).")
                   .arg(shown(path)));
    if (!S_ISREG(status.st_mode))
        refuse(JetFault::NotJet, path, notJetText(path));
    const int fd = openDescriptor(path, O_RDONLY);
    if (fd < 0) {
        const int code = errno;
        refuse(JetFault::Unreachable, path,
               QStringLiteral("No s'ha pogut llegir «%1»: %2.")
                   .arg(shown(path), systemErrorText(code)));
    }
    QByteArray start(PagesLookedAt, '\0');
    const qint64 got = readDescriptorAt(fd, start.data(), start.size(), 0);
    const int code = errno;
    ::close(fd);
    if (got < 0)
        refuse(JetFault::Unreachable, path,
               QStringLiteral("No s'ha pogut llegir «%1»: %2.")
                   .arg(shown(path), systemErrorText(code)));
    start.truncate(got);
    return {start, qint64(status.st_size)};
}

bool isJetHeader(const QByteArray &header)
{
    // The format name stands at the top of the header page.
    if (header.size() <= VersionOffset || header.at(0) != 0)
        return false;
    const QByteArray magic = header.mid(MagicOffset, int(sizeof(JetMagic)));
    return magic == QByteArray(JetMagic, sizeof(JetMagic))
           || magic == QByteArray(AceMagic, sizeof(AceMagic));
}

JetType typeOf(int mdbType)
{
    switch (mdbType) {
    case MDB_BOOL: return JetType::Boolean;
    case MDB_BYTE: return JetType::Byte;
    case MDB_INT: return JetType::Integer16;
    case MDB_LONGINT: return JetType::Integer32;
    case MDB_FLOAT: return JetType::Float;
    case MDB_DOUBLE: return JetType::Double;
    case MDB_MONEY: return JetType::Currency;
    case MDB_DATETIME: return JetType::DateTime;
    case MDB_TEXT: return JetType::Text;
    case MDB_MEMO: return JetType::Memo;
    default: return JetType::Other;
    }
}

// What is wrong with the map of the pages that hold the rows of table
// `name`, as a phrase; empty when it is sound. libmdb walks the map as it
// finds it: an empty one, or one naming pages past the end of the file,
// makes it read beyond its buffers.
QString usageMapFault(MdbHandle *mdb, MdbTableDef *def, const QString &name, qint64 pageCount)
{
    const QString unreadable =
        QStringLiteral("el mapa de pàgines de la taula «%1» no es pot llegir").arg(name);
    const QString beyond = QStringLiteral("la taula «%1» té dades més enllà del final del fitxer "
                                          "(el fitxer només té %2 pàgines)")
                               .arg(name)
                               .arg(pageCount);
    if (!def->usage_map || def->map_sz < 1)
        return unreadable;
    const unsigned char kind = def->usage_map[0];
    if (kind > 1)
        return unreadable;
    if (kind == 1) {
        // A map of map pages: each names a page that holds a bitmap.
        for (size_t at = 1; at + 4 <= def->map_sz; at += 4) {
            const quint32 mapPage = quint32(mdb_get_int32(def->usage_map, int(at)));
            if (mapPage >= quint64(pageCount))
                return beyond;
        }
    }
    gint32 page = 0;
    while ((page = mdb_map_find_next(mdb, def->usage_map, guint(def->map_sz), guint32(page))) > 0)
        if (page >= pageCount)
            return beyond;
    return {};
}

// libmdb reads its catalog through the table on page 2 without a check of
// its map: look at that table first.
bool catalogTableSound(MdbHandle *mdb, qint64 pageCount)
{
    MdbCatalogEntry entry{};
    entry.mdb = mdb;
    entry.object_type = MDB_TABLE;
    entry.table_pg = 2;
    std::strcpy(entry.object_name, "MSysObjects");
    MdbTableDef *def = mdb_read_table(&entry);
    if (!def)
        return false;
    const bool sound = usageMapFault(mdb, def, QString(), pageCount).isEmpty();
    mdb_free_tabledef(def);
    return sound;
}

} // namespace

JetError::JetError(JetFault fault, const QString &file, const QString &message)
    : std::runtime_error(message.toStdString()), m_fault(fault), m_file(file), m_message(message)
{
}

QString noTableText(const QString &file, const QString &table)
{
    return QStringLiteral("«%1» no té cap taula «%2».").arg(shown(file), table);
}

QString noColumnText(const QString &file, const QString &table, const QString &column)
{
    return QStringLiteral("La taula «%1» de «%2» no té cap columna «%3».")
        .arg(table, shown(file), column);
}

// The open libmdb handle and what the catalog says, shared by a file and the
// tables read from it so that a table may outlive the JetFile object.
class JetHandle {
public:
    JetHandle(const QString &filePath, MdbHandle *handle) : path(filePath), mdb(handle) {}
    ~JetHandle()
    {
        std::lock_guard guard(libmdbLock());
        mdb_close(mdb);
    }
    JetHandle(const JetHandle &) = delete;
    JetHandle &operator=(const JetHandle &) = delete;

    QString path;
    MdbHandle *mdb;
    qint64 pageCount = 0;
    QStringList tables;
    std::vector<MdbCatalogEntry *> entries; // owned by libmdb's catalog, one per name in `tables`
};

struct JetTable::State {
    std::shared_ptr<JetHandle> handle;
    MdbTableDef *def = nullptr;
    QString name;
    std::vector<JetColumn> columns;
    std::vector<MdbField> fields;
    qint64 rowsRead = 0;
    bool ended = false;
    // The rows are walked here, not by libmdb, which skips a row it cannot
    // place without a word and takes for a row whatever a page points at.
    PageLayout layout;
    qint64 page = 0; // the data page in hand; 0 before the first
    int rowsOnPage = 0;
    int nextRow = 0;
    // The columns the table's counter (AutoNumber) fills, and the last
    // number it gave.
    std::vector<size_t> counted;
    qint64 lastCounted = 0;

    ~State()
    {
        if (def) {
            std::lock_guard guard(libmdbLock());
            mdb_free_tabledef(def);
        }
    }

    [[noreturn]] void damaged(const QString &detail) const
    {
        refuse(JetFault::Damaged, handle->path, damagedText(handle->path, detail));
    }

    [[noreturn]] void unreadableRow() const
    {
        damaged(QStringLiteral("una fila de la taula «%1» no es pot llegir").arg(name));
    }

    // Moves to the next data page the table's map names and checks how it
    // places its rows; false after the last.
    bool enterNextPage()
    {
        MdbHandle *mdb = handle->mdb;
        const gint32 found =
            mdb_map_find_next(mdb, def->usage_map, guint(def->map_sz), guint32(page));
        if (found == 0)
            return false;
        if (found < 0 || found >= handle->pageCount
            || mdb_read_pg(mdb, gulong(found)) != layout.pageSize)
            damaged(
                QStringLiteral("el mapa de pàgines de la taula «%1» no es pot llegir").arg(name));
        page = found;
        if (const QString fault =
                dataPageFault(mdb->pg_buf, layout, page, quint32(def->entry->table_pg), name);
            !fault.isEmpty())
            damaged(fault);
        rowsOnPage = rowCount(mdb->pg_buf, layout);
        nextRow = 0;
        return true;
    }

    // Cracks the next row that is not deleted into `fields`, its page in
    // libmdb's buffer; false after the last.
    bool crackNextRow()
    {
        for (;;) {
            if (page == 0 || nextRow >= rowsOnPage) {
                if (!enterNextPage())
                    return false;
                continue;
            }
            const RowPlace place = rowPlace(handle->mdb->pg_buf, layout, nextRow++);
            // An empty place holds no row; a row lost so is told by the count.
            if (place.deleted || place.size == 0)
                continue;
            if (mdb_crack_row(def, place.start, size_t(place.size), fields.data()) < 0)
                unreadableRow();
            return true;
        }
    }

    // A number the counter cannot have given is a row made up by damage. A
    // number twice is not: a file without a unique index may hold one so.
    void checkCounted(const std::vector<QVariant> &values) const
    {
        for (const size_t column : counted) {
            const QVariant &value = values[column];
            const qint64 number = value.isNull() ? 0 : value.toLongLong();
            if (number >= 1 && number <= lastCounted)
                continue;
            damaged(QStringLiteral("una fila de la taula «%1» té a la columna «%2» %3, i el "
                                   "comptador d'aquesta columna només ha donat els números de "
                                   "l'1 al %4")
                        .arg(name, columns[column].name,
                             value.isNull() ? QStringLiteral("un valor nul")
                                            : QStringLiteral("el número %1").arg(number))
                        .arg(lastCounted));
        }
    }

    // The bytes `size` from `start` on the page in hand; none past its end.
    std::optional<QByteArray> pageBytes(int start, int size) const
    {
        const MdbHandle *mdb = handle->mdb;
        if (start < 0 || size < 0 || start + size > int(mdb->fmt->pg_size))
            return std::nullopt;
        return QByteArray(reinterpret_cast<const char *>(mdb->pg_buf) + start, size);
    }

    // A memo's stored bytes, from the twelve bytes at `start` that say where
    // they lie: after them, on one page of long values, or on a chain of
    // such pages. None when they lead nowhere.
    std::optional<QByteArray> memoBytes(int start, int size) const
    {
        MdbHandle *mdb = handle->mdb;
        if (size < MDB_MEMO_OVERHEAD)
            return QByteArray(); // as libmdb reads it: empty
        const std::optional<QByteArray> head = pageBytes(start, MDB_MEMO_OVERHEAD);
        if (!head)
            return std::nullopt;
        const quint32 length = quint32(mdb_get_int32(mdb->pg_buf, start));
        gint32 pageRow = gint32(mdb_get_int32(mdb->pg_buf, start + 4));
        if (length & 0x80000000u)
            return pageBytes(start + MDB_MEMO_OVERHEAD, size - MDB_MEMO_OVERHEAD);
        void *rowPage = nullptr;
        int rowStart = 0;
        size_t rowSize = 0;
        if (length & 0x40000000u) {
            if (mdb_find_pg_row(mdb, pageRow, &rowPage, &rowStart, &rowSize) != 0 || rowStart < 0
                || rowStart + qint64(rowSize) > mdb->fmt->pg_size)
                return std::nullopt;
            return QByteArray(static_cast<const char *>(rowPage) + rowStart, qsizetype(rowSize));
        }
        if (length & 0xff000000u)
            return std::nullopt;
        // Each page of the chain starts with the next one's place.
        QByteArray bytes;
        while (pageRow != 0 && bytes.size() < qint64(length)) {
            if (mdb_find_pg_row(mdb, pageRow, &rowPage, &rowStart, &rowSize) != 0 || rowSize < 4
                || rowStart < 0 || rowStart + qint64(rowSize) > mdb->fmt->pg_size)
                return std::nullopt;
            bytes.append(static_cast<const char *>(rowPage) + rowStart + 4, qsizetype(rowSize) - 4);
            pageRow = gint32(mdb_get_int32(rowPage, rowStart));
        }
        if (bytes.size() < qint64(length))
            return std::nullopt;
        bytes.truncate(qsizetype(length));
        return bytes;
    }

    // A text from its stored bytes. Jet 4 keeps UTF-16, read here as it is
    // (libmdb's conversion takes it for UCS-2 and makes "??" of a character
    // beyond U+FFFF, and a C string ends at a NUL). Jet 3 keeps the file's
    // code page: libmdb converts it, a stretch between NULs at a time.
    std::optional<QString> storedText(const QByteArray &stored) const
    {
        MdbHandle *mdb = handle->mdb;
        if (!IS_JET3(mdb))
            return jet4Text(stored);
        QString text;
        const QList<QByteArray> parts = stored.split('\0');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                text += QChar(u'\0');
            const QByteArray &part = parts[i];
            if (part.isEmpty())
                continue;
            // A byte of a code page is at most three bytes of UTF-8.
            QByteArray converted(part.size() * 3 + 1, '\0');
            const int length = mdb_unicode2ascii(mdb, part.constData(), size_t(part.size()),
                                                 converted.data(), size_t(converted.size()));
            text += QString::fromUtf8(converted.constData(), length);
        }
        return text;
    }

    QVariant value(const MdbField &field, const MdbColumn &column) const
    {
        MdbHandle *mdb = handle->mdb;
        // A yes/no column keeps its value in the null mask: it is never Null.
        if (column.col_type == MDB_BOOL)
            return QVariant(!field.is_null);
        if (field.is_null)
            return QVariant();
        const int start = field.start;
        const int size = field.siz;
        auto needs = [&](int bytes) {
            if (size < bytes)
                damaged(QStringLiteral("un valor de la columna «%1» de la taula «%2» és massa curt")
                            .arg(QString::fromUtf8(column.name), name));
        };
        switch (column.col_type) {
        case MDB_BYTE: needs(1); return QVariant(qint64(mdb_get_byte(mdb->pg_buf, start)));
        case MDB_INT: needs(2); return QVariant(qint64(qint16(mdb_get_int16(mdb->pg_buf, start))));
        case MDB_LONGINT:
            needs(4);
            return QVariant(qint64(qint32(mdb_get_int32(mdb->pg_buf, start))));
        case MDB_FLOAT: needs(4); return QVariant(double(mdb_get_single(mdb->pg_buf, start)));
        case MDB_DOUBLE: needs(8); return QVariant(mdb_get_double(mdb->pg_buf, start));
        case MDB_MONEY: {
            // A currency value is a 64-bit count of ten-thousandths.
            needs(8);
            const quint64 low = quint32(mdb_get_int32(mdb->pg_buf, start));
            const quint64 high = quint32(mdb_get_int32(mdb->pg_buf, start + 4));
            return QVariant(double(qint64((high << 32) | low)) / 10000.0);
        }
        case MDB_DATETIME: {
            needs(8);
            struct tm parts {};
            mdb_date_to_tm(mdb_get_double(mdb->pg_buf, start), &parts);
            const QDate date(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
            const QTime time(parts.tm_hour, parts.tm_min, parts.tm_sec);
            return QVariant(QDateTime(date, time));
        }
        case MDB_TEXT:
        case MDB_MEMO: {
            const std::optional<QByteArray> stored =
                column.col_type == MDB_TEXT ? pageBytes(start, size) : memoBytes(start, size);
            const std::optional<QString> text = stored ? storedText(*stored) : std::nullopt;
            if (!text)
                damaged(QStringLiteral("un text de la columna «%1» de la taula «%2» no es pot "
                                       "llegir")
                            .arg(QString::fromUtf8(column.name), name));
            return QVariant(*text);
        }
        default:
            if (start < 0 || size < 0 || start + size > mdb->fmt->pg_size)
                damaged(QStringLiteral(
                            "un valor de la columna «%1» de la taula «%2» surt de la seva pàgina")
                            .arg(QString::fromUtf8(column.name), name));
            return QVariant(QByteArray(reinterpret_cast<const char *>(mdb->pg_buf) + start, size));
        }
    }
};

JetTable::JetTable(std::unique_ptr<State> state) : m_state(std::move(state)) {}
JetTable::JetTable(JetTable &&) noexcept = default;
JetTable &JetTable::operator=(JetTable &&) noexcept = default;
JetTable::~JetTable() = default;

const QString &JetTable::name() const
{
    return m_state->name;
}

const std::vector<JetColumn> &JetTable::columns() const
{
    return m_state->columns;
}

int JetTable::columnIndex(const QString &name) const
{
    const auto &columns = m_state->columns;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return int(i);
    return -1;
}

qint64 JetTable::catalogRowCount() const
{
    return m_state->def->num_rows;
}

qint64 JetTable::rowsRead() const
{
    return m_state->rowsRead;
}

bool JetTable::next(std::vector<QVariant> &values)
{
    State &state = *m_state;
    if (state.ended)
        return false;
    std::lock_guard guard(libmdbLock());
    // libmdb tells what it cannot read on stderr, in English, and reads on:
    // whatever it says while reading a row tells a damaged file.
    const StderrCapture complaints;
    MdbTableDef *def = state.def;
    if (!state.crackNextRow()) {
        state.ended = true;
        if (complaints.heard())
            state.unreadableRow();
        if (state.rowsRead < qint64(def->num_rows))
            state.damaged(
                QStringLiteral("la taula «%1» ha de tenir %2 files i només se n'han pogut "
                               "llegir %3")
                    .arg(state.name)
                    .arg(def->num_rows)
                    .arg(state.rowsRead));
        return false;
    }
    // A row beyond the catalog's count is one that a damaged page made up,
    // or one deleted that came back.
    if (++state.rowsRead > qint64(def->num_rows))
        state.damaged(QStringLiteral("la taula «%1» ha de tenir %2 files i n'hi ha més")
                          .arg(state.name)
                          .arg(def->num_rows));
    values.resize(state.columns.size());
    for (size_t i = 0; i < state.columns.size(); ++i) {
        const auto *column =
            static_cast<const MdbColumn *>(g_ptr_array_index(def->columns, guint(i)));
        values[i] = state.value(state.fields[i], *column);
    }
    if (complaints.heard())
        state.unreadableRow();
    state.checkCounted(values);
    return true;
}

std::vector<std::vector<QVariant>> JetTable::readAll()
{
    std::vector<std::vector<QVariant>> rows;
    std::vector<QVariant> values;
    while (next(values))
        rows.push_back(values);
    return rows;
}

JetFile::JetFile(const QString &path)
{
    const FileStart start = readStart(path);
    if (start.bytes.isEmpty())
        refuse(JetFault::NotJet, path,
               QStringLiteral("«%1» és buit: no és un fitxer de base de dades Access (Jet).")
                   .arg(shown(path)));
    if (!isJetHeader(start.bytes)) {
        if (pagesLookLikeJet(start.bytes, start.size))
            refuse(JetFault::Damaged, path,
                   damagedText(path, QStringLiteral("la seva capçalera no és la d'una base de "
                                                    "dades Access (Jet), però la resta del "
                                                    "fitxer sí que ho és")));
        refuse(JetFault::NotJet, path, notJetText(path));
    }

    std::lock_guard guard(libmdbLock());
    // libmdb converts texts to the character set this variable names; we
    // take them as UTF-8, so a value left in the environment must not apply.
    qunsetenv("MDBICONV");
    // Its debugging options would print its workings as it reads.
    qunsetenv("MDBOPTS");
    // What it says while opening is not shown: what it could not read is
    // told from what it gives back.
    const StderrCapture complaints;
    MdbHandle *mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb)
        refuse(JetFault::NotJet, path, notJetText(path));
    auto handle = std::make_shared<JetHandle>(path, mdb);

    const qint64 pageSize = mdb->fmt->pg_size;
    const qint64 fileSize = QFileInfo(path).size();
    handle->pageCount = fileSize / pageSize;
    // The catalog's table lies on page 2; a file without it is no database.
    if (handle->pageCount < 3)
        refuse(JetFault::Damaged, path,
               damagedText(path, QStringLiteral("el fitxer s'acaba abans del catàleg de taules")));
    // A Jet file is whole pages. libmdb reads the missing part of a page cut
    // short as zeros, which would give made-up values instead of an error.
    if (fileSize % pageSize != 0)
        refuse(JetFault::Damaged, path,
               damagedText(path, QStringLiteral("el fitxer s'acaba a mitja pàgina")));

    GPtrArray *catalog =
        catalogTableSound(mdb, handle->pageCount) ? mdb_read_catalog(mdb, MDB_TABLE) : nullptr;
    if (!catalog || catalog->len == 0) {
        // With a page key in the header libmdb decodes every page; when that
        // gives no catalog, the pages are encrypted some other way.
        if (mdb->f->db_key != 0)
            refuse(JetFault::Encrypted, path, encryptedText(path));
        refuse(JetFault::Damaged, path,
               damagedText(path, QStringLiteral("el catàleg de taules no es pot llegir")));
    }
    for (guint i = 0; i < catalog->len; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(catalog, i));
        if (!mdb_is_user_table(entry))
            continue;
        handle->tables << QString::fromUtf8(entry->object_name);
        handle->entries.push_back(entry);
    }
    m_handle = std::move(handle);
}

JetFile::JetFile(JetFile &&) noexcept = default;
JetFile &JetFile::operator=(JetFile &&) noexcept = default;
JetFile::~JetFile() = default;

const QString &JetFile::path() const
{
    return m_handle->path;
}

int JetFile::jetVersion() const
{
    return m_handle->mdb->f->jet_version == MDB_VER_JET3 ? 3 : 4;
}

QStringList JetFile::tableNames() const
{
    return m_handle->tables;
}

bool JetFile::hasTable(const QString &name) const
{
    return m_handle->tables.contains(name);
}

JetTable JetFile::table(const QString &name) const
{
    const JetHandle &handle = *m_handle;
    const qsizetype at = handle.tables.indexOf(name);
    if (at < 0)
        refuse(JetFault::NoTable, handle.path, noTableText(handle.path, name));

    auto state = std::make_unique<JetTable::State>();
    state->handle = m_handle;
    state->name = name;
    std::lock_guard guard(libmdbLock());
    // What libmdb says here is not shown: what it could not read is told
    // from what it gives back.
    const StderrCapture complaints;
    MdbCatalogEntry *entry = handle.entries[size_t(at)];
    if (qint64(entry->table_pg) >= handle.pageCount)
        state->damaged(
            QStringLiteral("la definició de la taula «%1» és més enllà del final del fitxer")
                .arg(name));
    state->def = mdb_read_table(entry);
    if (!state->def)
        state->damaged(QStringLiteral("la definició de la taula «%1» no es pot llegir").arg(name));
    if (!mdb_read_columns(state->def) || state->def->num_cols != state->def->columns->len)
        state->damaged(
            QStringLiteral("les columnes de la taula «%1» no es poden llegir").arg(name));

    // Every page the table's usage map names must lie within the file; a
    // file cut short is told here, before any row is read.
    MdbTableDef *def = state->def;
    if (const QString fault = usageMapFault(handle.mdb, def, name, handle.pageCount);
        !fault.isEmpty())
        state->damaged(fault);

    for (guint i = 0; i < def->num_cols; ++i) {
        const auto *column = static_cast<const MdbColumn *>(g_ptr_array_index(def->columns, i));
        state->columns.push_back(
            {QString::fromUtf8(column->name), typeOf(column->col_type), column->col_size});
        if (column->col_type == MDB_LONGINT && column->is_long_auto)
            state->counted.push_back(i);
    }
    state->fields.resize(def->num_cols);
    state->layout = {int(handle.mdb->fmt->pg_size), int(handle.mdb->fmt->row_count_offset)};
    if (!state->counted.empty()) {
        // The definition keeps the last number the counter gave after the
        // count of rows.
        if (mdb_read_alt_pg(handle.mdb, entry->table_pg) != handle.mdb->fmt->pg_size)
            state->damaged(
                QStringLiteral("la definició de la taula «%1» no es pot llegir").arg(name));
        state->lastCounted =
            qint32(mdb_get_int32(handle.mdb->alt_pg_buf, handle.mdb->fmt->tab_num_rows_offset + 4));
    }
    return JetTable(std::move(state));
}

bool JetFile::looksLikeJet(const QString &path)
{
    try {
        const FileStart start = readStart(path);
        return isJetHeader(start.bytes) || pagesLookLikeJet(start.bytes, start.size);
    } catch (const JetError &) {
        return false;
    }
}

} // namespace tavex::jet
