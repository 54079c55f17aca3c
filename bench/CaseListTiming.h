#pragma once

#include <string>
#include <vector>

namespace tavex {
struct Session;
}

namespace tavex::bench {

// Medians in milliseconds of the case list's steps on the real main window.
struct CaseListTimes {
    double list = 0;   // "Veu la llista" until the list is painted
    double order = 0;  // a header click that changes the order (EAP's, either way)
    double search = 0; // a name-fragment search ("pere") to its first match
    double next = 0;   // the next match
    int found = 0;     // the cases the search found
    // A click on each column's header that orders the list by it upwards,
    // and the next click, downwards; by column, as many as the list has.
    struct ColumnOrder {
        double up = 0;
        double down = 0;
    };
    std::vector<ColumnOrder> columns;
};

// The orders by column as one line: "EAP 812.0 / 830.1 | Alumne/a ...".
std::string columnOrdersText(const CaseListTimes &times);

// Times each step `runs` times on a main window built over `state`, whose
// BDCasos and LlistaCasos are open as the program opens them.
CaseListTimes timeCaseList(Session &state, int runs);

} // namespace tavex::bench
