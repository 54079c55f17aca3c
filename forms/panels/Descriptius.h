#pragma once

#include "base/gui/Panel.h"
#include "forms/CodeLists.h"

#include <array>

class QComboBox;
class QLabel;

namespace tavex {

struct CaseEntries;
struct LoadedCase;

// The descriptive data panel: the nineteen coded descriptive answers, each
// chosen from a fixed list, in three framed groups A, B and C.
class Descriptius : public Panel {
    Q_OBJECT
public:
    Descriptius(QWidget &host, Session &shared);

    static constexpr int ListCount = codes::DescriptiveListCount;

    QComboBox *Combo2(int i) const { return m_lists.at(std::size_t(i)); }
    // The caption beside Combo2(i).
    QLabel *caption(int i) const { return m_captions.at(std::size_t(i)); }

    // entries.descriptive ← the selected index of every list.
    void readEntries(CaseEntries &entries) const;
    // Selects the stored index in every list; a value that is no index of
    // its list shows as an extra entry, "25 (valor desat)".
    void showCase(const LoadedCase &loaded);
    // Selects item 0 ("0 No respost" / "00 No respost") of every list.
    void clearEntries();

private:
    void buildControls();
    void fillLists();

    std::array<QComboBox *, ListCount> m_lists{};
    std::array<QLabel *, ListCount> m_captions{};
};

} // namespace tavex
