/*
 * Lays out the general data panel. It places the frames, the identification captions and fields
 * with their search criterion boxes, the two resource groups with a letter column each, and the
 * case management check rows, binding each widget through design().bind under a control-array name
 * such as "Label1(3)" at a twip position and size. buildControls places the frames, then runs
 * three builders in a fixed order, because creation order decides both stacking and Tab order. The
 * builders keep widgets in member arrays that the Text2, Check1–Check4 and Combo1 accessors and
 * the search code read back, while Label1 looks its label up by name. fillLists reads m_lists, so
 * it needs the build to have run first.
 */
#include "forms/panels/DGenerals.h"

#include "base/gui/widgets/Caption.h"
#include "base/gui/widgets/ShapeWidget.h"
#include "forms/CodeLists.h"
#include "forms/NameValidator.h"
#include "forms/panels/PushCheckBox.h"
#include "forms/panels/ResourceBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The general data panel's controls, declared in twips at design size.

namespace tavex {
namespace {

// The greyed set below is what the Disabled palette group gets, so a field the search leaves
// unticked looks grey.
const QColor CaptionColour(192, 255, 255); // light cyan
const QColor HeadingColour(255, 255, 192); // light yellow
const QColor EntryTextColour(0, 0, 128);   // dark blue
const QColor FrameColour(192, 255, 255);
// Greyed captions and fields (the search greys the fields it does not use).
const QColor GreyedCaptionColour(128, 128, 160);
const QColor GreyedTextColour(128, 128, 128);
const QColor GreyedBaseColour(212, 212, 212);

// Font sizes, each handed to design().bind with its control.
constexpr double CaptionFont = 9;
constexpr double HeadingFont = 9.6;
constexpr double EntryFont = 9;
constexpr double NameFont = 10;
constexpr double LetterFont = 8;
constexpr double BoxFont = 9;

// Identification block: captions above their fields, two rows. The free
// space left of each caption is where the search puts its criterion box.
constexpr double CaptionHeight = 255;
// Each caption row starts 270 twips above its fields (240 to 510, 1020 to 1290), so a 255-twip
// caption ends 15 twips above its field.
constexpr double FieldHeight = 330;
constexpr double Row1CaptionTop = 240;
constexpr double Row1FieldTop = 510;
constexpr double Row2CaptionTop = 1020;
constexpr double Row2FieldTop = 1290;
// Search mode: a criterion box left of each caption, the two buttons under
// the help text.
constexpr double CriterionSize = 240;
constexpr double CriterionGap = 60;
constexpr double SearchButtonTop = 6360;
constexpr double SearchButtonWidth = 1800;
constexpr double SearchButtonHeight = 420;
// Procedir spans 2520 to 4320 and Cancel·lar spans 4920 to 6720, which leaves a 600-twip gap
// between them.
constexpr double ProceedLeft = 2520;
constexpr double CancelLeft = 4920;
constexpr double SearchButtonFont = 10;

// Resources: two framed groups, a letter column left of each.
constexpr double HeadingTop = 1800;
constexpr double HeadingHeight = 270;
constexpr double LetterColumnLeft = 240;
constexpr double LetterColumnWidth = 360;
// 600 is 240 + 360, so each letter column ends exactly where its group frame begins.
constexpr double GroupLeft = 600;
constexpr double GroupWidth = 5160;
constexpr double ResourceCaptionLeft = 720;
constexpr double ResourceCaptionWidth = 3900;
// Captions run from 720 to 4620 and the box from 4740 to 5580, which leaves 120 twips between them
// and 180 twips inside the group's right edge at 5760.
constexpr double ResourceBoxLeft = 4740;
constexpr double ResourceBoxWidth = 840;
// The pitch exceeds the box height by 30 twips, and row() centres each box in its pitch with 15
// twips above and below.
constexpr double ResourcePitch = 330;
constexpr double ResourceBoxHeight = 300;
constexpr double GroupPadding = 60;
constexpr double InternalTop = 2130;
constexpr double ExternalTop = 5340;

// Group height is the rows at one pitch each plus padding top and bottom: three rows give 3*330 +
// 2*60 = 1110 twips.
constexpr double groupHeight(int rows)
{
    return rows * ResourcePitch + 2 * GroupPadding;
}

// Case management: two framed sub-blocks on the right.
constexpr double ManagementLeft = 6000;
constexpr double ManagementWidth = 3000;
// Modules run from 2130 to 4170 and aids from 4290 to 5550, a 120-twip gap.
constexpr double ModulesTop = 2130;
constexpr double ModulesHeight = 2040;
constexpr double AidsTop = 4290;
constexpr double AidsHeight = 1260;
constexpr double RowCaptionLeft = 6180;
constexpr double CheckWidth = 540;
constexpr double CheckHeight = 330;
// Module boxes sit at 6300, 6960, 7620 and 8280, so the fourth ends at 8820, inside the frame's
// right edge at 9000.
constexpr double ModuleCheckLeft = 6300;
constexpr double ModuleCheckPitch = 660;
constexpr double AidCheckLeft = 7680;
constexpr double AidCheckPitch = 660;

// Only the family and weight are set here; a size goes to design().bind with each control.
QFont arial(bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(bold);
    return font;
}

// Besides dark blue on white, the Disabled group gets grey text on a grey base, which
// onCriterionToggled brings in by disabling an unticked criterion's field.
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

// A Label1 index paired with the text shown there, used for the letter columns.
struct Resource {
    int label; // Label1 index of the caption
    const char *caption;
};

// The Label1 indexes of the resource captions (codes::resourceCaptions()).
constexpr int FirstInternalLabel = 3;
// Each resource row's caption is the next Label1 from these: internal row i is Label1(3 + i) and
// external row i is Label1(12 + i).
constexpr int FirstExternalLabel = 12;

// The letters beside each group, top to bottom, with their Label1 indexes.
const Resource internalLetters[7] = {{18, "I"}, {19, "N"}, {20, "T"}, {21, "E"},
                                     {22, "R"}, {23, "N"}, {24, "S"}};
// Seven letters per group, because buildResources cuts each group's height into seven equal cells
// for them.
const Resource externalLetters[7] = {{30, "E"}, {31, "X"}, {25, "T"}, {26, "E"},
                                     {27, "R"}, {28, "N"}, {29, "S"}};

} // namespace

// ---- controls -------------------------------------------------------------

void DGenerals::buildControls()
{
    // Frames first so that everything else lies on them; then the fields in
    // the order the Tab key visits them.
    const struct {
        int index;
        double left, top, width, height;
    } frames[] = {
        {0, GroupLeft, InternalTop, GroupWidth, groupHeight(InternalCount)},
        {1, LetterColumnLeft, InternalTop, LetterColumnWidth, groupHeight(InternalCount)},
        {2, GroupLeft, ExternalTop, GroupWidth, groupHeight(ExternalCount)},
        {3, LetterColumnLeft, ExternalTop, LetterColumnWidth, groupHeight(ExternalCount)},
        {4, ManagementLeft, ModulesTop, ManagementWidth, ModulesHeight},
        {5, ManagementLeft, AidsTop, ManagementWidth, AidsHeight},
    };
    // Frames 0 to 3 take their height from groupHeight of the row counts, so they follow the
    // resource lists; frames 4 and 5 have fixed heights.
    for (const auto &f : frames)
        design().bind(ShapeWidget::frame(FrameColour, this), indexed("Shape1", f.index), f.left,
                      f.top, f.width, f.height);

    // buildIdentification also creates m_proceed and m_cancel, which the search methods use.
    buildIdentification();
    buildResources();
    buildCaseManagement();
}

void DGenerals::buildIdentification()
{
    const Qt::Alignment captionAlign = Qt::AlignLeft | Qt::AlignBottom;
    // Caption and field share a left edge; the caption can be narrower than its field (name: 3000
    // of 5160).
    struct Field {
        int label;
        const char *caption;
        double left, captionTop, fieldTop, width, captionWidth;
        int criterion; // its Check5 index
    };
    // The name's caption is Label1(1), its field T1 and its criterion box Check5(0).
    const Field name{1, "Nom de l'alumne/a", 480, Row1CaptionTop, Row1FieldTop, 5160, 3000, 0};
    // Read as lists[i] with i a list enum value, so the entries follow those values; each entry's
    // criterion matches the case that criterionField gives for that list.
    const Field lists[4] = {
        {0, "EAP", 480, Row2CaptionTop, Row2FieldTop, 1080, 1080, 2},
        {2, "Tipus d'escolarització", 1920, Row2CaptionTop, Row2FieldTop, 3720, 3000, 3},
        {46, "Tipologia del cas", 6120, Row2CaptionTop, Row2FieldTop, 2880, 2400, 4},
        {47, "Any de naixement", 6120, Row1CaptionTop, Row1FieldTop, 1440, 2400, 1},
    };

    // Each caption, then the search's criterion box just left of it, then
    // the field: in search mode the Tab key visits box, field, box, field.
    auto caption = [&](const Field &f) -> QLabel * {
        const QString text = QString::fromUtf8(f.caption);
        QLabel *label = makeCaption(text, CaptionColour, false, captionAlign, this);
        QPalette pal = label->palette();
        pal.setColor(QPalette::Disabled, QPalette::WindowText, GreyedCaptionColour);
        label->setPalette(pal);
        design().bind(label, indexed("Label1", f.label), f.left, f.captionTop, f.captionWidth,
                      CaptionHeight, CaptionFont);

        auto *box = new QCheckBox(this);
        box->setAccessibleName(QStringLiteral("Criteri: %1").arg(text));
        // The box sits 300 twips left of the caption with its bottom on the caption's bottom: for
        // the name, left 480 − 60 − 240 = 180 and top 240 + 255 − 240 = 255.
        design().bind(box, indexed("Check5", f.criterion), f.left - CriterionGap - CriterionSize,
                      f.captionTop + CaptionHeight - CriterionSize, CriterionSize, CriterionSize);
        // Kept at its criterion index, so m_criteria[i], onCriterionToggled(i, …) and
        // criterionField(i) all refer to the same field.
        m_criteria[std::size_t(f.criterion)] = box;
        connect(box, &QCheckBox::toggled, this,
                [this, i = f.criterion](bool ticked) { onCriterionToggled(i, ticked); });
        return label;
    };

    QLabel *nameCaption = caption(name);
    m_name = new QLineEdit(this);
    paintEntry(m_name);
    m_name->setAccessibleName(QString::fromUtf8(name.caption));
    // The validator is parented to the field, so Qt deletes it along with the field.
    m_name->setValidator(new NameValidator(m_name));
    design().bind(m_name, QStringLiteral("T1"), name.left, name.fieldTop, name.width, FieldHeight,
                  NameFont);
    // The panel's eventFilter gets this field's events, as it does for each resource box.
    m_name->installEventFilter(this);
    nameCaption->setBuddy(m_name);

    // Created in the Tab order: birth year after the name, then the second row.
    for (int i : {int(BirthYearList), int(TeamList), int(SchoolingList), int(TypologyList)}) {
        // Positions come from lists[i], but the widgets are created in the loop's order, which is
        // what sets the Tab order.
        const Field &f = lists[i];
        QLabel *listCaption = caption(f);
        auto *list = new QComboBox(this);
        list->setEditable(false); // a choice from the list only
        // Up to 16 items show before the popup scrolls.
        list->setMaxVisibleItems(16);
        paintEntry(list);
        list->setAccessibleName(QString::fromUtf8(f.caption));
        design().bind(list, indexed("Combo1", i), f.left, f.fieldTop, f.width, FieldHeight,
                      EntryFont);
        listCaption->setBuddy(list);
        m_lists[std::size_t(i)] = list;
    }
    // Created after every identification field, so the buttons come after them in Tab order.
    buildSearchControls();
}

void DGenerals::buildSearchControls()
{
    auto button = [&](const QString &caption, const QString &name, double left) {
        auto *b = new QPushButton(caption, this);
        b->setFont(arial());
        b->setAccessibleName(caption);
        design().bind(b, name, left, SearchButtonTop, SearchButtonWidth, SearchButtonHeight,
                      SearchButtonFont);
        return b;
    };
    m_proceed = button(QStringLiteral("Procedir"), QStringLiteral("Command1"), ProceedLeft);
    m_cancel = button(QStringLiteral("Cancel·lar"), QStringLiteral("Command2"), CancelLeft);
    // onCommand1 chooses procedir or seguentCas by the button's current caption, which the search
    // code switches.
    connect(m_proceed, &QPushButton::clicked, this, [this] { onCommand1(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { onCommand2(); });
    // Hidden in the data-entry modes; the search shows them.
    hideSearchControls();
}

// Criterion 0 is the name, 1 birth year, 2 team, 3 schooling and 4 typology; any other index gives
// null.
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
    // Captions in criterion order, the same ones the Field table binds: criterion 1, birth year,
    // is Label1(47).
    static constexpr int labels[CriterionCount] = {1, 47, 0, 2, 46};
    return i >= 0 && i < CriterionCount ? Label1(labels[i]) : nullptr;
}

void DGenerals::buildResources()
{
    const QString internalGroup = QStringLiteral("Recursos interns");
    const QString externalGroup = QStringLiteral("Recursos externs");

    // The heading spans the letter column and the group: it starts at 240 and is 5160 + 600 − 240
    // = 5520 wide, ending at 5760.
    design().bind(makeHeading(QStringLiteral("RECURSOS (en minuts per setmana)"), HeadingColour,
                              true, Qt::AlignLeft | Qt::AlignVCenter, this),
                  indexed("Label1", 17), LetterColumnLeft, HeadingTop,
                  GroupWidth + GroupLeft - LetterColumnLeft, HeadingHeight, HeadingFont);

    auto letters = [&](const Resource(&column)[7], double top, double height) {
        // Seven equal cells fill the group: a 2430-twip group gives cells of about 347 twips.
        const double cell = height / 7;
        for (int k = 0; k < 7; ++k)
            design().bind(makeCaption(QString::fromUtf8(column[k].caption), HeadingColour, true,
                                      Qt::AlignCenter, this),
                          indexed("Label1", column[k].label), LetterColumnLeft, top + k * cell,
                          LetterColumnWidth, cell, LetterFont);
    };
    letters(internalLetters, InternalTop, groupHeight(InternalCount));
    letters(externalLetters, ExternalTop, groupHeight(ExternalCount));

    auto row = [&](int label, const QString &caption, const char *boxArray, int index,
                   double groupTop, const QString &group) {
        // Row top is the group top plus padding, one pitch per row and 15 twips of centring:
        // internal row 2 is 2130 + 60 + 660 + 15 = 2865.
        const double top = groupTop + GroupPadding + index * ResourcePitch
                           + (ResourcePitch - ResourceBoxHeight) / 2;
        QLabel *boxCaption =
            makeCaption(caption, CaptionColour, false, Qt::AlignRight | Qt::AlignVCenter, this);
        design().bind(boxCaption, indexed("Label1", label), ResourceCaptionLeft, top,
                      ResourceCaptionWidth, ResourceBoxHeight, CaptionFont);
        auto *box = new ResourceBox(this);
        paintEntry(box);
        box->setAccessibleName(caption);
        // The group name tells a screen reader user which of the two groups the row belongs to.
        box->setAccessibleDescription(group);
        design().bind(box, indexed(boxArray, index), ResourceBoxLeft, top, ResourceBoxWidth,
                      ResourceBoxHeight, BoxFont);
        box->installEventFilter(this);
        boxCaption->setBuddy(box);
        return box;
    };
    // Each caption list is read by row index, so it needs at least InternalCount or ExternalCount
    // entries.
    const QStringList &internalCaptions = codes::internalResourceCaptions();
    const QStringList &externalCaptions = codes::externalResourceCaptions();
    for (int i = 0; i < InternalCount; ++i)
        m_internal[std::size_t(i)] = row(FirstInternalLabel + i, internalCaptions[i], "Text2", i,
                                         InternalTop, internalGroup);
    for (int i = 0; i < ExternalCount; ++i)
        m_external[std::size_t(i)] = row(FirstExternalLabel + i, externalCaptions[i], "Text3", i,
                                         ExternalTop, externalGroup);
}

void DGenerals::buildCaseManagement()
{
    // A 60-twip margin on each side gives 6060 to 8940.
    const double innerLeft = ManagementLeft + 60;
    const double innerWidth = ManagementWidth - 120;
    auto heading = [&](int label, const char *text, double left, double top, double width,
                       Qt::Alignment alignment) {
        design().bind(makeHeading(QString::fromUtf8(text), HeadingColour, true, alignment, this),
                      indexed("Label1", label), left, top, width, CaptionHeight, HeadingFont);
    };
    // A row's caption heads its boxes.
    auto rowCaption = [&](const RowCaption &caption, double top, double width) {
        design().bind(makeHeading(QString::fromUtf8(caption.text), CaptionColour, false,
                                  Qt::AlignLeft | Qt::AlignVCenter, this),
                      indexed("Label1", caption.label), RowCaptionLeft, top, width, CheckHeight,
                      CaptionFont);
    };
    // Each box is named by its row and its own caption ("Psicopedagog 1"),
    // as a sighted user reads them together.
    auto checks = [&](auto &group, const char *array, const QStringList &captions, double left,
                      double pitch, double top, const QString &row, const QString &description) {
        QList<PushCheckBox *> boxes;
        for (int i = 0; i < int(group.size()); ++i) {
            // captions.at(i) reads one caption per box, so captions needs as many entries as the
            // group has boxes.
            auto *box = new PushCheckBox(captions.at(i), this);
            box->setAccessibleName(QStringLiteral("%1 %2").arg(row, captions.at(i)));
            box->setFont(arial(true));
            box->setAccessibleDescription(description);
            design().bind(box, indexed(array, i), left + i * pitch, top, CheckWidth, CheckHeight,
                          EntryFont);
            group[std::size_t(i)] = box;
            boxes << box;
        }
        // Ties the boxes of this one row together; other rows are not affected.
        makeExclusive(boxes);
    };

    // Label1(45) heads the right column at the same top as the resources heading.
    design().bind(
        makeHeading(QStringLiteral("GESTIÓ DEL CAS"), HeadingColour, true, Qt::AlignCenter, this),
        indexed("Label1", 45), ManagementLeft, HeadingTop, ManagementWidth, HeadingHeight,
        HeadingFont);

    const QStringList numbers{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4")};
    heading(39, "Mòduls d'atenció", innerLeft, ModulesTop + 60, innerWidth, Qt::AlignCenter);
    heading(32, "EAP", innerLeft, ModulesTop + 315, innerWidth, Qt::AlignCenter);
    rowCaption(PsychologistCaption, ModulesTop + 630, innerWidth - 120);
    // Boxes at ModulesTop + 960 lie just under the 330-twip caption row that starts at + 630.
    checks(m_psychologist, "Check1", numbers, ModuleCheckLeft, ModuleCheckPitch, ModulesTop + 960,
           QStringLiteral("Psicopedagog"), QStringLiteral("Mòduls d'atenció, Psicopedagog"));
    rowCaption(SocialWorkerCaption, ModulesTop + 1320, innerWidth - 120);
    checks(m_socialWorker, "Check2", numbers, ModuleCheckLeft, ModuleCheckPitch, ModulesTop + 1650,
           QStringLiteral("Treballador social"),
           QStringLiteral("Mòduls d'atenció, Treballador social"));

    const QStringList yesNo{QStringLiteral("sí"), QStringLiteral("no")};
    heading(40, "Ajuts", innerLeft, AidsTop + 60, innerWidth, Qt::AlignCenter);
    // The caption ends 60 twips before the first aid box at 7680 (7680 − 6180 − 60 = 1440 wide),
    // and the boxes share its row top.
    rowCaption(TransportCaption, AidsTop + 420, AidCheckLeft - RowCaptionLeft - 60);
    checks(m_transport, "Check3", yesNo, AidCheckLeft, AidCheckPitch, AidsTop + 420,
           QStringLiteral("Transport"), QStringLiteral("Ajuts, Transport"));
    rowCaption(DiningRoomCaption, AidsTop + 840, AidCheckLeft - RowCaptionLeft - 60);
    checks(m_diningRoom, "Check4", yesNo, AidCheckLeft, AidCheckPitch, AidsTop + 840,
           QStringLiteral("Menjador"), QStringLiteral("Ajuts, Menjador"));
}

void DGenerals::makeExclusive(const QList<PushCheckBox *> &group)
{
    // The press clears the others; the click that follows toggles the box
    // pressed, so pressing the ticked box leaves none ticked.
    for (PushCheckBox *box : group) {
        // The lambda holds its own copy of the list, so it works after the caller's local list is
        // gone.
        connect(box, &PushCheckBox::leftPressed, this, [box, group] {
            for (PushCheckBox *other : group)
                if (other != box && other->isChecked())
                    other->setChecked(false);
        });
    }
}

void DGenerals::fillLists()
{
    Combo1(TeamList)->addItems(codes::teamCodes());
    Combo1(SchoolingList)->addItems(codes::schoolingTypes());
    Combo1(TypologyList)->addItems(codes::typologies());
    // The range is fixed for the whole run by the year at start-up.
    Combo1(BirthYearList)->addItems(codes::birthYears(QDate::currentDate().year()));
    // Each list starts at its first entry.
    for (QComboBox *list : m_lists)
        list->setCurrentIndex(0);
}

// The ResourceBox that buildResources stored for internal row i, handed out as its line edit.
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

// The label bound under "Label1(i)"; qobject_cast gives null if that widget is not a QLabel.
QLabel *DGenerals::Label1(int i) const
{
    return qobject_cast<QLabel *>(design().widget(indexed("Label1", i)));
}

} // namespace tavex
