/*
 * Reads a Jet page's little-endian fields straight from its bytes. dataPageFault checks that a
 * page named by a table's map is a data page of that table, and that its row count and row places
 * fit within the page. Once it passes, rowCount and rowPlace read that page with no further bounds
 * checks. pagesLookLikeJet judges a file by the bytes that begin each page after the header.
 */
#include "base/jet/JetPages.h"

namespace tavex::jet {

namespace {

constexpr unsigned char DataPage = 0x01;
// Page kinds run from DataPage up to this one, and pagesLookLikeJet accepts any kind in that
// range.
constexpr unsigned char LastPageKind = 0x05; // a map of pages
// A data page keeps here, as a 32-bit number, the page that defines its table.
constexpr int TablePageOffset = 4;
// A row's offset within its page; the bit above tells libmdb the row was
// deleted (it skips it), the top bit is ignored.
constexpr int RowOffsetMask = 0x1fff;
constexpr int DeletedRowFlag = 0x4000;
// Every pointer to a row (an index's, an overflow row's) keeps its place in
// the page in one byte.
constexpr int MostRowsOnAPage = 256;

// Low byte first: the bytes 0x34 0x12 give 0x1234.
int int16At(const unsigned char *bytes, int offset)
{
    return bytes[offset] | (bytes[offset + 1] << 8);
}

quint32 int32At(const unsigned char *bytes, int offset)
{
    return quint32(bytes[offset]) | (quint32(bytes[offset + 1]) << 8)
           | (quint32(bytes[offset + 2]) << 16) | (quint32(bytes[offset + 3]) << 24);
}

// The first byte after the table of row places. With Jet 4's count at 12 and 3 rows, that is 12 +
// 2 + 6 = 20.
int placesEnd(const PageLayout &layout, int rows)
{
    return layout.rowCountOffset + 2 + 2 * rows;
}

// The places follow the two-byte count at two bytes each, with the flags still in them.
int rawPlace(const unsigned char *page, const PageLayout &layout, int row)
{
    return int16At(page, layout.rowCountOffset + 2 + 2 * row);
}

} // namespace

QString dataPageFault(const unsigned char *page, const PageLayout &layout, qint64 number,
                      quint32 tablePage, const QString &table)
{
    if (page[0] != DataPage || int32At(page, TablePageOffset) != tablePage)
        return QStringLiteral("la pàgina %1, que el mapa de la taula «%2» dona com a seva, no "
                              "és una pàgina de dades d'aquesta taula")
            .arg(number)
            .arg(table);
    const int rows = rowCount(page, layout);
    // The count is checked before any place is read, so the loop below reads only inside the page.
    if (rows > MostRowsOnAPage || placesEnd(layout, rows) > layout.pageSize)
        return QStringLiteral("la pàgina %1 de la taula «%2» diu que té %3 files, que no hi caben")
            .arg(number)
            .arg(table)
            .arg(rows);
    // Rows are laid from the end of the page backwards. Each must start no later than the row
    // before it and no earlier than the end of the places, so a row of size zero passes.
    int end = layout.pageSize;
    for (int row = 0; row < rows; ++row) {
        // The flags are masked off, so a deleted row's place is checked too.
        const int start = rawPlace(page, layout, row) & RowOffsetMask;
        if (start < placesEnd(layout, rows) || start > end)
            return QStringLiteral(
                       "la fila %1 de la pàgina %2 de la taula «%3» surt dels límits de la pàgina")
                .arg(row + 1)
                .arg(number)
                .arg(table);
        end = start;
    }
    return {};
}

int rowCount(const unsigned char *page, const PageLayout &layout)
{
    return int16At(page, layout.rowCountOffset);
}

// In a 4096-byte page, a first row whose place reads 0x4F00 starts at 0x0F00 (3840), is 256 bytes
// long and is marked deleted.
RowPlace rowPlace(const unsigned char *page, const PageLayout &layout, int row)
{
    const int raw = rawPlace(page, layout, row);
    const int end = row == 0 ? layout.pageSize : rawPlace(page, layout, row - 1) & RowOffsetMask;
    const int start = raw & RowOffsetMask;
    return {start, end - start, (raw & DeletedRowFlag) != 0};
}

bool pagesLookLikeJet(const QByteArray &start, qint64 fileSize)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(start.constData());
    // Jet 4's page size is tried first, then Jet 3's. A size the file is not a multiple of, or
    // that gives fewer than three pages, is skipped.
    for (const int pageSize : {4096, 2048}) {
        if (fileSize % pageSize != 0 || fileSize < 3 * pageSize)
            continue;
        int looked = 0;
        int marked = 0;
        // Page 0 is the header, the part that may be damaged.
        for (qint64 at = pageSize; at + 2 <= start.size() && at < fileSize; at += pageSize) {
            ++looked;
            if (bytes[at] >= DataPage && bytes[at] <= LastPageKind && bytes[at + 1] == 1)
                ++marked;
        }
        // At least two pages, and more than half of those looked at, must start with a page kind
        // followed by 1.
        if (marked >= 2 && 2 * marked > looked)
            return true;
    }
    return false;
}

} // namespace tavex::jet
