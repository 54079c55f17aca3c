#pragma once

#include "shell/gui/KeyDialog.h"

#include <QStringList>
#include <vector>

// Answers the key dialog instead of a person, with the given keys in turn;
// a null QString() is "Cancel·la", and once the keys run out every dialog is
// cancelled. Keeps what each dialog showed; the keys themselves are never
// kept or printed.
class KeyDialogRecorder {
public:
    explicit KeyDialogRecorder(QStringList typed = {}) : m_typed(std::move(typed))
    {
        tavex::KeyDialog::setAnswerer([this](const tavex::KeyDialog::Shown &dialog) {
            shown.push_back(dialog);
            if (m_typed.isEmpty() || m_typed.first().isNull()) {
                if (!m_typed.isEmpty())
                    m_typed.removeFirst();
                return std::optional<QString>();
            }
            return std::optional<QString>(m_typed.takeFirst());
        });
    }
    ~KeyDialogRecorder() { tavex::KeyDialog::setAnswerer({}); }
    KeyDialogRecorder(const KeyDialogRecorder &) = delete;
    KeyDialogRecorder &operator=(const KeyDialogRecorder &) = delete;

    std::vector<tavex::KeyDialog::Shown> shown;

private:
    QStringList m_typed;
};
