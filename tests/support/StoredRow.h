#pragma once

// A stored case built in a test from the fields of a LoadedCase: the row
// the panels show it from, as a save of those fields would have stored it.

#include "casestore/AlumneTable.h"
#include "casestore/CaseEntries.h"

inline tavex::LoadedCase withStoredRow(tavex::LoadedCase c)
{
    using namespace tavex::alumne;
    c.row.assign(std::size_t(ColumnCount), QVariant());
    const auto set = [&c](int column, const QVariant &value) { c.row[std::size_t(column)] = value; };
    set(Referencia, c.referencia);
    set(EAP, c.eap);
    set(Inicials, c.heading.name);
    set(AnyNaix, c.heading.birthYear.value_or(0));
    set(TEscol, c.schooling);
    set(TCas, c.typology);
    for (int i = 0; i < 9; ++i)
        set(FirstInternalResource + i, c.internalResources[std::size_t(i)]);
    for (int i = 0; i < 5; ++i)
        set(FirstExternalResource + i, c.externalResources[std::size_t(i)]);
    set(GC01, c.psychologistModules);
    set(GC02, c.socialWorkerModules);
    set(GC03, c.transport);
    set(GC04, c.diningRoom);
    for (int i = 0; i < 19; ++i)
        set(FirstDescriptive + i, c.descriptive[std::size_t(i)]);
    if (c.heading.edatCas)
        set(Edat, *c.heading.edatCas);
    return c;
}
