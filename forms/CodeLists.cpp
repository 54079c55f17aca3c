/*
 * Holds the fixed code lists for the forms' pick lists and the input rules for the resource-key
 * fields. The team codes and birth years are built anew on each call. The descriptive lists are
 * built once, on the first call to descriptiveLists(), and that same array is returned after. The
 * caption lists are likewise built once and handed out by reference for the rest of the run. Every
 * descriptive list begins with its no-answer entry, "0 No respost" or, for the diagnoses, "00 No
 * respost", so index 0 always means no answer.
 */
#include "forms/CodeLists.h"

namespace tavex::codes {
namespace {

// Prefix followed by 1..last written with at least two digits.
void addSeries(QStringList &list, QChar prefix, int last)
{
    // Uses width 2, padded with '0': prefix B and last 3 give B01, B02, B03. A number of 100 or
    // more would get three digits.
    for (int k = 1; k <= last; ++k)
        list << QStringLiteral("%1%2").arg(prefix).arg(k, 2, 10, QLatin1Char('0'));
}

QStringList diagnoses(bool withNone)
{
    QStringList list{QStringLiteral("00 No respost")};
    // "01 Cap" is only in the main diagnosis list. The secondary lists skip it, so there an
    // entry's index no longer matches its code: index 1 holds "02 Autisme".
    if (withNone)
        list << QStringLiteral("01 Cap");
    list << QStringLiteral("02 Autisme") << QStringLiteral("03 Ceguesa")
         << QStringLiteral("04 Lesió cerebral o neurològica")
         << QStringLiteral("05 Paràlisi cerebral") << QStringLiteral("06 Drogodependència")
         << QStringLiteral("07 Sordesa") << QStringLiteral("08 Epilèpsia o convulsions")
         << QStringLiteral("09 Retardament mental")
         << QStringLiteral("10 Problemes de salut física")
         << QStringLiteral("11 Malaltia mental (amb diagnòstic formal)")
         << QStringLiteral("12 Problema de salut mental momentani o episòdic")
         << QStringLiteral("13 Altres");
    return list;
}

std::array<DescriptiveList, DescriptiveListCount> buildDescriptiveLists()
{
    const QString noAnswer = QStringLiteral("0 No respost");
    // Built once and shared by the three secondary-diagnosis lists.
    const QStringList secondary = diagnoses(false);
    // The order here is the order of the descriptive fields, and each caption is paired with its
    // entries.
    return {{
        {QStringLiteral("Gènere"),
         {noAnswer, QStringLiteral("1 Masculí"), QStringLiteral("2 Femení")}},
        {QStringLiteral("Idioma que millor comprèn"),
         {noAnswer, QStringLiteral("1 Castellà"), QStringLiteral("2 Català"),
          QStringLiteral("3 Altres")}},
        {QStringLiteral("Forma principal d'expressió"),
         {noAnswer, QStringLiteral("1 Cap"), QStringLiteral("2 Gests"), QStringLiteral("3 Parla"),
          QStringLiteral("4 Llenguatge se signes gestuals o manuals"),
          QStringLiteral("5 Plafons de símbols o aparells per a la comunicació"),
          QStringLiteral("6 Altres")}},
        {QStringLiteral("Estat civil"),
         {noAnswer, QStringLiteral("1 Solter/a"), QStringLiteral("2 Casat/da"),
          QStringLiteral("3 Separat/da"), QStringLiteral("4 Divorciat/da"),
          QStringLiteral("5 Vidu/a")}},
        {QStringLiteral("Estat legal"),
         {noAnswer, QStringLiteral("1 Adult plenament responsable davant la llei"),
          QStringLiteral("2 El seu pare, mare o parent són els tutors legals"),
          QStringLiteral("3 El seu tutor legal no és parent seu"),
          QStringLiteral("4 El seu tutor és una Institució Pública o una Associació"),
          QStringLiteral("5 Altres")}},
        {QStringLiteral("Diagnòstic principal"), diagnoses(true)},
        {QStringLiteral("Diagnòstic secundari 1"), secondary},
        {QStringLiteral("Diagnòstic secundari 2"), secondary},
        {QStringLiteral("Diagnòstic secundari 3"), secondary},
        {QStringLiteral("Nivell de retardament mental"),
         {noAnswer, QStringLiteral("1 No té retardament mental"),
          QStringLiteral("2 Lleu (QI 52-70)"), QStringLiteral("3 Moderat (QI 36-51)"),
          QStringLiteral("4 Sever (QI 20-35)"), QStringLiteral("5 Profund (QI per sota de 20)"),
          QStringLiteral("6 Desconegut / Desenvolupament lent / De risc")}},
        {QStringLiteral("Visió"),
         {noAnswer, QStringLiteral("1 Bona visió"),
          QStringLiteral("2 Problemes de visió que limiten la lectura o la mobilitat"),
          QStringLiteral("3 Poca o nul·la visió")}},
        {QStringLiteral("Audició"),
         {noAnswer, QStringLiteral("1 Pot sentir veus normals"),
          QStringLiteral("2 Només pot sentir veus altes"),
          QStringLiteral("3 Audició pobre o nul·la")}},
        {QStringLiteral("Freqüència d'atacs epilèptics"),
         {noAnswer, QStringLiteral("1 Cap o controlats"),
          QStringLiteral("2 Un cada dos mesos, o més temps"), QStringLiteral("3 Mensulament"),
          QStringLiteral("4 Un o més a la setmana")}},
        {QStringLiteral("Salut"),
         {noAnswer, QStringLiteral("1 No limita les activitats diàries"),
          QStringLiteral("2 Limita una mica les seves activitats diàries"),
          QStringLiteral("3 Li suposa limitacions significatives")}},
        {QStringLiteral("Atenció mèdica"),
         {noAnswer, QStringLiteral("1 Menys d'un cop al mes"), QStringLiteral("2 Mensualment"),
          QStringLiteral("3 Setmanalment"), QStringLiteral("4 Diàriament"),
          QStringLiteral("5 Atenció disponible les 24 hores")}},
        {QStringLiteral("Medicació actual"),
         {noAnswer, QStringLiteral("1 Cap"), QStringLiteral("2 Per problemes de salut física"),
          QStringLiteral("3 Per problemes anímics o emocionals"), QStringLiteral("4 Per epilèpsia"),
          QStringLiteral("5 Altres"), QStringLiteral("6 Desconeguts")}},
        {QStringLiteral("Mobilitat braç / mà"),
         {noAnswer, QStringLiteral("1 No presenta limitacions en les activitats diàries"),
          QStringLiteral("2 Algunes limitacions en les activitats diàries"),
          QStringLiteral("3 Limitacions en la majoria de les activitats diàries")}},
        {QStringLiteral("Mobilitat"),
         {noAnswer, QStringLiteral("1 Camina sense ajut"),
          QStringLiteral("2 Amb cadira de rodes o no camina"),
          QStringLiteral("3 Allitat quasi tot el dia"), QStringLiteral("4 Allitat tot el dia")}},
        {QStringLiteral("Ajuts per a moure's"),
         {noAnswer, QStringLiteral("1 Cap"), QStringLiteral("2 Necessita aparells i ajuts"),
          QStringLiteral("3 De tant en tant necessitat l'ajut d'una persona"),
          QStringLiteral("4 Necessita l'ajut d'una persona permanentment")}},
    }};
}

} // namespace

QStringList teamCodes()
{
    QStringList list;
    // Gives B01..B48, then DVI, G01..G10, L01..L11 and T01..T12: 82 codes in that order.
    addSeries(list, u'B', 48);
    list << QStringLiteral("DVI");
    addSeries(list, u'G', 10);
    addSeries(list, u'L', 11);
    addSeries(list, u'T', 12);
    return list;
}

QStringList schoolingTypes()
{
    return {QStringLiteral("1 Aula ordinària en CO"),
            QStringLiteral("2 Unitat d'educació especial en CO"),
            QStringLiteral("3 Agrupament específic en CO"),
            QStringLiteral("4 Escolaritat compartida"),
            QStringLiteral("5 Centre d'educació especial")};
}

QStringList typologies()
{
    return {QStringLiteral("01 Sense dèficit"),  QStringLiteral("02 Dèficit intel·lectual"),
            QStringLiteral("03 Dèficit visual"), QStringLiteral("04 Dèficit auditiu"),
            QStringLiteral("05 Dèficit motriu"), QStringLiteral("06 Altres")};
}

QStringList birthYears(int currentYear)
{
    QStringList list;
    // Runs from the youngest age's birth year down to the oldest's, newest first. If YoungestAge
    // were 3 and OldestAge 5, year Y would give Y-3, Y-4, Y-5. If YoungestAge exceeded OldestAge,
    // the list would be empty.
    for (int year = currentYear - YoungestAge; year >= currentYear - OldestAge; --year)
        list << QString::number(year);
    return list;
}

const std::array<DescriptiveList, DescriptiveListCount> &descriptiveLists()
{
    // A function-local static is initialised once, on the first call, even with several threads.
    static const auto lists = buildDescriptiveLists();
    return lists;
}

bool resourceKeyAccepted(const QString &text, char16_t c)
{
    // Control characters such as backspace always pass, so the field can still be edited when it
    // is full.
    if (c < 32)
        return true;
    if (c < u'0' || c > u'9')
        return false;
    // A digit is refused once the text already holds three characters.
    return text.size() != 3;
}

QString resourceKeyRefusal(char16_t c)
{
    // The refused character tells which rule refused it. A digit could only fail the length rule;
    // anything else fails the digits-only rule.
    return c >= u'0' && c <= u'9' ? QStringLiteral("No s'admet: tres xifres com a màxim")
                                  : QStringLiteral("No s'admet: només xifres");
}

const QStringList &internalResourceCaptions()
{
    // Built on the first call; the reference stays valid for the rest of the run.
    static const QStringList captions{
        QStringLiteral("Mestre de suport"),
        QStringLiteral("Mestre d'educació especial"),
        QStringLiteral("Educador"),
        QStringLiteral("Auxiliar d'EE / monitor"),
        QStringLiteral("Mestre d'audició i lleng. / Logopeda"),
        QStringLiteral("Mestre de pedagogia terapèutica"),
        QStringLiteral("Professor de psicologia i pedagogia"),
        QStringLiteral("Fisioterapeuta"),
        QStringLiteral("ATS"),
    };
    return captions;
}

const QStringList &externalResourceCaptions()
{
    static const QStringList captions{
        QStringLiteral("CREDA / Logopeda"),
        QStringLiteral("Fisioterapeuta"),
        QStringLiteral("Mestre itin. prog. Deficient Visual"),
        QStringLiteral("Mestre del prog. de Compensatòria"),
        QStringLiteral("Altres"),
    };
    return captions;
}

} // namespace tavex::codes
