/*
 * Builds the general-data panel of a case and switches it between data entry and search. It lays
 * out the identification fields (the name and four lists), two groups of resource boxes and the
 * case-management tick groups. Each control is bound to design() under an indexed name such as
 * "Label1(3)", and the accessors and the mode switches look controls up by those names. activate()
 * picks the mode from tag(): data entry shows and enables everything, while search shows only the
 * five identification fields with their criterion boxes. In search mode procedir() and
 * seguentCas() keep the query and the current match in the shared state(), and the caption of the
 * first button records which of the two the next click runs. readEntries(), showCase() and
 * clearEntries() move a case between the widgets and the case records.
 */
#include "forms/DGenerals.h"

#include "casestore/CaseEntries.h"
#include "casestore/CaseRecord.h"
#include "forms/CaseSearch.h"
#include "forms/CodeLists.h"
#include "forms/PushCheckBox.h"
#include "forms/ResourceBox.h"
#include "forms/SearchHelpText.h"
#include "shell/ModeMarker.h"
#include "shell/Principal.h"
#include "shell/PubSub.h"
#include "shell/database/DbError.h"
#include "shell/database/Recordset.h"
#include "shell/ui/MessageBox.h"
#include "shell/widgets/ShapeWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <cmath>

namespace tavex {
namespace {

const QColor Background(0, 0, 128);       // dark blue
const QColor CaptionColour(192, 255, 255); // light cyan
const QColor HeadingColour(255, 255, 192); // light yellow
const QColor EntryTextColour(0, 0, 128);   // dark blue
// Frames use the same light cyan as the captions.
const QColor FrameColour(192, 255, 255);
// Greyed captions and fields (the search greys the fields it does not use).
const QColor GreyedCaptionColour(128, 128, 160);
// Disabled fields use these two through paintEntry(), so a field the search greys shows grey text
// on a light grey base.
const QColor GreyedTextColour(128, 128, 128);
const QColor GreyedBaseColour(212, 212, 212);
// The search help printed on the panel.
constexpr drawing::ColorValue HelpBackground = drawing::RGB(0, 0, 128);
// HelpBackground matches the panel background, so the printed help looks like part of the panel.
constexpr drawing::ColorValue HelpColour = drawing::RGB(192, 192, 192); // light grey
constexpr double HelpFont = 12;

constexpr double CaptionFont = 9;
constexpr double HeadingFont = 9.6;
constexpr double EntryFont = 9;
constexpr double NameFont = 10;
constexpr double LetterFont = 8;
constexpr double BoxFont = 9;

// Identification block: captions above their fields, two rows. The free
// space left of each caption is where the search puts its criterion box.
constexpr double CaptionHeight = 255;
// Each field starts 15 below its caption's bottom: 240 + 255 + 15 = 510 in row 1, and 1020 + 255 +
// 15 = 1290 in row 2.
constexpr double FieldHeight = 330;
constexpr double Row1CaptionTop = 240;
constexpr double Row1FieldTop = 510;
constexpr double Row2CaptionTop = 1020;
constexpr double Row2FieldTop = 1290;
// Search mode: a criterion box left of each caption, the two buttons under
// the help text.
constexpr double CriterionSize = 240;
// The box ends CriterionGap before the caption starts, and its bottom lines up with the caption's
// bottom. For the name caption at left 480, top 240 the box is at left 480 − 60 − 240 = 180, top
// 240 + 255 − 240 = 255.
constexpr double CriterionGap = 60;
// The buttons lie inside the area of the external resource group, which the search hides.
constexpr double SearchButtonTop = 6360;
constexpr double SearchButtonWidth = 1800;
constexpr double SearchButtonHeight = 420;
constexpr double ProceedLeft = 2520;
constexpr double CancelLeft = 4920;
constexpr double SearchButtonFont = 10;

// Resources: two framed groups, a letter column left of each.
constexpr double HeadingTop = 1800;
// Rows follow one another at ResourcePitch. Each box is 30 shorter than the pitch and is centred
// in its row.
constexpr double HeadingHeight = 270;
constexpr double LetterColumnLeft = 240;
constexpr double LetterColumnWidth = 360;
constexpr double GroupLeft = 600;
constexpr double GroupWidth = 5160;
constexpr double ResourceCaptionLeft = 720;
constexpr double ResourceCaptionWidth = 3900;
constexpr double ResourceBoxLeft = 4740;
constexpr double ResourceBoxWidth = 840;
constexpr double ResourcePitch = 330;
constexpr double ResourceBoxHeight = 300;
constexpr double GroupPadding = 60;
constexpr double InternalTop = 2130;
constexpr double ExternalTop = 5340;

// For the 9 internal rows this gives 9·330 + 120 = 3090, so that group ends at 2130 + 3090 = 5220,
// 120 above ExternalTop. The 5 external rows give 1770, ending at 7110.
constexpr double groupHeight(int rows)
{
    return rows * ResourcePitch + 2 * GroupPadding;
}

// Case management: two framed sub-blocks on the right.
constexpr double ManagementLeft = 6000;
// Modules end at 2130 + 2040 = 4170, 120 above AidsTop. The aids end at 5550.
constexpr double ManagementWidth = 3000;
constexpr double ModulesTop = 2130;
constexpr double ModulesHeight = 2040;
constexpr double AidsTop = 4290;
constexpr double AidsHeight = 1260;
constexpr double RowCaptionLeft = 6180;
constexpr double CheckWidth = 540;
constexpr double CheckHeight = 330;
constexpr double ModuleCheckLeft = 6300;
constexpr double ModuleCheckPitch = 660;
constexpr double AidCheckLeft = 7680;
constexpr double AidCheckPitch = 660;

// Builds the name design() binds and finds a control by, e.g. ("Label1", 3) gives "Label1(3)". The
// accessors and criterion lookups depend on these exact names.
QString indexed(const char *array, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

// Sets the family and weight only; no point size is set here.
QFont arial(bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(bold);
    return font;
}

// The colour goes into the normal palette group only. Callers that want a greyed look when
// disabled set the Disabled colour themselves.
QLabel *makeLabel(const QString &text, const QColor &colour, bool bold, Qt::Alignment alignment,
                  QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(arial(bold));
    label->setAlignment(alignment);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

// Colours both Text and ButtonText, so one call serves line edits, resource boxes and combo boxes
// alike, in their enabled and disabled states.
void paintEntry(QWidget *entry)
{
    entry->setFont(arial());
    QPalette pal = entry->palette();
    pal.setColor(QPalette::Text, EntryTextColour);
    pal.setColor(QPalette::ButtonText, EntryTextColour);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Disabled, QPalette::Text, GreyedTextColour);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, GreyedTextColour);
    pal.setColor(QPalette::Disabled, QPalette::Base, GreyedBaseColour);
    entry->setPalette(pal);
}

ShapeWidget *makeFrame(const QString &accessibleName, QWidget *parent)
{
    auto *frame = new ShapeWidget(ShapeWidget::Rectangle, parent);
    frame->setFillColour(QColor());
    frame->setBorderColour(FrameColour);
    frame->setAccessibleName(accessibleName);
    return frame;
}

// Pairs a Label1 index with its text. It serves both for resource captions and for the single
// letters of the side columns.
struct Resource {
    int label;          // Label1 index of the caption
    const char *caption;
};

// Entry i is the caption of Text2(i), so the order here fixes which box a stored resource column
// fills. Their labels run Label1(3) to Label1(11).
const Resource internalResources[DGenerals::InternalCount] = {
    {3, "Mestre de suport"},
    {4, "Mestre d'educació especial"},
    {5, "Educador"},
    {6, "Auxiliar d'EE / monitor"},
    {7, "Mestre d'audició i lleng. / Logopeda"},
    {8, "Mestre de pedagogia terapèutica"},
    {9, "Professor de psicologia i pedagogia"},
    {10, "Fisioterapeuta"},
    {11, "ATS"},
};

const Resource externalResources[DGenerals::ExternalCount] = {
    {12, "CREDA / Logopeda"},
    {13, "Fisioterapeuta"},
    {14, "Mestre itin. prog. Deficient Visual"},
    {15, "Mestre del prog. de Compensatòria"},
    {16, "Altres"},
};

// The letters beside each group, top to bottom, with their Label1 indexes.
const Resource internalLetters[7] = {{18, "I"}, {19, "N"}, {20, "T"}, {21, "E"},
                                     {22, "R"}, {23, "N"}, {24, "S"}};
// Top to bottom: the first two letters use Label1(30) and Label1(31), the other five Label1(25) to
// Label1(29).
const Resource externalLetters[7] = {{30, "E"}, {31, "X"}, {25, "T"}, {26, "E"},
                                     {27, "R"}, {28, "N"}, {29, "S"}};

} // namespace

// The picture takes its size from the panel, and any change to it schedules a repaint.
// buildControls() must run before fillLists(), because fillLists() reaches the lists through
// Combo1().
DGenerals::DGenerals(Principal &main)
    : Panel(main, QStringLiteral("DGenerals")), m_picture(twips().twipsPerPixelX())
{
    setBackgroundColour(Background);
    // The picture keeps what is printed on the panel (the search help) and
    // is painted back under the controls.
    m_picture.BackColor = HelpBackground;
    m_picture.ForeColor = HelpColour;
    m_picture.Font = drawing::FontSpec{QStringLiteral("Arial"), HelpFont, false};
    m_picture.setSizeSource([this] { return size(); });
    m_picture.setChangedHandler([this] { update(); });
    m_picture.resize(size(), devicePixelRatioF());
    buildControls();
    fillLists();
}

// Only the picture is drawn here. The child controls paint over it, so printed text shows only
// where no visible control covers it.
void DGenerals::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_picture.picture());
}

