/*
 * Converts the UTF-8 codes and captions of the Scales and Types tables into QString. Indexes are
 * 1-based, as in scaleAt and typeAt, with no range check here.
 */
#include "scoring/norms/ScaleCodes.h"

namespace tavex::norms {
namespace {

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

QString scaleCodeText(int index)
{
    return text(scaleAt(index).code);
}
QString scaleCaption(int index)
{
    return text(scaleAt(index).caption);
}
QString typeCodeText(int index)
{
    return text(typeAt(index).code);
}
QString typeCaption(int index)
{
    return text(typeAt(index).caption);
}

} // namespace tavex::norms
