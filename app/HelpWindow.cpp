/*
 * Builds the help window from one Markdown text joined from three parts: the version line in bold,
 * the manual read from the program's resources, and a section naming the data and program folders.
 * Esc closes the window both when the window gets the key and, through the event filter, when the
 * text browser has the focus; the close button does the same.
 */
#include "app/HelpWindow.h"

#include "app/Version.h"
#include "base/datafolder/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tavex {

HelpWindow::HelpWindow(const AppPaths &paths, QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("Ajuda"));
    setWindowTitle(title());
    setAccessibleName(title());
    resize(720, 640);

    m_text = new QTextBrowser(this);
    m_text->setAccessibleName(QStringLiteral("Manual"));
    // The browser neither opens a clicked link nor replaces the shown text with it.
    m_text->setOpenLinks(false);
    const QString where = QStringLiteral("\n\n## En aquest ordinador\n\n- Carpeta de dades: %1\n"
                                         "- Carpeta del programa: %2\n")
                              .arg(QDir::toNativeSeparators(paths.dataFolder),
                                   QDir::toNativeSeparators(paths.appFolder));
    m_text->setMarkdown(QStringLiteral("**%1**\n\n").arg(versionLine()) + manual() + where);

    m_close = new QPushButton(QStringLiteral("Tanca"), this);
    m_close->setAccessibleName(QStringLiteral("Tanca"));
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // Esc closes the window, also from the text, which would keep the key.
    m_text->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_close, 0, Qt::AlignRight);
    // Focusing the window puts the focus in the text, so Esc goes to the event filter first.
    setFocusProxy(m_text);
}

bool HelpWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only Esc on the text is taken here; every other key and event goes on to the browser.
    if (watched == m_text && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString HelpWindow::title()
{
    return QStringLiteral("Ajuda de TAVEX Anàlisi");
}

QString HelpWindow::versionLine()
{
    return QStringLiteral("TAVEX Anàlisi, versió %1").arg(QLatin1String(ProgramVersion));
}

QString HelpWindow::manual()
{
    QFile file(QStringLiteral(":/ajuda/manual.md"));
    // An unreadable resource gives an empty manual, so the window still shows the version and the
    // folders.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace tavex
