#include "testbed/process_use.h"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "testbed/process.h"

namespace testpat::testbed {
namespace {

// The fields of /proc/<pid>/stat from the third on (the name, which may
// hold spaces, ends at the last ')').
std::vector<std::string> stat_fields(pid_t pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos) return {};
    std::istringstream rest(stat.substr(name_end + 1));
    return {std::istream_iterator<std::string>(rest), {}};
}

// The sum of the values after `key` in a /proc file of "Key:   value kB"
// lines, in bytes; -1 where the file cannot be read.
long bytes_after(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    if (!in) return -1;
    std::string word;
    long kib = 0;
    while (in >> word) {
        if (word != key) continue;
        long value = 0;
        if (in >> value) kib += value;
    }
    return kib * 1024;
}

}  // namespace

std::chrono::nanoseconds cpu_time(pid_t pid) {
    // The process's own processor clock: exact, and with the threads that
    // have ended, also once the process itself has (until it is reaped).
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) return {};
    return std::chrono::seconds{used.tv_sec} + std::chrono::nanoseconds{used.tv_nsec};
}

std::chrono::nanoseconds own_cpu_time() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::chrono::seconds{usage.ru_utime.tv_sec + usage.ru_stime.tv_sec} +
           std::chrono::microseconds{usage.ru_utime.tv_usec + usage.ru_stime.tv_usec};
}

long resident_bytes(pid_t pid) {
    return bytes_after("/proc/" + std::to_string(pid) + "/status", "VmRSS:");
}

long private_dirty_bytes(pid_t pid) {
    return bytes_after("/proc/" + std::to_string(pid) + "/smaps_rollup", "Private_Dirty:");
}

std::vector<pid_t> descendants_of(pid_t pid) {
    std::multimap<pid_t, pid_t> children;
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* entry = readdir(proc)) {
            const pid_t child = static_cast<pid_t>(std::atol(entry->d_name));
            if (child <= 0) continue;
            const auto fields = stat_fields(child);
            if (fields.size() > 1) children.emplace(std::atol(fields[1].c_str()), child);
        }
        closedir(proc);
    }
    std::vector<pid_t> found;
    std::vector<pid_t> parents{pid};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        const auto [first, last] = children.equal_range(parent);
        for (auto it = first; it != last; ++it) {
            found.push_back(it->second);
            parents.push_back(it->second);
        }
    }
    return found;
}

bool process_exists(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

ProcessorMeter::ProcessorMeter(pid_t pid)
    : pid_(pid), wall_start_(std::chrono::steady_clock::now()), cpu_start_(read()) {}

std::chrono::nanoseconds ProcessorMeter::read() const {
    return pid_ == 0 ? own_cpu_time() : cpu_time(pid_);
}

ProcessorUse ProcessorMeter::so_far() const {
    const auto cpu = read() - cpu_start_;
    const auto wall = std::chrono::steady_clock::now() - wall_start_;
    return {cpu, std::chrono::duration_cast<std::chrono::nanoseconds>(wall)};
}

}  // namespace testpat::testbed
