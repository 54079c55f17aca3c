#pragma once

#include <QString>
#include <array>

namespace tavex::caselist {

// The columns of the case list, in their order.
// On the team's server a sixth column says who saved each case last.
struct ListColumns {
    enum Column { EAP = 0, Alumne, Any, Refe, Desat, DesatPer };
    static constexpr int Count = 5;
    static constexpr int ServerCount = 6;
};

// One row of the case list: the text shown in each column (DesatPer empty
// on the file).
using ListRow = std::array<QString, ListColumns::ServerCount>;

} // namespace tavex::caselist
