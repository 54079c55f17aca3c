#pragma once

#include "base/drawing/PictureSurface.h"
#include "base/gui/Panel.h"

#include <QList>
#include <QVariant>
#include <array>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavex {

struct CaseEntries;
struct LoadedCase;
namespace db {
class Recordset;
}
class PushCheckBox;
class ResourceBox;
namespace search {
struct Criteria;
struct FoundCase;
} // namespace search

// The general data panel: a case's identification, resources and case
// management, also used to enter search criteria. Its tag is the mode marker.
class DGenerals : public Panel {
    Q_OBJECT
public:
    DGenerals(QWidget &host, Session &shared);
    ~DGenerals() override;

    // Indexes of Combo1.
    enum List { TeamList = 0, SchoolingList = 1, TypologyList = 2, BirthYearList = 3 };
    static constexpr int InternalCount = 9;
    static constexpr int ExternalCount = 5;

    QLineEdit *T1() const { return m_name; }
    QComboBox *Combo1(int i) const { return m_lists.at(std::size_t(i)); }
    QLineEdit *Text2(int i) const;        // internal resources 0..8
    QLineEdit *Text3(int i) const;        // external resources 0..4
    QAbstractButton *Check1(int i) const; // psycho-pedagogue's modules "1".."4"
    QAbstractButton *Check2(int i) const; // social worker's modules "1".."4"
    QAbstractButton *Check3(int i) const; // transport "sí", "no"
    QAbstractButton *Check4(int i) const; // dining room "sí", "no"
    // Label1(i) of this panel, or null.
    QLabel *Label1(int i) const;

    // The captions of the rows of boxes: their Label1 index and text.
    struct RowCaption {
        int label;
        const char *text;
    };
    static constexpr RowCaption PsychologistCaption{33, "Psicopedagog"};
    static constexpr RowCaption SocialWorkerCaption{34, "Treballador social"};
    static constexpr RowCaption TransportCaption{41, "Transport"};
    static constexpr RowCaption DiningRoomCaption{42, "Menjador"};

    // Search mode. Criterion boxes, in the order name, birth year, team,
    // schooling, typology; each makes its field a criterion.
    static constexpr int CriterionCount = 5;
    QCheckBox *Check5(int i) const { return m_criteria.at(std::size_t(i)); }
    // "Procedir" or "Següent cas": its caption is the state of the search.
    QPushButton *Command1() const { return m_proceed; }
    // "Cancel·lar".
    QPushButton *Command2() const { return m_cancel; }
    // True when the last "Procedir" had at least one criterion ticked.
    bool CriteriMarcat() const { return m_criteriMarcat; }
    // The field each criterion box makes a criterion, and its caption.
    QWidget *criterionField(int i) const;
    QLabel *criterionCaption(int i) const;
    // The panel's persistent picture, on which the search help is printed.
    drawing::PictureSurface &picture() { return m_picture; }

    // The general data as they stand: list texts and indexes, texts as typed,
    // the ticked state of every box.
    void readEntries(CaseEntries &entries) const;
    // Shows a stored case. A value that no entry of its list stands for
    // shows as an extra entry, "EAP7 (valor desat)"; a row of boxes none of
    // whose states stands for its value leaves them clear and tells the
    // value beside its caption; a resource shows as stored.
    void showCase(const LoadedCase &loaded);
    // Back to an empty case: first entry of every list, empty texts, nothing ticked.
    void clearEntries();
    // Brings the panel to the front with the focus in the name box.
    void focusName();

    // The matches of the last search, in their order; null before any.
    db::Recordset *matches() const { return m_matches.get(); }

signals:
    // "Procedir" found at least one case: the first is shown.
    void matchesFound();
    // A search match is on show: the case "Edita el cas" opens.
    void matchShown(qint64 reference);
    // "Procedir" found nothing.
    void noMatchFound();
    // "Cancel·lar": the search is over and the panels are to be emptied.
    void searchCancelled();

protected:
    void activate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building the controls in twips (DGeneralsLayout.cpp).
    void buildControls();
    void buildIdentification();
    void buildResources();
    void buildCaseManagement();
    void buildSearchControls();
    void fillLists();
    void makeExclusive(const QList<PushCheckBox *> &group);

    // Activation, by mode (setUpSearch with the search, the rest in DGenerals.cpp).
    void clearPrintedText();
    void setUpDataEntry();
    void setUpSearch();
    // Every control shown and enabled, frames left disabled; then the search
    // controls hidden.
    void showDataEntryControls();
    void hideSearchControls();

    // The persistent picture: its colours and font, kept at the panel's size
    // (DGeneralsSearch.cpp, with the search that prints on it).
    void setUpPicture();

    // Search events (DGeneralsSearch.cpp).
    void onCriterionToggled(int i, bool ticked);
    void onCommand1();
    void onCommand2();
    void procedir();
    void seguentCas();
    void setCommand1Caption(const QString &caption);
    search::Criteria tickedCriteria() const;
    // Shows the current match in the five fields.
    void MostraCasTrobat();
    // Prints the search help under the identification fields.
    void EscriuAjudaCerca();

    // Data entry: the identification fields shown from a stored case or a
    // search match.
    void showIdentification(const QString &name, const QVariant &birthYear, const QVariant &team,
                            const QVariant &schooling, const QVariant &typology);

    // Where Enter/Down (forward) or Up (back) takes the focus from `field`;
    // null when it stays.
    QWidget *nextField(QObject *field, bool forward) const;

    std::unique_ptr<db::Recordset> m_matches;

    QLineEdit *m_name = nullptr;
    std::array<QComboBox *, 4> m_lists{};
    std::array<ResourceBox *, InternalCount> m_internal{};
    std::array<ResourceBox *, ExternalCount> m_external{};
    std::array<PushCheckBox *, 4> m_psychologist{};
    std::array<PushCheckBox *, 4> m_socialWorker{};
    std::array<PushCheckBox *, 2> m_transport{};
    std::array<PushCheckBox *, 2> m_diningRoom{};

    std::array<QCheckBox *, CriterionCount> m_criteria{};
    QPushButton *m_proceed = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_criteriMarcat = false;
    drawing::PictureSurface m_picture;
};

} // namespace tavex
