// The norm files are checked rule by rule before anything is written: a broken
// rule is named with its file and line, and no database appears.
#include "NormsTestSupport.h"
#include "support/LinksAndPipes.h"
#include "support/TempDir.h"

#include "scoring/norms/NormsCsv.h"
#include "scoring/norms/ScaleCodes.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace tavex::norms;

// The three files as lines, header first. Written out by hand here (not by
// the program's own writer) so the checks are tested against the format itself.
struct NormFiles {
    // Each list holds one file's lines without line ends, with the header at index 0; an emptied
    // list still writes a single line end, because writeTo always appends one.
    QList<QByteArray> centils, gauss, predictors;
    // When set, Gauss.csv is not written at all, so the folder lacks it (the "missing file" case).
    bool dropGauss = false;

    // Writes into the csv subfolder, the folder later passed to the tool; several cases below call
    // this first and then write one file again over it.
    void writeTo(const TempDir &dir) const
    {
        dir.write("csv/Centils.csv", centils.join('\n') + '\n');
        if (!dropGauss)
            dir.write("csv/Gauss.csv", gauss.join('\n') + '\n');
        dir.write("csv/Predictors.csv", predictors.join('\n') + '\n');
    }
};

// Builds the 99-column Predictors header: Edat, Tipus and Constant, then Item01 to Item93 padded
// to two digits, then the three reference columns; 3 + 93 + 3 = 99, the count the "short of a
// column" case expects.
QByteArray predictorsHeader()
{
    QByteArray header = "Edat,Tipus,Constant";
    for (int item = 1; item <= 93; ++item)
        header += QByteArray(",Item") + (item < 10 ? "0" : "") + QByteArray::number(item);
    return header + ",RefPositiva,RefNegativa,ErrorPrediccio";
}

// Builds files that pass every rule: one Centils row per direct score from 0 to largestDirect and
// one Gauss row for each norm age and scale, and one Predictors row per type for each age.
NormFiles validFiles()
{
    NormFiles f;
    f.centils << "Edat,Escala,Directa,Centil";
    f.gauss << "Edat,Escala,Mitjana,Desvia";
    for (int age : NormAges) {
        for (const ScaleCode &s : Scales) {
            const QByteArray key =
                QByteArray::number(age) + ',' + QByteArray(s.code.data(), s.code.size());
            // The centile is 100·d/largest, written with one decimal, so it never falls and ends
            // at 100.0; for HM, whose largest direct score is 54 in the messages below, d = 16
            // gives 29.6, the value the "centile that falls" case quotes.
            for (int d = 0; d <= s.largestDirect; ++d)
                f.centils << key + ',' + QByteArray::number(d) + ','
                                 + QByteArray::number(100.0 * d / s.largestDirect, 'f', 1);
            // Every Gauss row has the same mean and a deviation above 0, so only the edited row
            // breaks a rule.
            f.gauss << key + ",10.5,2.5";
        }
    }
    f.predictors << predictorsHeader();
    // Ages 3 to 16 only, with no 999 row, because the "population row in Predictors" case shows
    // this table takes no population age.
    for (int age = 3; age <= 16; ++age) {
        for (const TypeCode &t : Types) {
            QByteArray line =
                QByteArray::number(age) + ',' + QByteArray(t.code.data(), t.code.size()) + ",-0.5";
            // Every tenth item gets 0.125 and the rest 0; the reference values that follow are
            // non-zero, as the RefPositiva and RefNegativa rules require.
            for (int item = 1; item <= 93; ++item)
                line += item % 10 == 0 ? ",0.125" : ",0";
            f.predictors << line + ",-1.2,1.1,12.5";
        }
    }
    return f;
}

// 1-based line number of the first line starting with `prefix`.
int lineOf(const QList<QByteArray> &lines, const QByteArray &prefix)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(prefix))
            return i + 1;
    ADD_FAILURE() << "no line starts with " << prefix.constData();
    return 0;
}

