#include "app/CommandColumn.h"

#include "base/gui/DesignBinding.h"
#include "base/gui/widgets/Announcement.h"
#include "base/gui/widgets/CommandButton.h"
#include "base/gui/widgets/NoticeLabel.h"

#include <QTimer>

namespace tavex {
namespace {

using namespace mainwindow;

struct CommandDesign {
    const char *caption;
    double top;
    double height;
};

// C1(i): caption and place in the column; all share left 120 and width 2292.
const CommandDesign commandDesigns[CommandCount] = {
    {"Introdueix un cas nou", 3600, 372},
    {"Cerca un cas", 3120, 372},
    {"Cancel·la", 5280, 372},
    {"Desa", 4800, 372},
    {"Esborra el cas", 6000, 372},
    {"", 2280, 228},
    {"Imprimeix resultats", 7800, 372},
    {"Edita el cas", 4080, 372},
    {"Veu la llista", 2640, 372},
    {"Exporta respostes", 6720, 372},
    {"Imprimeix respostes", 7200, 372},
};
constexpr double CommandLeft = 120;
constexpr double CommandWidth = 2292;
constexpr double CommandFont = 10.2;

// The commands top to bottom, the order Tab visits them.
constexpr int commandsInPlaceOrder[] = {
    VeuLlista, CercaCas,   IntrodueixCasNou, EditaCas,           Desa,
    Cancella,  EsborraCas, ExportaRespostes, ImprimeixRespostes, ImprimeixResultats,
};

// The saved-case notice: in the command column, above the first command,
// where nothing else lies.
constexpr double NoticeLeft = 120;
constexpr double NoticeTop = 840;
constexpr double NoticeWidth = 2292;
constexpr double NoticeHeight = 1320;
constexpr double NoticeFont = 10.2;

} // namespace

CommandColumn::CommandColumn(QWidget &window, DesignBinding &design) : QObject(&window)
{
    for (int i = 0; i < CommandCount; ++i) {
        const CommandDesign &d = commandDesigns[i];
        auto *button = new CommandButton(QString::fromUtf8(d.caption), &window);
        if (i == Reservat)
            button->setAccessibleName(QStringLiteral("Botó reservat"));
        design.bind(button, indexed("C1", i), CommandLeft, d.top, CommandWidth, d.height,
                    CommandFont);
        connect(button, &QPushButton::clicked, this, [this, i] { emit pressed(i); });
        m_buttons[i] = button;
    }
    for (std::size_t k = 1; k < std::size(commandsInPlaceOrder); ++k)
        QWidget::setTabOrder(m_buttons[commandsInPlaceOrder[k - 1]],
                             m_buttons[commandsInPlaceOrder[k]]);
    m_buttons[Reservat]->setFocusPolicy(Qt::NoFocus);
    buildNotice(window, design);
}

void CommandColumn::buildNotice(QWidget &window, DesignBinding &design)
{
    m_notice = new NoticeLabel(&window);
    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QFont noticeFont(QStringLiteral("Arial"));
    noticeFont.setBold(true);
    m_notice->setFont(noticeFont);
    QPalette noticePalette = m_notice->palette();
    noticePalette.setColor(QPalette::WindowText, QColor(192, 255, 192));
    m_notice->setPalette(noticePalette);
    design.bind(m_notice, QStringLiteral("Avis"), NoticeLeft, NoticeTop, NoticeWidth, NoticeHeight,
                NoticeFont);
    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setSingleShot(true);
    connect(m_noticeTimer, &QTimer::timeout, m_notice, &NoticeLabel::withdraw);
    // What the controls of the panels put into words is told here too.
    connect(&Announcement::notifier(), &Announcement::said, this,
            [this](const QString &text, Announcement::Moment when) {
                showNotice(text, when == Announcement::Moment::AtOnce ? 0
                                                                      : NoticeLabel::AppearAfterMs);
            });
}

void CommandColumn::showOnly(ControlSet commands)
{
    // Those that go are hidden before the others show, so the focus they
    // give up never passes to a command of the new mode by chance; one
    // that stays is not touched and keeps the focus.
    for (int i = 0; i < CommandCount; ++i)
        if (!contains(commands, i))
            m_buttons[i]->hide();
    for (int i = 0; i < CommandCount; ++i)
        if (contains(commands, i))
            m_buttons[i]->show();
}

void CommandColumn::pressIfOffered(int command)
{
    CommandButton *button = m_buttons.at(command);
    if (button->isVisible() && button->isEnabled())
        button->click();
}

void CommandColumn::showNotice(const QString &text, int afterMs)
{
    m_notice->announce(text, afterMs);
    m_noticeTimer->start(NoticeMs);
}

} // namespace tavex
