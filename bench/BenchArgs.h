#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tavex::bench {

// A bench's command line: `bench [runs [cases ...]]`, each missing part
// taken from the defaults.
struct BenchArgs {
    int runs;
    std::vector<int> counts;
};

inline BenchArgs benchArgs(int argc, char **argv, int runs, std::vector<int> counts)
{
    BenchArgs args{argc > 1 ? std::max(1, std::atoi(argv[1])) : runs, {}};
    for (int i = 2; i < argc; ++i)
        args.counts.push_back(std::atoi(argv[i]));
    if (args.counts.empty())
        args.counts = std::move(counts);
    return args;
}

} // namespace tavex::bench
