#pragma once

namespace tavex::bench {

// Highest resident size since the last resetPeak(), in MB (VmHWM); -1 when
// the system does not say.
double peakMegabytes();
// Starts the peak again from the present size.
void resetPeak();
// User and system time of this process, in seconds: on a shared machine
// the wall clock also counts the others' work.
double cpuSeconds();

} // namespace tavex::bench
