#pragma once

#include "base/gui/MessageBox.h"

#include <vector>

// Answers every message box of the program instead of a person, and keeps
// what each one said, for as long as it lives.
class MessageBoxRecorder {
public:
    using Button = tavex::MessageBox::Button;

    explicit MessageBoxRecorder(Button answer = tavex::MessageBox::Ok) { answerWith(answer); }
    ~MessageBoxRecorder() { tavex::MessageBox::setAnswerer({}); }
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    // From now on a question ("Sí" / "No") is answered `answer`.
    void answerWith(Button answer)
    {
        tavex::MessageBox::setAnswerer([this, answer](const tavex::MessageBox::Shown &box) {
            shown.push_back(box);
            return box.icon == tavex::MessageBox::Question ? answer : tavex::MessageBox::Ok;
        });
    }

    std::vector<tavex::MessageBox::Shown> shown;
};
