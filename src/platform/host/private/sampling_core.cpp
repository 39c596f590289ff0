/*
 * Parses a list of CPU ranges into a set and scans upward for the first CPU in both that set and
 * the allowed one.
 */
#include "platform/host/private/sampling_core.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace vocamire {

int ChooseSamplingCore(const cpu_set_t& allowed, int programCpu, std::string_view isolatedList) {
  cpu_set_t isolated;
  CPU_ZERO(&isolated);
  std::stringstream ranges{std::string(isolatedList)};
  std::string range;
  while (std::getline(ranges, range, ',')) {
    int first = 0;
    int last = 0;
    const int fields = std::sscanf(range.c_str(), "%d-%d", &first, &last);
    if (fields < 1 || first < 0) continue;
    if (fields == 1) last = first;
    // A reversed range such as "5-3" adds nothing, and CPU_SETSIZE bounds an oversized upper end.
    for (int cpu = first; cpu <= last && cpu < CPU_SETSIZE; ++cpu) CPU_SET(cpu, &isolated);
  }
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (cpu != programCpu && CPU_ISSET(cpu, &allowed) && CPU_ISSET(cpu, &isolated)) return cpu;
  }
  return -1;
}

}  // namespace vocamire
