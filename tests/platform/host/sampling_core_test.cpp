#include "platform/host/private/sampling_core.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace vocamire {
namespace {

cpu_set_t Cores(std::initializer_list<int> cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu : cpus) CPU_SET(cpu, &set);
  return set;
}

TEST(SamplingCoreTest, OnlyACoreSetAsideThatTheProgramThreadIsNotOn) {
  struct Case {
    const char* what;
    std::string isolated;
    std::initializer_list<int> allowed;
    int programCpu;
    int expected;
  };
  const Case cases[] = {
      {"no core set aside", "", {0, 1, 2, 3}, 0, -1},
      {"the first of a range", "2-3,6", {0, 1, 2, 3, 4, 5, 6, 7}, 0, 2},
      {"not the program thread's", "2-3,6", {0, 1, 2, 3, 4, 5, 6, 7}, 2, 3},
      {"a single core after a range", "2-3,6", {0, 1, 3, 4, 5, 6, 7}, 3, 6},
      {"the program thread's only", "3", {0, 1, 2, 3}, 3, -1},
      {"the program thread's place unknown", "3", {0, 1, 2, 3}, -1, 3},
      {"set aside but not allowed to the process", "5-7", {0, 1, 2, 3}, 0, -1},
      {"an unreadable part is passed over", "x,4", {0, 4}, 0, 4},
      {"nothing readable", "x", {0, 4}, 0, -1},
      {"a range backwards", "6-4", {4, 5, 6}, 0, -1},
      {"beyond the cores a set holds", std::to_string(CPU_SETSIZE + 5), {0, 1}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChooseSamplingCore(Cores(c.allowed), c.programCpu, c.isolated), c.expected);
  }
}

}  // namespace
}  // namespace vocamire
