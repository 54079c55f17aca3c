#pragma once

#include "shell/gui/KeyDialog.h"

#include <deque>
#include <optional>
#include <vector>

// Answers the key dialog instead of a person, with the given answers in
// turn (nothing is "Cancel·la"; once they run out, every dialog is
// cancelled), and keeps what each dialog showed. The keys themselves are
// never kept or printed.
class KeyDialogRecorder {
public:
    explicit KeyDialogRecorder(std::deque<std::optional<QString>> answers = {})
        : m_answers(std::move(answers))
    {
        tavex::KeyDialog::setAnswerer([this](const tavex::KeyDialog::Shown &dialog) {
            shown.push_back(dialog);
            if (m_answers.empty())
                return std::optional<QString>();
            std::optional<QString> answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }
    ~KeyDialogRecorder() { tavex::KeyDialog::setAnswerer({}); }
    KeyDialogRecorder(const KeyDialogRecorder &) = delete;
    KeyDialogRecorder &operator=(const KeyDialogRecorder &) = delete;

    std::vector<tavex::KeyDialog::Shown> shown;

private:
    std::deque<std::optional<QString>> m_answers;
};