// Replaces only the first match; the prefixes used end in a comma, so "5,HM,17," cannot also match
// "5,HM,170,".
void replaceLine(QList<QByteArray> &lines, const QByteArray &prefix, const QByteArray &text)
{
    lines[lineOf(lines, prefix) - 1] = text;
}

void removeLines(QList<QByteArray> &lines, const QByteArray &prefix)
{
    // Unlike replaceLine, this removes every matching line, so "999,PCG," drops all of that
    // scale's direct scores at that age.
    lines.removeIf([&](const QByteArray &line) { return line.startsWith(prefix); });
}

// Field `column` (0-based) of the line starting with `prefix` set to `value`.
void setField(QList<QByteArray> &lines, const QByteArray &prefix, int column,
              const QByteArray &value)
{
    // The line is split on every comma, with no quoting, then edited by 0-based index and joined
    // back, so the other fields keep their bytes; in Predictors, column 7 is Item05 (3 + 4) and
    // column 96 is RefPositiva.
    QByteArray &line = lines[lineOf(lines, prefix) - 1];
    QList<QByteArray> fields = line.split(',');
    fields[column] = value;
    line = fields.join(',');
}

// One rule to break: breakIt edits a fresh copy of the valid files, and expected is matched with
// contains against the tool's error output.
struct BrokenCase {
    const char *name;
    std::function<void(NormFiles &)> breakIt;
    QString expected; // the whole message, or a fragment of it
};

// Formats a fault at a line as the tool reports it: at("Gauss.csv", 12, "x") gives "Gauss.csv,
// línia 12: x".
QString at(const char *file, int line, const QString &rule)
{
    return QStringLiteral("%1, línia %2: %3").arg(QLatin1String(file)).arg(line).arg(rule);
}

