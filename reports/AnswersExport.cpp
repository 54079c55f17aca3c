#include "reports/AnswersExport.h"

#include <QDir>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iconv.h>

namespace tavex::reports {
namespace {

// One conversion descriptor per call: iconv keeps state between calls.
class Iconv {
public:
    Iconv() : m_cd(iconv_open("WINDOWS-1252//TRANSLIT", "UTF-8")) {}
    ~Iconv()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
int utf8Length(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

QByteArray latinFallback(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? char(c.unicode()) : '?';
    return bytes;
}

} // namespace

QString exportHeaderLine()
{
    return QStringLiteral("TAVEX anàlisi. Versió 1.3 - 2005");
}

QString exportFileName(const QString &eap, qint64 referencia)
{
    QString team = eap;
    for (QChar &c : team)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    if (team == QStringLiteral(".") || team == QStringLiteral(".."))
        team.fill(u'_');
    const QString number = QString::number(referencia).rightJustified(5, u'0');
    return team + u'-' + number + QStringLiteral(".xp");
}

QByteArray toWindows1252(const QString &text)
{
    Iconv cd;
    if (!cd.valid())
        return latinFallback(text);
    QByteArray input = text.toUtf8();
    QByteArray output;
    char buffer[256];
    char *in = input.data();
    std::size_t inLeft = std::size_t(input.size());
    while (inLeft > 0) {
        char *out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(cd.get(), &in, &inLeft, &out, &outLeft);
        output.append(buffer, qsizetype(out - buffer));
        if (done != std::size_t(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // A character that neither maps nor transliterates: "?" and on.
        output.append('?');
        const std::size_t skip =
            std::min<std::size_t>(inLeft, std::size_t(utf8Length(static_cast<unsigned char>(*in))));
        in += skip;
        inLeft -= skip;
    }
    // Ends any shift state (none in this set, but the call is cheap).
    char *out = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(cd.get(), nullptr, nullptr, &out, &outLeft);
    output.append(buffer, qsizetype(out - buffer));
    return output;
}

QByteArray exportFileBytes(const AnswersExport &entries)
{
    const QString age = entries.edat < 0 ? QString::number(entries.edat) + u' '
                                         : u' ' + QString::number(entries.edat) + u' ';
    QStringList lines{exportHeaderLine(), entries.nom, entries.eap, entries.anyNaixement, age};
    for (const QString &answer : entries.answers)
        lines << answer;
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += toWindows1252(line) + "\r\n";
    return bytes;
}

ExportOutcome writeAnswersExport(const QString &folder, const AnswersExport &entries)
{
    ExportOutcome outcome;
    const QString cleanFolder = QDir::cleanPath(folder);
    outcome.path = QDir(cleanFolder).filePath(exportFileName(entries.eap, entries.referencia));
    // Without the system's converter every accent would be lost: write nothing.
    if (!Iconv().valid()) {
        outcome.error = QStringLiteral("El sistema no pot convertir el text al joc de caràcters "
                                       "Windows-1252: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return outcome;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(cleanFolder.toStdString()), ec);
    if (ec) {
        outcome.error =
            QStringLiteral("No s'ha pogut crear la carpeta «%1»: %2")
                .arg(QDir::toNativeSeparators(cleanFolder), QString::fromLocal8Bit(ec.message()));
        return outcome;
    }
    QSaveFile file(outcome.path);
    const QByteArray bytes = exportFileBytes(entries);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        outcome.error = QStringLiteral("No s'ha pogut escriure l'arxiu «%1»: %2")
                            .arg(QDir::toNativeSeparators(outcome.path), file.errorString());
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

QString exportDoneTitle()
{
    return QStringLiteral("Exportació finalitzada");
}

QString exportDoneMessage(const QString &nom, const QString &path)
{
    return QStringLiteral("Les respostes de ") + nom
           + QStringLiteral(" s'han exportat a l'arxiu:\n") + QDir::toNativeSeparators(path);
}

} // namespace tavex::reports
