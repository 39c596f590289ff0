#pragma once

#include <sched.h>

#include <string_view>

namespace vocamire {

// The core a real-time sampling thread may have to itself: the lowest of `allowed` that the
// host sets aside for pinned tasks (isolatedList, as /sys/devices/system/cpu/isolated gives
// it: "2-3,6", empty when none) and that the program thread (programCpu; -1 when unknown) is
// not on. -1 when there is no such core: then the thread stays an ordinary one, since on a
// shared core a busy real-time thread holds off whatever runs beside it.
int ChooseSamplingCore(const cpu_set_t& allowed, int programCpu, std::string_view isolatedList);

}  // namespace vocamire