// Line numbers are taken from the unbroken files before any edit, because cases that remove lines
// shift the lines after them.
std::vector<BrokenCase> brokenCases()
{
    const NormFiles base = validFiles();
    const int hm17 = lineOf(base.centils, "5,HM,17,");
    // hm53 and hm18 are the rows blamed when score 54 is missing or when row 18 is turned into a
    // second 17.
    const int hm53 = lineOf(base.centils, "5,HM,53,");
    const int hm18 = lineOf(base.centils, "5,HM,18,");
    const int gaussHs = lineOf(base.gauss, "7,HS,");
    const int int3 = lineOf(base.predictors, "3,INT,");
    const int mot9 = lineOf(base.predictors, "9,MOT,");
    // One past the last line: the number that a row appended with << gets.
    const int centilsEnd = int(base.centils.size()) + 1;

    return {
        {"missing file", [](NormFiles &f) { f.dropGauss = true; },
         "Gauss.csv: no es troba a la carpeta"},
        {"empty file", [](NormFiles &f) { f.gauss.clear(); },
         "Gauss.csv, línia 1: el fitxer és buit; la primera línia ha de ser la capçalera "
         "Edat,Escala,Mitjana,Desvia."},
        {"header with a wrong name",
         [](NormFiles &f) { f.centils[0] = "Edat,Escala,Directa,Centile"; },
         "Centils.csv, línia 1: la columna 4 de la capçalera és «Centile» i hauria de ser "
         "«Centil»."},
        {"predictor columns out of order",
         [](NormFiles &f) { f.predictors[0].replace(",Item03,Item04,", ",Item04,Item03,"); },
         "Predictors.csv, línia 1: la columna 6 de la capçalera és «Item04» i hauria de ser "
         "«Item03»."},
        {"predictor header short of a column",
         [](NormFiles &f) { f.predictors[0].replace(",ErrorPrediccio", ""); },
         "Predictors.csv, línia 1: la capçalera té 98 columnes i n'hi calen 99"},
        {"predictor line short of a field",
         [](NormFiles &f) {
             // chopped(5) removes ",12.5", the last field, which leaves the line with 98 fields.
             replaceLine(f.predictors, "9,MOT,",
                         f.predictors[lineOf(f.predictors, "9,MOT,") - 1].chopped(5));
         },
         at("Predictors.csv", mot9, "la línia té 98 camps i n'hi calen 99.")},
        {"decimal comma", [](NormFiles &f) { replaceLine(f.centils, "5,HM,17,", "5,HM,17,31,5"); },
         at("Centils.csv", hm17, "la línia té 5 camps i n'hi calen 4.")},
        {"centile that is not a number",
         [](NormFiles &f) { setField(f.centils, "5,HM,17,", 3, "31.5x"); },
         at("Centils.csv", hm17,
            "«31.5x» no és un nombre (columna Centil); el separador decimal és el punt.")},
        {"direct score that is not whole",
         [](NormFiles &f) { setField(f.centils, "5,HM,17,", 2, "17.5"); },
         at("Centils.csv", hm17, "«17.5» no és un nombre enter (columna Directa).")},
        {"coefficient that is not a number",
         [](NormFiles &f) { setField(f.predictors, "3,INT,", 7, "x"); },
         at("Predictors.csv", int3, "«x» no és un nombre (columna Item05)")},
        {"empty field", [](NormFiles &f) { setField(f.gauss, "7,HS,", 2, ""); },
         at("Gauss.csv", gaussHs, "la columna Mitjana és buida.")},
        {"unknown scale", [](NormFiles &f) { setField(f.centils, "5,HM,17,", 1, "HX"); },
         at("Centils.csv", hm17, "l'escala «HX» no existeix")},
        {"scale code in lower case", [](NormFiles &f) { setField(f.gauss, "7,HS,", 1, "hs"); },
         at("Gauss.csv", gaussHs, "l'escala «hs» no existeix")},
        {"unknown type", [](NormFiles &f) { setField(f.predictors, "3,INT,", 1, "XYZ"); },
         at("Predictors.csv", int3, "el tipus «XYZ» no existeix")},
        {"age outside the norms", [](NormFiles &f) { setField(f.centils, "5,HM,17,", 0, "17"); },
         at("Centils.csv", hm17,
            "l'edat 17 no és cap edat de barem (3 a 16, o 999 per a tota la població).")},
        {"population row in Predictors",
         [](NormFiles &f) { setField(f.predictors, "3,INT,", 0, "999"); },
         at("Predictors.csv", int3,
            "l'edat 999 no és cap edat de barem (3 a 16; aquesta taula no té files de població).")},
        {"repeated direct score", [](NormFiles &f) { setField(f.centils, "5,HM,18,", 2, "17"); },
         at("Centils.csv", hm18,
            "la puntuació directa 17 està repetida per a l'edat 5 i l'escala HM.")},
        {"gap in the direct scores", [](NormFiles &f) { removeLines(f.centils, "5,HM,17,"); },
         at("Centils.csv", hm17,
            "falta la puntuació directa 17 per a l'edat 5 i l'escala HM: la sèrie salta de 16 a "
            "18.")},
        {"direct score 0 missing", [](NormFiles &f) { removeLines(f.centils, "5,HM,0,"); },
         "falta la puntuació directa 0 per a l'edat 5 i l'escala HM: la sèrie comença a 1."},
        {"largest direct score missing", [](NormFiles &f) { removeLines(f.centils, "5,HM,54,"); },
         at("Centils.csv", hm53,
            "falta la puntuació directa 54 per a l'edat 5 i l'escala HM: la sèrie acaba a 53 i ha "
            "d'arribar a 54.")},
        {"direct score above the largest", [](NormFiles &f) { f.centils << "5,HM,55,100.0"; },
         at("Centils.csv", centilsEnd,
            "la puntuació directa 55 és fora de l'interval 0 a 54 de l'escala HM.")},
        {"negative direct score", [](NormFiles &f) { f.centils << "5,HM,-1,0.0"; },
         at("Centils.csv", centilsEnd,
            "la puntuació directa -1 és fora de l'interval 0 a 54 de l'escala HM.")},
        {"centile above 100", [](NormFiles &f) { setField(f.centils, "5,HM,17,", 3, "100.5"); },
         at("Centils.csv", hm17, "el centil 100.5 és fora de l'interval 0 a 100.")},
        {"centile that falls", [](NormFiles &f) { setField(f.centils, "5,HM,17,", 3, "2.5"); },
         at("Centils.csv", hm17,
            "el centil 2.5 de la puntuació directa 17 és més baix que el de la directa 16 (29.6)")},
        {"scale missing at an age", [](NormFiles &f) { removeLines(f.centils, "999,PCG,"); },
         "Centils.csv: falten les files de l'edat 999 i l'escala PCG."},
        {"deviation of 0", [](NormFiles &f) { setField(f.gauss, "7,HS,", 3, "0"); },
         at("Gauss.csv", gaussHs, "la desviació 0 ha de ser més gran que 0.")},
        {"negative deviation", [](NormFiles &f) { setField(f.gauss, "7,HS,", 3, "-2.5"); },
         at("Gauss.csv", gaussHs, "la desviació -2.5 ha de ser més gran que 0.")},
        {"repeated Gauss row", [](NormFiles &f) { f.gauss << "7,HS,11,3"; },
         at("Gauss.csv", int(base.gauss.size()) + 1,
            QStringLiteral("la fila de l'edat 7 i l'escala HS està repetida (ja és a la línia %1).")
                .arg(gaussHs))},
        {"Gauss row missing", [](NormFiles &f) { removeLines(f.gauss, "999,TOTAL,"); },
         "Gauss.csv: falta la fila de l'edat 999 i l'escala TOTAL."},
        {"RefPositiva of 0", [](NormFiles &f) { setField(f.predictors, "3,INT,", 96, "0"); },
         at("Predictors.csv", int3, "RefPositiva no pot ser 0.")},
        {"RefNegativa of 0", [](NormFiles &f) { setField(f.predictors, "3,INT,", 97, "0.0"); },
         at("Predictors.csv", int3, "RefNegativa no pot ser 0.")},
        {"repeated Predictors row", [=](NormFiles &f) { f.predictors << f.predictors[int3 - 1]; },
         at("Predictors.csv", int(base.predictors.size()) + 1,
            QStringLiteral(
                "la fila de l'edat 3 i el tipus INT està repetida (ja és a la línia %1).")
                .arg(int3))},
        {"Predictors row missing", [](NormFiles &f) { removeLines(f.predictors, "16,ALT,"); },
         "Predictors.csv: falta la fila de l'edat 16 i el tipus ALT."},
    };
}