// ---- controls -------------------------------------------------------------

void DGenerals::buildControls()
{
    // Frames first so that everything else lies on them; then the fields in
    // the order the Tab key visits them.
    const struct {
        int index;
        double left, top, width, height;
        const char *name;
    } frames[] = {
        {0, GroupLeft, InternalTop, GroupWidth, groupHeight(InternalCount),
         "Marc dels recursos interns"},
        {1, LetterColumnLeft, InternalTop, LetterColumnWidth, groupHeight(InternalCount),
         "Marc de la columna INTERNS"},
        {2, GroupLeft, ExternalTop, GroupWidth, groupHeight(ExternalCount),
         "Marc dels recursos externs"},
        {3, LetterColumnLeft, ExternalTop, LetterColumnWidth, groupHeight(ExternalCount),
         "Marc de la columna EXTERNS"},
        {4, ManagementLeft, ModulesTop, ManagementWidth, ModulesHeight,
         "Marc dels mòduls d'atenció"},
        {5, ManagementLeft, AidsTop, ManagementWidth, AidsHeight, "Marc dels ajuts"},
    };
    // The six frames are bound as Shape1(0) to Shape1(5). showDataEntryControls() recognises them
    // by that "Shape" prefix.
    for (const auto &f : frames)
        design().bind(makeFrame(QString::fromUtf8(f.name), this), indexed("Shape1", f.index),
                      f.left, f.top, f.width, f.height);

    // Creation order is Tab order, so the identification fields come first, then the resource
    // boxes, then the tick groups.
    buildIdentification();
    buildResources();
    buildCaseManagement();
}

