#pragma once

#include "shell/Panel.h"

#include <QList>
#include <array>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tavex {

struct CaseEntries;
struct LoadedCase;
class PushCheckBox;
class ResourceBox;

// The general data panel: a case's identification, resources and case
// management, also used to enter search criteria. Its tag is the mode marker.
class DGenerals : public Panel {
    Q_OBJECT
public:
    explicit DGenerals(Principal &main);

    // Indexes of Combo1.
    enum List { TeamList = 0, SchoolingList = 1, TypologyList = 2, BirthYearList = 3 };
    static constexpr int InternalCount = 9;
    static constexpr int ExternalCount = 5;

    QLineEdit *T1() const { return m_name; }
    QComboBox *Combo1(int i) const { return m_lists.at(std::size_t(i)); }
    QLineEdit *Text2(int i) const;               // internal resources 0..8
    QLineEdit *Text3(int i) const;               // external resources 0..4
    QAbstractButton *Check1(int i) const;        // psycho-pedagogue's modules "1".."4"
    QAbstractButton *Check2(int i) const;        // social worker's modules "1".."4"
    QAbstractButton *Check3(int i) const;        // transport "sí", "no"
    QAbstractButton *Check4(int i) const;        // dining room "sí", "no"
    // Label1(i) of this panel, or null.
    QLabel *Label1(int i) const;

    // The general data as they stand: list texts and indexes, texts as typed,
    // the ticked state of every box.
    void readEntries(CaseEntries &entries) const;
    // Shows a stored case. A birth year or team code that is not in its list
    // leaves that list's selection as it was.
    void showCase(const LoadedCase &loaded);
    // Back to an empty case: first entry of every list, empty texts, nothing ticked.
    void clearEntries();
    // Brings the panel to the front with the focus in the name box.
    void focusName();

protected:
    void activate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildIdentification();
    void buildResources();
    void buildCaseManagement();
    void fillLists();
    void makeExclusive(const QList<PushCheckBox *> &group);

    // Activation, by mode.
    void clearPrintedText();
    void setUpDataEntry();

    // Where Enter/Down (forward) or Up (back) takes the focus from `field`;
    // null when it stays.
    QWidget *nextField(QObject *field, bool forward) const;

    QLineEdit *m_name = nullptr;
    std::array<QComboBox *, 4> m_lists{};
    std::array<ResourceBox *, InternalCount> m_internal{};
    std::array<ResourceBox *, ExternalCount> m_external{};
    std::array<PushCheckBox *, 4> m_psychologist{};
    std::array<PushCheckBox *, 4> m_socialWorker{};
    std::array<PushCheckBox *, 2> m_transport{};
    std::array<PushCheckBox *, 2> m_diningRoom{};
};

} // namespace tavex