// Control case: the generated files must be accepted silently, otherwise every broken case below
// could fail for a reason other than its own rule.
TEST(NormsValidation, ValidFilesGiveADatabase)
{
    TempDir dir;
    validFiles().writeTo(dir);
    const ProgramRun run = runNormsTool(dir.path("csv"), dir.path("out/Barems.mdb"));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(dir.exists("out/Barems.mdb"));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST(NormsValidation, EachBrokenRuleIsNamedAndNothingIsWritten)
{
    // Each case gets a fresh folder and fresh valid files, so one case's edit cannot carry over
    // into the next.
    for (const BrokenCase &broken : brokenCases()) {
        SCOPED_TRACE(broken.name);
        TempDir dir;
        NormFiles files = validFiles();
        broken.breakIt(files);
        files.writeTo(dir);
        // A database from an earlier run must survive a bad update untouched.
        dir.write("out/Barems.mdb", "earlier database");

        const ProgramRun run = runNormsTool(dir.path("csv"), dir.path("out/Barems.mdb"));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(broken.expected))
            << "expected: " << broken.expected.toStdString() << "\ngot: " << run.err.toStdString();
        // The placeholder bytes are not a database; they only have to come back unchanged.
        EXPECT_EQ(dir.read("out/Barems.mdb"), "earlier database");
        // Hidden files are listed too, so that no temporary or partial file is left beside the
        // target.
        EXPECT_EQ(QDir(dir.path("out")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"Barems.mdb"});
    }
}

} // namespace

