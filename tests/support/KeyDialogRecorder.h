#pragma once

#include "base/gui/KeyDialog.h"

#include <QStringList>
#include <vector>

// Answers the key dialog instead of a person, with the given keys in turn;
// a null QString() is "Cancel·la", and once the keys run out every dialog is
// cancelled. With `tickRemember`, "Recorda la clau en aquest ordinador" is
// ticked wherever the dialog shows it. Keeps what each dialog showed; the
// keys themselves are never kept or printed.
class KeyDialogRecorder {
public:
    explicit KeyDialogRecorder(QStringList typed = {}, bool tickRemember = false)
        : m_typed(std::move(typed))
    {
        tavex::KeyDialog::setAnswerer([this, tickRemember](const tavex::KeyDialog::Shown &dialog) {
            shown.push_back(dialog);
            if (m_typed.isEmpty() || m_typed.first().isNull()) {
                if (!m_typed.isEmpty())
                    m_typed.removeFirst();
                return std::optional<tavex::GivenKey>();
            }
            const bool tick = tickRemember && !dialog.remember.isEmpty();
            return std::optional<tavex::GivenKey>({m_typed.takeFirst(), tick});
        });
    }
    ~KeyDialogRecorder() { tavex::KeyDialog::setAnswerer({}); }
    KeyDialogRecorder(const KeyDialogRecorder &) = delete;
    KeyDialogRecorder &operator=(const KeyDialogRecorder &) = delete;

    std::vector<tavex::KeyDialog::Shown> shown;

private:
    QStringList m_typed;
};
