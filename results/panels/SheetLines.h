#pragma once

#include "results/SheetRows.h"

#include <QRect>
#include <vector>

namespace tavex {

// A panel whose drawn sheet a screen reader walks line by line: what its
// interface for assistive technology (AccessibleSheet.h) asks of it.
class SheetLines {
public:
    virtual ~SheetLines() = default;

    // The lines of the last drawing, the one the reader is on, and where a
    // line lies on the panel, in pixels.
    virtual const std::vector<results::SheetRow> &sheetRows() const = 0;
    virtual int currentSheetRow() const = 0;
    virtual QRect sheetRowRect(int row) const = 0;
    // Makes `row` the current line and tells a screen reader.
    virtual void setCurrentSheetRow(int row) = 0;
    // Opens what the line stands for; false when it stands for nothing.
    virtual bool openSheetRow(int row) = 0;
};

} // namespace tavex