void DGenerals::buildIdentification()
{
    const Qt::Alignment captionAlign = Qt::AlignLeft | Qt::AlignBottom;
    // A caption, its criterion box and its field. `criterion` is the number that criterionField()
    // and criterionCaption() map back to this field.
    struct Field {
        int label;
        const char *caption;
        double left, captionTop, fieldTop, width, captionWidth;
        int criterion; // its Check5 index
    };
    const Field name{1, "Nom de l'alumne/a", 480, Row1CaptionTop, Row1FieldTop, 5160, 3000, 0};
    // Indexed by the list constants, since the loop below reads lists[i] for each constant and
    // binds it as Combo1(i). Entry 0, "EAP", is therefore the team list Combo1(0) that
    // EscriuAjudaCerca() measures from. Each criterion number must match criterionField(): EAP is
    // criterion 2.
    const Field lists[4] = {
        {0, "EAP", 480, Row2CaptionTop, Row2FieldTop, 1080, 1080, 2},
        {2, "Tipus d'escolarització", 1920, Row2CaptionTop, Row2FieldTop, 3720, 3000, 3},
        {46, "Tipologia del cas", 6120, Row2CaptionTop, Row2FieldTop, 2880, 2400, 4},
        {47, "Any de naixement", 6120, Row1CaptionTop, Row1FieldTop, 1440, 2400, 1},
    };

    // Each caption, then the search's criterion box just left of it, then
    // the field: in search mode the Tab key visits box, field, box, field.
    auto caption = [&](const Field &f) {
        const QString text = QString::fromUtf8(f.caption);
        QLabel *label = makeLabel(text, CaptionColour, false, captionAlign, this);
        QPalette pal = label->palette();
        pal.setColor(QPalette::Disabled, QPalette::WindowText, GreyedCaptionColour);
        label->setPalette(pal);
        design().bind(label, indexed("Label1", f.label), f.left, f.captionTop, f.captionWidth,
                      CaptionHeight, CaptionFont);

        // Created right after its caption, so in the Tab order it comes before the field created
        // next.
        auto *box = new QCheckBox(this);
        box->setAccessibleName(QStringLiteral("Criteri: %1").arg(text));
        design().bind(box, indexed("Check5", f.criterion), f.left - CriterionGap - CriterionSize,
                      f.captionTop + CaptionHeight - CriterionSize, CriterionSize, CriterionSize);
        // m_criteria is indexed by criterion number. Ticking or unticking a box enables or
        // disables that field and its caption through onCriterionToggled().
        m_criteria[std::size_t(f.criterion)] = box;
        connect(box, &QCheckBox::toggled, this,
                [this, i = f.criterion](bool ticked) { onCriterionToggled(i, ticked); });
    };

    caption(name);
    m_name = new QLineEdit(this);
    paintEntry(m_name);
    m_name->setAccessibleName(QString::fromUtf8(name.caption));
    design().bind(m_name, QStringLiteral("T1"), name.left, name.fieldTop, name.width, FieldHeight,
                  NameFont);
    // The filter turns Return, Enter, Down and Up in the name field into moves to the neighbouring
    // field (see nextField()).
    m_name->installEventFilter(this);

    // Created in the Tab order: birth year after the name, then the second row.
    for (int i : {int(BirthYearList), int(TeamList), int(SchoolingList), int(TypologyList)}) {
        const Field &f = lists[i];
        caption(f);
        auto *list = new QComboBox(this);
        list->setEditable(false); // a choice from the list only
        list->setMaxVisibleItems(16);
        paintEntry(list);
        list->setAccessibleName(QString::fromUtf8(f.caption));
        design().bind(list, indexed("Combo1", i), f.left, f.fieldTop, f.width, FieldHeight,
                      EntryFont);
        // m_lists uses the same index as the Combo1 name, so Combo1(i) and m_lists[i] refer to the
        // same list.
        m_lists[std::size_t(i)] = list;
    }
    // Called after every criterion box exists, because hideSearchControls() at its end walks
    // m_criteria.
    buildSearchControls();
}

