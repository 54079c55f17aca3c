#include "scoring/CaseAnswers.h"

#include "casestore/AlumneTable.h"
#include "casestore/CaseRecord.h"
#include "shell/database/Recordset.h"

namespace tavex::scoring {

ItemAnswers readItemAnswers(const db::Recordset &caseRow)
{
    ItemAnswers answers;
    for (int item = 1; item <= norms::ItemCount; ++item) {
        const QVariant value = caseRow.field(alumne::itemColumn(item));
        if (!value.isNull())
            answers[std::size_t(item - 1)] = int(storedNumber(value));
    }
    return answers;
}

} // namespace tavex::scoring
