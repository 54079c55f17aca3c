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

// A count as the goals write it: "100,000".
std::string countText(int count);

// A figure against its goal: "list 100,000: 210.0 ms, goal 300 ms, 0.70 of
// the goal", and when `reference` is given (the same step's figure at
// `referenceCount` cases, measured in the same run) "; 18.0 × the 1,000
// figure, goal 25 ×".
struct GoalReference {
    double ms = 0;
    int count = 0;
    double goalTimes = 0;
};
std::string goalText(const std::string &what, int count, double ms, double goalMs,
                     const GoalReference *reference = nullptr);

// Times each step `runs` times on a main window built over `state`, whose
// BDCasos and LlistaCasos are open as the program opens them.
CaseListTimes timeCaseList(Session &state, int runs);

} // namespace tavex::bench
