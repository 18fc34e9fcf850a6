// What a process uses, read from /proc while it runs (or after it ended,
// before it is reaped), and the processes below it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <vector>

namespace testpat::testbed {

// Processor time of all its threads so far, user and system, those that
// have ended included; 0 once it is gone.
std::chrono::nanoseconds cpu_time(pid_t pid);
// This process's own, threads included.
std::chrono::nanoseconds own_cpu_time();

// Resident memory (VmRSS), and the part of it the process alone has
// written (private dirty), in bytes; -1 once it is gone.
long resident_bytes(pid_t pid);
long private_dirty_bytes(pid_t pid);

// Every process descended from `pid` (not `pid` itself).
std::vector<pid_t> descendants_of(pid_t pid);
bool process_exists(pid_t pid);

// The processor time a process used over a stretch of wall time, both
// measured together, so that a share of a processor can be compared with
// another measured in the same run.
struct ProcessorUse {
    std::chrono::nanoseconds cpu{};
    std::chrono::nanoseconds wall{};
    double share() const {
        return wall.count() > 0 ? static_cast<double>(cpu.count()) / wall.count() : 0;
    }
};

class ProcessorMeter {
  public:
    // From now, for process `pid` (0: this process).
    explicit ProcessorMeter(pid_t pid = 0);
    ProcessorUse so_far() const;

  private:
    std::chrono::nanoseconds read() const;

    pid_t pid_;
    std::chrono::steady_clock::time_point wall_start_;
    std::chrono::nanoseconds cpu_start_;
};

}  // namespace testpat::testbed
