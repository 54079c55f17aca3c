#pragma once

#include <QByteArray>
#include <QString>

// Checks of the pages of a Jet file made on their bytes alone, for what
// libmdb takes as it finds it: it skips a row it cannot place without a
// word, and reads whatever a page's table of rows points at as a row.

namespace tavex::jet {

// How a Jet file lays out its pages.
struct PageLayout {
    int pageSize = 4096;     // 2048 in Jet 3
    int rowCountOffset = 12; // where a data page keeps the count of its rows (8 in Jet 3)
};

// What is wrong with `page`, page `number` of the file, which the map of
// table `table` (defined on page `tablePage`) names as one of its data
// pages, as a phrase; empty when it is sound: a data page of that table
// whose rows, as many as fit in a page, each lie after the page's table of
// row places and before the row placed before it (the first row ends the
// page).
QString dataPageFault(const unsigned char *page, const PageLayout &layout, qint64 number,
                      quint32 tablePage, const QString &table);

// A row's place within its page: its offset, with the flags libmdb reads.
struct RowPlace {
    int start = 0;
    int size = 0;
    bool deleted = false;
};
// The place of row `row` of a page that dataPageFault() found sound.
RowPlace rowPlace(const unsigned char *page, const PageLayout &layout, int row);
// The count of rows of such a page.
int rowCount(const unsigned char *page, const PageLayout &layout);

// How many of a file's first bytes pagesLookLikeJet() looks at.
constexpr int PagesLookedAt = 17 * 4096;

// Whether `start`, the first bytes of a file of `fileSize` bytes, is laid out
// in pages as a Jet file is, whatever its first page holds: each page of a
// Jet file starts with its kind (data, table definition, index, map) and a
// 1, where an encrypted database has bytes that look random. For telling a
// Jet file whose header was damaged from a database encrypted with a key.
bool pagesLookLikeJet(const QByteArray &start, qint64 fileSize);

} // namespace tavex::jet