void DGenerals::buildSearchControls()
{
    auto button = [&](const QString &caption, const QString &name, double left) {
        auto *b = new QPushButton(caption, this);
        b->setFont(arial());
        b->setAccessibleName(caption);
        b->setAutoDefault(false);
        design().bind(b, name, left, SearchButtonTop, SearchButtonWidth, SearchButtonHeight,
                      SearchButtonFont);
        return b;
    };
    m_proceed = button(QStringLiteral("Procedir"), QStringLiteral("Command1"), ProceedLeft);
    m_cancel = button(QStringLiteral("Cancel·lar"), QStringLiteral("Command2"), CancelLeft);
    // Both buttons go through the same handler. onCommand1() picks the search step from the
    // button's current caption.
    connect(m_proceed, &QPushButton::clicked, this, [this] { onCommand1(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { onCommand2(); });
    // Hidden in the data-entry modes; the search shows them.
    hideSearchControls();
}

// Maps criterion numbers 0 to 4 to their fields, in the same order as tickedCriteria() reads them.
// Callers use the result without a null check, so they pass only 0 to 4.
QWidget *DGenerals::criterionField(int i) const
{
    switch (i) {
    case 0: return m_name;
    case 1: return Combo1(BirthYearList);
    case 2: return Combo1(TeamList);
    case 3: return Combo1(SchoolingList);
    case 4: return Combo1(TypologyList);
    }
    return nullptr;
}

QLabel *DGenerals::criterionCaption(int i) const
{
    // labels[i] is the Label1 index of criterion i's caption: name 1, birth year 47, EAP 0,
    // schooling 2, typology 46.
    static constexpr int labels[CriterionCount] = {1, 47, 0, 2, 46};
    return i >= 0 && i < CriterionCount ? Label1(labels[i]) : nullptr;
}

void DGenerals::buildResources()
{
    const QString internalGroup = QStringLiteral("Recursos interns");
    const QString externalGroup = QStringLiteral("Recursos externs");

    // The heading spans from the letter column's left edge to the group's right edge: 5160 + 600 −
    // 240 = 5520 wide.
    design().bind(makeLabel(QStringLiteral("RECURSOS (en minuts per setmana)"), HeadingColour,
                            true, Qt::AlignLeft | Qt::AlignVCenter, this),
                  indexed("Label1", 17), LetterColumnLeft, HeadingTop, GroupWidth + GroupLeft
                      - LetterColumnLeft, HeadingHeight, HeadingFont);

    // Splits the group's height into seven equal cells, one letter each. The internal column gets
    // 3090 / 7 ≈ 441 per cell, the external one 1770 / 7 ≈ 253.
    auto letters = [&](const Resource (&column)[7], double top, double height) {
        const double cell = height / 7;
        for (int k = 0; k < 7; ++k)
            design().bind(makeLabel(QString::fromUtf8(column[k].caption), HeadingColour, true,
                                    Qt::AlignCenter, this),
                          indexed("Label1", column[k].label), LetterColumnLeft, top + k * cell,
                          LetterColumnWidth, cell, LetterFont);
    };
    letters(internalLetters, InternalTop, groupHeight(InternalCount));
    letters(externalLetters, ExternalTop, groupHeight(ExternalCount));

    auto row = [&](const Resource &r, const char *boxArray, int index, double groupTop,
                   const QString &group) {
        // Row 0 of the internal group is at 2130 + 60 + 0 + 15 = 2205. Row 4 of the external group
        // is at 5340 + 60 + 4·330 + 15 = 6735.
        const double top = groupTop + GroupPadding + index * ResourcePitch
                           + (ResourcePitch - ResourceBoxHeight) / 2;
        const QString caption = QString::fromUtf8(r.caption);
        design().bind(makeLabel(caption, CaptionColour, false, Qt::AlignRight | Qt::AlignVCenter,
                                this),
                      indexed("Label1", r.label), ResourceCaptionLeft, top, ResourceCaptionWidth,
                      ResourceBoxHeight, CaptionFont);
        auto *box = new ResourceBox(this);
        paintEntry(box);
        box->setAccessibleName(caption);
        box->setAccessibleDescription(group);
        design().bind(box, indexed(boxArray, index), ResourceBoxLeft, top, ResourceBoxWidth,
                      ResourceBoxHeight, BoxFont);
        // Like the name field, each box hands Return, Enter, Up and Down to eventFilter() to move
        // along the resource column.
        box->installEventFilter(this);
        return box;
    };
    // Box i of each group is Text2(i) or Text3(i), in the order of the resource tables above.
    for (int i = 0; i < InternalCount; ++i)
        m_internal[std::size_t(i)] = row(internalResources[i], "Text2", i, InternalTop,
                                         internalGroup);
    for (int i = 0; i < ExternalCount; ++i)
        m_external[std::size_t(i)] = row(externalResources[i], "Text3", i, ExternalTop,
                                         externalGroup);
}

void DGenerals::buildCaseManagement()
{
    // The headings sit 60 in from each side of the management frame: 6060 to 8940.
    const double innerLeft = ManagementLeft + 60;
    const double innerWidth = ManagementWidth - 120;
    auto heading = [&](int label, const char *text, double left, double top, double width,
                       Qt::Alignment alignment) {
        design().bind(makeLabel(QString::fromUtf8(text), HeadingColour, true, alignment, this),
                      indexed("Label1", label), left, top, width, CaptionHeight, HeadingFont);
    };
    auto rowCaption = [&](int label, const char *text, double top, double width) {
        design().bind(makeLabel(QString::fromUtf8(text), CaptionColour, false,
                                Qt::AlignLeft | Qt::AlignVCenter, this),
                      indexed("Label1", label), RowCaptionLeft, top, width, CheckHeight,
                      CaptionFont);
    };
    // `group` is a std::array of box pointers that is filled here. `captions` must hold at least
    // as many items as the group has boxes: four numbers for the module groups, "sí"/"no" for the
    // aid pairs.
    auto checks = [&](auto &group, const char *array, const QStringList &captions, double left,
                      double pitch, double top, const QString &description) {
        QList<PushCheckBox *> boxes;
        for (int i = 0; i < int(group.size()); ++i) {
            auto *box = new PushCheckBox(captions.at(i), this);
            box->setFont(arial(true));
            box->setAccessibleDescription(description);
            // Boxes step right by `pitch`. The four module boxes start at 6300, 6960, 7620 and
            // 8280, and the last ends at 8820, inside the frame's right edge of 9000.
            design().bind(box, indexed(array, i), left + i * pitch, top, CheckWidth, CheckHeight,
                          EntryFont);
            group[std::size_t(i)] = box;
            boxes << box;
        }
        // At most one box of each group is ticked at a time, and none may be.
        makeExclusive(boxes);
    };

    design().bind(makeLabel(QStringLiteral("GESTIÓ DEL CAS"), HeadingColour, true,
                            Qt::AlignCenter, this),
                  indexed("Label1", 45), ManagementLeft, HeadingTop, ManagementWidth,
                  HeadingHeight, HeadingFont);

    const QStringList numbers{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4")};
    heading(39, "Mòduls d'atenció", innerLeft, ModulesTop + 60, innerWidth, Qt::AlignCenter);
    heading(32, "EAP", innerLeft, ModulesTop + 315, innerWidth, Qt::AlignCenter);
    rowCaption(33, "Psicopedagog", ModulesTop + 630, innerWidth - 120);
    checks(m_psychologist, "Check1", numbers, ModuleCheckLeft, ModuleCheckPitch,
           ModulesTop + 960, QStringLiteral("Mòduls d'atenció, Psicopedagog"));
    rowCaption(34, "Treballador social", ModulesTop + 1320, innerWidth - 120);
    checks(m_socialWorker, "Check2", numbers, ModuleCheckLeft, ModuleCheckPitch,
           ModulesTop + 1650, QStringLiteral("Mòduls d'atenció, Treballador social"));

    const QStringList yesNo{QStringLiteral("sí"), QStringLiteral("no")};
    heading(40, "Ajuts", innerLeft, AidsTop + 60, innerWidth, Qt::AlignCenter);
    // The caption stops 60 short of the first aid box: 7680 − 6180 − 60 = 1440 wide.
    rowCaption(41, "Transport", AidsTop + 420, AidCheckLeft - RowCaptionLeft - 60);
    checks(m_transport, "Check3", yesNo, AidCheckLeft, AidCheckPitch, AidsTop + 420,
           QStringLiteral("Ajuts, Transport"));
    rowCaption(42, "Menjador", AidsTop + 840, AidCheckLeft - RowCaptionLeft - 60);
    checks(m_diningRoom, "Check4", yesNo, AidCheckLeft, AidCheckPitch, AidsTop + 840,
           QStringLiteral("Ajuts, Menjador"));
}

// Each lambda holds its own copy of the group list and the box it belongs to. Pressing "3" while
// "2" is ticked clears "2" on the press, and the click then ticks "3".
void DGenerals::makeExclusive(const QList<PushCheckBox *> &group)
{
    // The press clears the others; the click that follows toggles the box
    // pressed, so pressing the ticked box leaves none ticked.
    for (PushCheckBox *box : group) {
        connect(box, &PushCheckBox::leftPressed, this, [box, group] {
            for (PushCheckBox *other : group)
                if (other != box && other->isChecked())
                    other->setChecked(false);
        });
    }
}

// TeamList, SchoolingList and TypologyList are filled from the fixed code lists. Every list then
// starts on its first item.
void DGenerals::fillLists()
{
    Combo1(TeamList)->addItems(codes::teamCodes());
    Combo1(SchoolingList)->addItems(codes::schoolingTypes());
    Combo1(TypologyList)->addItems(codes::typologies());
    // The range is fixed for the whole run by the year at start-up.
    Combo1(BirthYearList)->addItems(codes::birthYears(QDate::currentDate().year()));
    for (QComboBox *list : m_lists)
        list->setCurrentIndex(0);
}

// std::array::at throws std::out_of_range for an index outside 0 to InternalCount − 1. The same
// holds for the other accessors below.
QLineEdit *DGenerals::Text2(int i) const
{
    return m_internal.at(std::size_t(i));
}

QLineEdit *DGenerals::Text3(int i) const
{
    return m_external.at(std::size_t(i));
}

QAbstractButton *DGenerals::Check1(int i) const
{
    return m_psychologist.at(std::size_t(i));
}

QAbstractButton *DGenerals::Check2(int i) const
{
    return m_socialWorker.at(std::size_t(i));
}

QAbstractButton *DGenerals::Check3(int i) const
{
    return m_transport.at(std::size_t(i));
}

QAbstractButton *DGenerals::Check4(int i) const
{
    return m_diningRoom.at(std::size_t(i));
}

QLabel *DGenerals::Label1(int i) const
{
    // Looks the label up by its bound name each time. qobject_cast gives nullptr if that widget is
    // not a QLabel.
    return qobject_cast<QLabel *>(design().widget(indexed("Label1", i)));
}

// ---- activation -----------------------------------------------------------

void DGenerals::activate()
{
    // Every activation wipes the printed help first. Only the search mode prints it again, so
    // data-entry modes never show stale help.
    clearPrintedText();
    const QString marker = tag();
    if (marker == mode::casNou() || marker == mode::editar())
        setUpDataEntry();
    else if (marker == mode::cercar())
        setUpSearch();
    // Any other tag changes nothing.
}

void DGenerals::clearPrintedText()
{
    m_picture.Cls();
}

void DGenerals::setUpDataEntry()
{
    // Values stay untouched.
    showDataEntryControls();
}

// Frames stay disabled, because they are never enabled here. The search controls are made visible
// by the loop and then hidden again by the call at the end, so the end result leaves them out.
void DGenerals::showDataEntryControls()
{
    // Everything shows and takes input again (the search hides and greys
    // some of it); frames are left as they are.
    for (const BoundControl &control : design().controls()) {
        control.widget->setVisible(true);
        if (!control.geometry.name.startsWith(QLatin1String("Shape")))
            control.widget->setEnabled(true);
    }
    hideSearchControls();
}

// Hides the five criterion boxes and both buttons but does not untick the boxes. setUpSearch()
// unticks them when the search starts.
void DGenerals::hideSearchControls()
{
    for (QCheckBox *box : m_criteria)
        box->hide();
    m_proceed->hide();
    m_cancel->hide();
}

// ---- search ---------------------------------------------------------------

namespace {

// The button's text doubles as the search state: onCommand1() compares it with this caption to
// choose between a fresh search and the next match.
const QString &proceedCaption()
{
    static const QString caption = QStringLiteral("Procedir");
    return caption;
}

const QString &nextCaption()
{
    static const QString caption = QStringLiteral("Següent cas");
    return caption;
}

} // namespace

// The criterion boxes and buttons are bound controls too, so the first loop hides them and the
// next steps show them again.
void DGenerals::setUpSearch()
{
    // Only the five identification fields, greyed until their box is
    // ticked, with their boxes and the two buttons. Values stay as they are.
    for (const BoundControl &control : design().controls())
        control.widget->setVisible(false);
    for (QCheckBox *box : m_criteria)
        box->setVisible(true);
    // Fields and captions are disabled before the boxes are unticked. Unticking a box that was
    // ticked also disables its field through onCriterionToggled(), so both paths end disabled.
    for (int i = 0; i < CriterionCount; ++i) {
        for (QWidget *w : {criterionField(i), static_cast<QWidget *>(criterionCaption(i))}) {
            w->setVisible(true);
            w->setEnabled(false);
        }
    }
    // Resets the button to "Procedir", so an earlier "Següent cas" state does not carry into the
    // new search.
    setCommand1Caption(proceedCaption());
    m_proceed->setVisible(true);
    m_cancel->setVisible(true);
    for (QCheckBox *box : m_criteria)
        box->setChecked(false);
    update();
    EscriuAjudaCerca();
}

void DGenerals::EscriuAjudaCerca()
{
    // The first line three field heights below the top of the team list.
    const layout::ControlGeometry &team = design().geometry(QStringLiteral("Combo1(0)"));
    // Font and colour are set again before each print because other code may change them on the
    // shared picture. AutoRedraw is on only while the help is printed.
    m_picture.ForeColor = HelpColour;
    m_picture.Font = drawing::FontSpec{QStringLiteral("Arial"), HelpFont, false};
    m_picture.AutoRedraw = true;
    // With the team list bound at top 1290 and height 330, the help starts at 1290 + 3·330 = 2280.
    search::printHelpText(m_picture, std::round(team.top + 3 * team.height));
    m_picture.AutoRedraw = false;
}

void DGenerals::onCriterionToggled(int i, bool ticked)
{
    // criterionField(i) and criterionCaption(i) are never null for i 0 to 4, the only numbers
    // connected to a box.
    criterionField(i)->setEnabled(ticked);
    criterionCaption(i)->setEnabled(ticked);
}

void DGenerals::setCommand1Caption(const QString &caption)
{
    // The accessible name follows the text, so a screen reader announces the action the next click
    // will take.
    m_proceed->setText(caption);
    m_proceed->setAccessibleName(caption);
}

void DGenerals::onCommand1()
{
    if (m_proceed->text() == proceedCaption())
        procedir();
    else
        seguentCas();
}

// Only ticked criteria are filled. The team goes in as its list text and the birth year as the
// number in the selected text, while schooling and typology go in as list indexes, the way a case
// stores them.
search::Criteria DGenerals::tickedCriteria() const
{
    search::Criteria criteria;
    if (Check5(0)->isChecked())
        criteria.name = m_name->text();
    if (Check5(1)->isChecked())
        criteria.birthYear = leadingNumber(Combo1(BirthYearList)->currentText());
    if (Check5(2)->isChecked())
        criteria.team = Combo1(TeamList)->currentText();
    if (Check5(3)->isChecked())
        criteria.schooling = Combo1(SchoolingList)->currentIndex();
    if (Check5(4)->isChecked())
        criteria.typology = Combo1(TypologyList)->currentIndex();
    return criteria;
}

void DGenerals::procedir()
{
    // TextSQL is cleared first, so when no query results it stays empty rather than keeping the
    // previous search's SQL.
    PubSub &shared = state();
    shared.TextSQL.clear();
    const search::Criteria criteria = tickedCriteria();
    // Recorded even when no query is built.
    m_criteriMarcat = criteria.any();
    const std::optional<search::Query> query = search::buildQuery(criteria);
    if (!query)
        return; // nothing ticked: nothing happens
    shared.TextSQL = query->sql;
    try {
        // A closed case database is reported through the same message as an engine error.
        if (!shared.BDCasos)
            throw db::DbError(0, QStringLiteral("La base de dades de casos no està oberta."));
        // The found recordset replaces the previous current case in the shared state, and
        // seguentCas() walks it later.
        shared.CasActual = search::findCases(*shared.BDCasos, *query);
    } catch (const db::DbError &error) {
        MessageBox::critical(&principal(), QStringLiteral("Cerca un cas"),
                             QStringLiteral("No s'ha pogut fer la cerca.\n\n"
                                            "Missatge del motor de dades: %1")
                                 .arg(error.engineText()));
        return;
    }
    // With no match, "Edita el cas" is hidden and the button keeps "Procedir", so the next click
    // starts a new search.
    if (shared.CasActual->recordCount() <= 0) {
        // An empty result is never offered for editing.
        principal().setCommandVisible(Principal::EditaCas, false);
        shared.Missatge = QStringLiteral("No s'ha trobat cap registre amb els criteris indicats.");
        shared.Titol = QStringLiteral("Cerca fallida");
        MessageBox::information(&principal(), shared.Titol, shared.Missatge);
        return;
    }
    // The first match is shown. From now on the button steps through the matches until they run
    // out.
    MostraCasTrobat();
    setCommand1Caption(nextCaption());
    principal().setCommandVisible(Principal::EditaCas, true);
}

void DGenerals::seguentCas()
{
    PubSub &shared = state();
    // The end message also appears when no recordset is current.
    if (shared.CasActual && search::moveToNextMatch(*shared.CasActual)) {
        MostraCasTrobat();
        return;
    }
    // The last match stays current and shown; "Edita el cas" stays offered.
    shared.Missatge = QStringLiteral("No s'han trobat més registres.");
    shared.Titol = QStringLiteral("Fi de la cerca");
    MessageBox::information(&principal(), shared.Titol, shared.Missatge);
    // Back to "Procedir", so the next click runs the query again rather than stepping past the
    // end.
    setCommand1Caption(proceedCaption());
}

void DGenerals::MostraCasTrobat()
{
    // Only the identification fields are refreshed. The resource boxes and tick groups are hidden
    // in search mode and are left untouched.
    db::Recordset *match = state().CasActual.get();
    if (!match)
        return;
    search::FoundCase found;
    try {
        // If reading fails, the message is shown and the fields keep the previous match.
        found = search::readFoundCase(*match);
    } catch (const db::DbError &error) {
        MessageBox::critical(&principal(), QStringLiteral("Cerca un cas"),
                             QStringLiteral("No s'ha pogut llegir el cas trobat.\n\n"
                                            "Missatge del motor de dades: %1")
                                 .arg(error.engineText()));
        return;
    }
    showIdentification(found.name, found.birthYear, found.team, found.schooling, found.typology);
}

void DGenerals::onCommand2()
{
    // Back to the application's start state.
    showDataEntryControls();
    // Shows the three start commands and hides "Edita el cas", clearing the case only when a
    // NetejaCas procedure is set. Then it disables every tab and hides the visible panels.
    Principal &main = principal();
    for (int c : {Principal::IntrodueixCasNou, Principal::CercaCas, Principal::VeuLlista})
        main.setCommandVisible(c, true);
    main.setCommandVisible(Principal::EditaCas, false);
    if (main.procedures().NetejaCas)
        main.procedures().NetejaCas();
    main.disableAllTabs();
    main.hideVisiblePanels();
}

// ---- moving between fields --------------------------------------------------

QWidget *DGenerals::nextField(QObject *field, bool forward) const
{
    // Only the name field and the resource boxes have this filter, so any other widget gets
    // nullptr. From the name, forward goes to the birth-year list and back to the team list. A
    // disabled target, such as an unticked search criterion, also gives nullptr, so focus stays
    // put.
    if (field == m_name) {
        QComboBox *target = forward ? Combo1(BirthYearList) : Combo1(TeamList);
        return target->isEnabled() ? target : nullptr;
    }
    // Forward runs Text2(0) to Text2(8), then Text3(0) to Text3(4), then the first psychologist
    // box. Backward from Text2(0) goes to the typology list, and from Text3(0) to Text2(8).
    for (int i = 0; i < InternalCount; ++i) {
        if (field != m_internal[std::size_t(i)])
            continue;
        if (forward)
            return i + 1 < InternalCount ? static_cast<QWidget *>(Text2(i + 1)) : Text3(0);
        return i > 0 ? static_cast<QWidget *>(Text2(i - 1)) : Combo1(TypologyList);
    }
    for (int i = 0; i < ExternalCount; ++i) {
        if (field != m_external[std::size_t(i)])
            continue;
        if (forward)
            return i + 1 < ExternalCount ? static_cast<QWidget *>(Text3(i + 1)) : Check1(0);
        return i > 0 ? Text3(i - 1) : Text2(InternalCount - 1);
    }
    return nullptr;
}

bool DGenerals::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return Panel::eventFilter(watched, event);
    // Return, Enter and Down move forward and Up moves back. Every other key goes on to the box
    // unchanged.
    const int key = static_cast<QKeyEvent *>(event)->key();
    bool forward = false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        forward = true;
        break;
    case Qt::Key_Up:
        break;
    default:
        return Panel::eventFilter(watched, event); // left to the box
    }
    if (QWidget *target = nextField(watched, forward))
        target->setFocus(Qt::OtherFocusReason);
    // The four moving keys are consumed even when there is no field to move to, so they never
    // reach the box itself.
    return true;
}

// ---- the case -------------------------------------------------------------

void DGenerals::readEntries(CaseEntries &entries) const
{
    // The team goes in as its text under `eap` and the birth year as its text. Schooling and
    // typology go in as list indexes, resources as the boxes' raw text (empty if nothing was
    // typed), and one flag per tick box.
    entries.eap = Combo1(TeamList)->currentText();
    entries.name = m_name->text();
    entries.birthYear = Combo1(BirthYearList)->currentText();
    entries.schooling = Combo1(SchoolingList)->currentIndex();
    entries.typology = Combo1(TypologyList)->currentIndex();
    for (int i = 0; i < InternalCount; ++i)
        entries.internalResources[std::size_t(i)] = m_internal[std::size_t(i)]->text();
    for (int i = 0; i < ExternalCount; ++i)
        entries.externalResources[std::size_t(i)] = m_external[std::size_t(i)]->text();
    for (std::size_t i = 0; i < 4; ++i) {
        entries.psychologistModules[i] = m_psychologist[i]->isChecked();
        entries.socialWorkerModules[i] = m_socialWorker[i]->isChecked();
    }
    for (std::size_t i = 0; i < 2; ++i) {
        entries.transport[i] = m_transport[i]->isChecked();
        entries.diningRoom[i] = m_diningRoom[i]->isChecked();
    }
}

namespace {

// A stored index outside the list (never saved) leaves the selection as it was.
void selectIndex(QComboBox *list, int index)
{
    // Indexes below 0 or at or past count() leave the selection unchanged.
    if (index >= 0 && index < list->count())
        list->setCurrentIndex(index);
}

// Ticks box number `stored` (1..4) of the group after clearing it; 0 ticks none.
void showModules(const std::array<PushCheckBox *, 4> &group, int stored)
{
    // Stored 3 clears the group, then ticks group[2], the box captioned "3". Stored 0, a negative
    // value or anything above 4 leaves the group all clear.
    for (PushCheckBox *box : group)
        box->setChecked(false);
    if (stored > 0 && stored <= int(group.size()))
        group[std::size_t(stored - 1)]->setChecked(true);
}

// "sí" when true, otherwise "no": one of the two is always ticked.
void showAid(const std::array<PushCheckBox *, 2> &pair, bool yes)
{
    // pair[0] is the "sí" box and pair[1] the "no" box, as captioned in buildCaseManagement().
    pair[0]->setChecked(false);
    pair[1]->setChecked(false);
    pair[yes ? 0 : 1]->setChecked(true);
}

} // namespace

// The year is matched by the number in each item's text and the team by exact text. If nothing
// matches, the list keeps its current selection.
void DGenerals::showIdentification(const QString &name, qint64 birthYear, const QString &team,
                                   int schooling, int typology)
{
    m_name->setText(name);

    QComboBox *years = Combo1(BirthYearList);
    for (int i = 0; i < years->count(); ++i) {
        if (leadingNumber(years->itemText(i)) == birthYear) {
            years->setCurrentIndex(i);
            break;
        }
    }
    QComboBox *teams = Combo1(TeamList);
    for (int i = 0; i < teams->count(); ++i) {
        if (teams->itemText(i) == team) {
            teams->setCurrentIndex(i);
            break;
        }
    }
    selectIndex(Combo1(SchoolingList), schooling);
    selectIndex(Combo1(TypologyList), typology);
}

void DGenerals::showCase(const LoadedCase &loaded)
{
    showIdentification(loaded.name, loaded.birthYear, loaded.eap, loaded.schooling,
                       loaded.typology);

    // Each stored resource is shown as its decimal number, so a stored 0 shows "0" rather than an
    // empty box.
    for (int i = 0; i < InternalCount; ++i)
        m_internal[std::size_t(i)]->setText(
            QString::number(loaded.internalResources[std::size_t(i)]));
    for (int i = 0; i < ExternalCount; ++i)
        m_external[std::size_t(i)]->setText(
            QString::number(loaded.externalResources[std::size_t(i)]));

    showModules(m_psychologist, loaded.psychologistModules);
    showModules(m_socialWorker, loaded.socialWorkerModules);
    showAid(m_transport, loaded.transport);
    showAid(m_diningRoom, loaded.diningRoom);
}

// Each list goes back to its first item, not to an empty selection. All tick boxes are cleared,
// including both boxes of each aid pair.
void DGenerals::clearEntries()
{
    for (QComboBox *list : m_lists)
        list->setCurrentIndex(0);
    m_name->clear();
    for (ResourceBox *box : m_internal)
        box->clear();
    for (ResourceBox *box : m_external)
        box->clear();
    for (auto *box : m_psychologist)
        box->setChecked(false);
    for (auto *box : m_socialWorker)
        box->setChecked(false);
    for (auto *box : m_transport)
        box->setChecked(false);
    for (auto *box : m_diningRoom)
        box->setChecked(false);
}

void DGenerals::focusName()
{
    // Brings the panel to the front before giving the name field focus.
    bringToFront();
    m_name->setFocus(Qt::OtherFocusReason);
}

} // namespace tavex
