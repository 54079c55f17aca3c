#pragma once

#include <vector>

namespace tavex::bench {

// A bench's command line: `bench [runs [cases ...]]`, or `bench [runs]` for
// a bench that takes no numbers of cases, or `bench [cases ...]` for one that
// takes no number of runs; each missing part taken from the defaults, each
// number at least 1. "--help" shows that usage and ends the bench; an option
// or a word that is not a number ends it with the usage on the error output
// (exit status 2), as the tools' command lines do.
struct BenchArgs {
    int runs;
    std::vector<int> counts;
};

// `runs` 0: the bench takes no number of runs; `counts` empty: no numbers of
// cases.
BenchArgs benchArgs(int argc, char **argv, int runs, std::vector<int> counts);

} // namespace tavex::bench
