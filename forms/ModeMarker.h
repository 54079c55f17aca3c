#pragma once

#include <QString>

namespace tavex::mode {

// What the case panels hold, as the tag of DGenerals says. Empty until the
// first of them is set.
inline QString casNou()
{
    return QStringLiteral("CAS NOU");
}
inline QString editar()
{
    return QStringLiteral("EDITAR");
}
inline QString cercar()
{
    return QStringLiteral("CERCAR");
}

} // namespace tavex::mode
