#pragma once

#include <QLineEdit>

namespace tavex {

// The answer line of one scale. It drops typed characters the row does not
// accept, with the sign of a refused key (pasted and dropped text goes in
// unchanged), and tells the panel
// about a key before the key moves the caret and about a click after the
// click has placed it.
class AnswerBox : public QLineEdit {
    Q_OBJECT
public:
    AnswerBox(int row, QWidget *parent = nullptr);

    int row() const { return m_row; }
    // The caret's character index; with text selected, the selection's start.
    int caretIndex() const;

signals:
    // A key went down; the caret has not moved and nothing has been typed yet.
    void keyDown(int key);
    // A left click was released; the caret stands where the click put it.
    void clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // `typed` without the characters this row refuses.
    QString accepted(const QString &typed) const;

    int m_row;
};

} // namespace tavex
