#pragma once

#include "base/drawing/PictureSurface.h"
#include "base/gui/Panel.h"
#include "results/OpenCaseSource.h"
#include "results/ResultsSheet.h"
#include "results/panels/SheetLines.h"
#include "scoring/ScoreTypes.h"

namespace tavex {

// The results panel: the open case's scores and charts, drawn on the
// panel's picture from the case's one scoring every time it comes to the
// front. A click on a scale's name asks for that scale's centile graph.
// A screen reader walks the sheet line by line (AccessibleSheet.h): the
// arrows, Home, End and Tab move the current line, Return on a scale's
// line opens its graph.
class Resultats : public Panel, public SheetLines {
    Q_OBJECT
public:
    Resultats(QWidget &host, Session &shared);

    void setCaseSource(OpenCaseSource source) { m_case = std::move(source); }

    // The score table of the last drawing.
    const scoring::Puntuacions &puntuacions() const { return m_puntuacions; }
    // The scales' name boxes of the last drawing, twips on the panel.
    const results::ZonesEscala &zonesEscala() const { return m_zones; }
    // The scale whose graph was asked for last; 0 before the first.
    int escalaTriada() const { return m_escalaTriada; }
    drawing::PictureSurface &picture() { return m_picture; }

    const std::vector<results::SheetRow> &sheetRows() const override { return m_rows; }
    int currentSheetRow() const override { return m_currentRow; }
    // Every line's text, one a line: all a screen reader can hear of it.
    QString sheetText() const;
    QRect sheetRowRect(int row) const override;
    void setCurrentSheetRow(int row) override;
    // Asks for the graph of the scale on `row`; false when it has none.
    bool openSheetRow(int row) override;

signals:
    // A click asked for the centile graph of scale index `escala` (1..7).
    void graphRequested(int escala);

protected:
    void activate() override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void chooseScale(int escala);
    // Sends the focus to the current line, once the panel's own focus
    // event has gone.
    void tellCurrentRow();

    OpenCaseSource m_case;
    drawing::PictureSurface m_picture;
    scoring::Puntuacions m_puntuacions;
    results::ZonesEscala m_zones{};
    bool m_drawn = false;
    int m_escalaTriada = 0;
    std::vector<results::SheetRow> m_rows;
    int m_currentRow = 0;
    bool m_tellPending = false;
};

} // namespace tavex
