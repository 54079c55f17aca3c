#pragma once

#include <QWidget>

class QTextBrowser;
class QPushButton;

namespace tavex {

struct AppPaths;

// The user manual, in a plain window of its own: the program's name and
// version, the manual shipped with the program, and where this machine keeps
// the data. "Tanca" or Esc closes it.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    HelpWindow(const AppPaths &paths, QWidget *owner);

    QTextBrowser *text() const { return m_text; }
    QPushButton *closeButton() const { return m_close; }

    static QString title();
    // "TAVEX Anàlisi, versió 0.1".
    static QString versionLine();
    // The manual as shipped (Markdown).
    static QString manual();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTextBrowser *m_text = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace tavex
