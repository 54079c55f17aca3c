#pragma once

namespace tavex {
struct Session;
}

namespace tavex::bench {

// Medians in milliseconds of the case list's steps on the real main window.
struct CaseListTimes {
    double list = 0;   // "Veu la llista" until the list is painted
    double order = 0;  // a header click that changes the order
    double search = 0; // a name-fragment search ("pere") to its first match
    double next = 0;   // the next match
    int found = 0;     // the cases the search found
};

// Times each step `runs` times on a main window built over `state`, whose
// BDCasos and LlistaCasos are open as the program opens them.
CaseListTimes timeCaseList(Session &state, int runs);

} // namespace tavex::bench
