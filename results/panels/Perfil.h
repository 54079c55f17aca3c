#pragma once

#include "base/drawing/PictureSurface.h"
#include "base/gui/Panel.h"
#include "results/OpenCaseSource.h"
#include "results/ResultsCharts.h"
#include "scoring/ScoreTypes.h"

#include <array>

class QLabel;
class QLineEdit;

namespace tavex {

class LineControl;
class ReadingRow;

// The profile panel: per exceptionality type the prediction index, the
// prognosis and the prediction error in a table of controls, and the drawn
// profile under it, from the open case's one scoring, drawn every time it
// comes to the front.
class Perfil : public Panel {
    Q_OBJECT
public:
    Perfil(QWidget &host, Session &shared);

    void setCaseSource(OpenCaseSource source) { m_case = std::move(source); }

    // Label1(0..2, 8): column headings; Label1(3..7): the type captions,
    // which head the rows: Tab stops on each, a screen reader reads its row.
    QLabel *Label1(int i) const { return m_headings.at(std::size_t(i)); }
    // Per type index t, row t - 1: the index, the prognosis and the error.
    QLineEdit *Text1(int row) const { return m_indexes.at(std::size_t(row)); }
    QLabel *Label2(int row) const { return m_prognoses.at(std::size_t(row)); }
    QLabel *Label3(int row) const { return m_errors.at(std::size_t(row)); }
    LineControl *Line1(int i) const { return m_lines.at(std::size_t(i)); }
    ReadingRow *row(int row) const { return m_rows.at(std::size_t(row)); }

    // The predictions of the last drawing.
    const scoring::Prediccions &prediccions() const { return m_prediccions; }
    drawing::PictureSurface &picture() { return m_picture; }
    // Where the profile is drawn, after the layout pass (the hidden Shape1).
    results::TwipsBox profileArea() const;

protected:
    void activate() override;

private:
    void buildControls();
    void showPrediccions();

    OpenCaseSource m_case;
    drawing::PictureSurface m_picture;
    std::array<QLabel *, 9> m_headings{};
    std::array<QLineEdit *, norms::TypeCount> m_indexes{};
    std::array<QLabel *, norms::TypeCount> m_prognoses{};
    std::array<QLabel *, norms::TypeCount> m_errors{};
    std::array<ReadingRow *, norms::TypeCount> m_rows{};
    std::array<LineControl *, 2> m_lines{};
    scoring::Prediccions m_prediccions{};
};

} // namespace tavex
