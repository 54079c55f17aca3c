#pragma once

#include <QString>
#include <array>

namespace tavex::caselist {

// The columns of the case list, in their order.
struct ListColumns {
    enum Column { EAP = 0, Alumne, Any, Refe, Desat };
    static constexpr int Count = 5;
};

// One row of the case list: the text shown in each column.
using ListRow = std::array<QString, ListColumns::Count>;

} // namespace tavex::caselist
