#pragma once
// The peak memory a piece of work takes, for the benchmarks: Linux resets the process's high-water
// mark on request (/proc/self/clear_refs), the work runs, and the mark is read back.

#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>

namespace pendrel::test {

// A "<name>:   <n> kB" line of /proc/self/status, in KB; -1 when it is not there.
inline long processStatusKB(const std::string &name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name + ":", 0) == 0) {
      std::istringstream value(line.substr(name.size() + 1));
      long kb = -1;
      value >> kb;
      return kb;
    }
  }
  return -1;
}

// How far the resident size rose above where it was while `work` ran, in KB. Memory freed earlier
// goes back to the system first, so its reuse does not hide what the work takes.
template <class Work>
long peakRiseKB(const Work &work) {
  ::malloc_trim(0);
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const long before = processStatusKB("VmRSS");
  work();
  return processStatusKB("VmHWM") - before;
}

}  // namespace pendrel::test