namespace {

// Writes each UTF-16 code unit low byte first, optionally preceded by the FF FE byte-order mark;
// the Gauss text is ASCII, so every second byte is 0.
QByteArray utf16le(const QByteArray &utf8, bool mark)
{
    const QString text = QString::fromUtf8(utf8);
    QByteArray out = mark ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (const QChar c : text) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

} // namespace

// Files as they come from other programs: other encodings, other line ends,
// stray bytes. The message names the file, the line and the rule, whole.
TEST(NormsValidation, EncodingsLineEndsAndStrayBytesAreNamedPlainly)
{
    const NormFiles base = validFiles();
    const int hm17 = lineOf(base.centils, "5,HM,17,");
    const int gaussHs = lineOf(base.gauss, "7,HS,");
    // The valid Gauss file as bytes, re-encoded by the two UTF-16 cases.
    const QByteArray gaussText = base.gauss.join('\n') + '\n';
    // With exitCode 0 the files must still be accepted, and expected is then looked for in stdout
    // instead of stderr.
    struct Case {
        const char *what;
        std::function<void(TempDir &)> write; // over the valid files
        int exitCode;
        QString expected;
        bool linksOrPipes = false; // left out where there are none
    } cases[] = {
        {"NUL byte in a cell",
         [&](TempDir &d) {
             NormFiles f = base;
             // The explicit length 5 keeps the NUL; built from the literal alone, the QByteArray
             // would stop at "31".
             setField(f.centils, "5,HM,17,", 3, QByteArray("31\0.5", 5));
             f.writeTo(d);
         },
         1,
         at("Centils.csv", hm17,
            "la línia conté un caràcter nul (el byte 0), que un fitxer de text no pot tenir")},
        {"UTF-16 with its mark",
         [&](TempDir &d) {
             base.writeTo(d);
             // Written over the valid Gauss.csv; the same message is expected with or without the
             // mark.
             d.write("csv/Gauss.csv", utf16le(gaussText, true));
         },
         1, "Gauss.csv: el fitxer està desat en UTF-16, no en UTF-8."},
        {"UTF-16 without a mark",
         [&](TempDir &d) {
             base.writeTo(d);
             d.write("csv/Gauss.csv", utf16le(gaussText, false));
         },
         1, "Gauss.csv: el fitxer està desat en UTF-16, no en UTF-8."},
        {"Latin-1 text",
         [&](TempDir &d) {
             NormFiles f = base;
             // The byte 0xC0 followed by "S" is not a valid UTF-8 sequence.
             setField(f.gauss, "7,HS,", 1, "H\xC0S");
             f.writeTo(d);
         },
         1, at("Gauss.csv", gaussHs, "el text no és UTF-8 vàlid")},
        {"an escape character is shown, not sent to the terminal",
         [&](TempDir &d) {
             NormFiles f = base;
             // ESC followed by "[2J" would clear a terminal; the expected message shows it as the
             // escaped text \x1B instead.
             setField(f.centils, "5,HM,17,", 1, "H\x1B[2JM");
             f.writeTo(d);
         },
         1, at("Centils.csv", hm17, "l'escala «H\\x1B[2JM» no existeix")},
        {"lines ended by CR alone are read as lines",
         [&](TempDir &d) {
             NormFiles f = base;
             f.writeTo(d);
             // Header and rows joined by lone CRs, with a final CR, over the LF file just written.
             d.write("csv/Gauss.csv", base.gauss.join('\r') + '\r');
         },
         0, "S'ha escrit"},
        {"CR alone, with a fault: its own line number",
         [&](TempDir &d) {
             NormFiles f = base;
             setField(f.gauss, "7,HS,", 3, "0");
             f.writeTo(d);
             // The fault must keep its own line number even though the file has no LF at all.
             d.write("csv/Gauss.csv", f.gauss.join('\r') + '\r');
         },
         1, at("Gauss.csv", gaussHs, "la desviació 0 ha de ser més gran que 0.")},
        {"CR LF line ends",
         [&](TempDir &d) {
             base.writeTo(d);
             // The same Centils lines with CR LF ends must still be accepted.
             d.write("csv/Centils.csv", base.centils.join("\r\n") + "\r\n");
         },
         0, "S'ha escrit"},
        {"a file far larger than any norm table",
         [&](TempDir &d) {
             base.writeTo(d);
             // Appends a 13-byte row until the file passes 21·1024·1024 bytes; the expected "21.0
             // MB" shows that MB counts 1024·1024 bytes, against a limit of 20.
             QByteArray huge = base.centils.join('\n') + '\n';
             const QByteArray filler = "5,HM,17,31.5\n";
             huge.reserve(21 * 1024 * 1024);
             while (huge.size() <= 21 * 1024 * 1024)
                 huge += filler;
             d.write("csv/Centils.csv", huge);
         },
         1,
         "Centils.csv: el fitxer fa 21.0 MB, molt més que cap taula de barems (el màxim és 20 MB)"},
        {"a 19 MB field is echoed cut at 80 characters",
         [&](TempDir &d) {
             NormFiles f = base;
             // 19·1024·1024 = 19922944 bytes, under the size limit, so the line is read and the
             // scale cell is echoed as 80 Q's, an ellipsis and its byte count.
             setField(f.centils, "5,HM,17,", 1, QByteArray(19 * 1024 * 1024, 'Q'));
             f.writeTo(d);
         },
         1,
         at("Centils.csv", hm17,
            "l'escala «" + QString(80, u'Q') + "… (19922944 bytes)» no existeix")},
        {"a pipe in place of a file is refused unread",
         [&](TempDir &d) {
             base.writeTo(d);
             QFile::remove(d.path("csv/Gauss.csv"));
             // A named pipe stands in place of Gauss.csv; opening it for reading would wait for a
             // writer, so the tool has to refuse it by its file type.
             ASSERT_TRUE(LinksAndPipes::makePipe(d.path("csv/Gauss.csv")));
         },
         1, "Gauss.csv: no és un fitxer normal.", true},
        {"a device in place of a file is refused unread",
         [&](TempDir &d) {
             base.writeTo(d);
             QFile::remove(d.path("csv/Centils.csv"));
             // A symbolic link to /dev/zero, a device that yields zero bytes without end.
             ASSERT_TRUE(QFile::link("/dev/zero", d.path("csv/Centils.csv")));
         },
         1, "Centils.csv: no és un fitxer normal.", true},
        {"one line of a million fields",
         [&](TempDir &d) {
             NormFiles f = base;
             // A million commas make 1000001 fields on one appended line.
             f.gauss << QByteArray(1000000, ',');
             f.writeTo(d);
         },
         1,
         at("Gauss.csv", int(base.gauss.size()) + 1, "la línia té 1000001 camps i n'hi calen 4.")},
    };
    for (const Case &c : cases) {
        if (c.linksOrPipes && !LinksAndPipes::Possible)
            continue;
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.write(dir);
        const ProgramRun run = runNormsTool(dir.path("csv"), dir.path("out/Barems.mdb"));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // A run that succeeds reports on stdout ("S'ha escrit"), a failed one on stderr.
        const QString said = c.exitCode == 0 ? run.out : run.err;
        EXPECT_TRUE(said.contains(c.expected))
            << "expected: " << c.expected.toStdString() << "\ngot: " << said.toStdString();
        // Checked in every case, not only the NUL and escape ones: the error text must hold
        // neither character.
        EXPECT_FALSE(run.err.contains(QChar(0)) || run.err.contains(QChar(0x1B)))
            << "no control bytes reach the terminal";
        // The database must exist exactly when the run succeeded.
        EXPECT_EQ(dir.exists("out/Barems.mdb"), c.exitCode == 0);
    }

    // The same rules hold for contents given in memory.
    using namespace tavex::norms;
    // The in-memory parser, given one byte more than MaxNormsFileBytes, must throw NormsError as
    // well.
    EXPECT_THROW(parseNormsCsv(QByteArray(MaxNormsFileBytes + 1, 'x'), {}, {}), NormsError);
}
