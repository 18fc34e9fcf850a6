#include "testpat_on_xvfb.h"

#include <dirent.h>
#include <signal.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "eventually.h"

namespace testpat::e2e {

std::vector<std::string> deliverables() {
    return {TESTPAT_BINARY, TESTPAT16_BINARY};
}

std::string deliverable_name(const ::testing::TestParamInfo<std::string>& info) {
    return info.param.substr(info.param.find_last_of('/') + 1);
}

std::unique_ptr<ChildProcess> TestpatOnXvfb::start(const std::string& stdout_path,
                                                   const std::vector<std::string>& extra_env) {
    std::vector<std::string> env = x->environment();
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    return std::make_unique<ChildProcess>(
        ChildProcess::Options{{GetParam()}, env, stdout_path, scratch("stderr.txt")});
}

std::unique_ptr<ChildProcess> TestpatOnXvfb::start_with_stdout(int fd) {
    ChildProcess::Options options{
        {GetParam()}, x->environment(), "/dev/null", scratch("stderr.txt")};
    options.stdout_fd = fd;
    return std::make_unique<ChildProcess>(options);
}

int TestpatOnXvfb::shown_of(const std::vector<Picture>& pictures) {
    screen = x->screenshot();
    for (size_t i = 0; i < pictures.size(); ++i)
        if (mismatch(screen, pictures[i]).empty()) return static_cast<int>(i);
    return -1;
}

std::string TestpatOnXvfb::await(const Picture& picture, std::chrono::milliseconds timeout) {
    if (eventually([&] { return shown_of({picture}) == 0; }, timeout)) return "";
    return report_mismatch(screen, picture);
}

int TestpatOnXvfb::await_any(const std::vector<Picture>& pictures,
                             std::chrono::milliseconds timeout) {
    int shown = -1;
    eventually([&] { return (shown = shown_of(pictures)) >= 0; }, timeout);
    return shown;
}

std::string TestpatOnXvfb::await_change(const Picture& picture, Rect within,
                                        std::chrono::milliseconds timeout) {
    const Screenshot before = screen;
    std::this_thread::sleep_for(20ms);
    if (eventually(
            [&] { return shown_of({picture}) == 0 && differ_within(before, screen, within); },
            timeout))
        return "";
    const std::string problem = report_mismatch(screen, picture);
    return problem.empty() ? picture.name + " did not change" : problem;
}

std::vector<int> TestpatOnXvfb::watch(const std::vector<Picture>& pictures,
                                      std::chrono::milliseconds duration) {
    std::vector<int> seen;
    unmatched = {};
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        seen.push_back(shown_of(pictures));
        if (seen.back() < 0 && unmatched.pixels.empty()) unmatched = screen;
        std::this_thread::sleep_for(10ms);
    }
    return seen;
}

std::string TestpatOnXvfb::start_at_the_menu(std::unique_ptr<ChildProcess>& testpat,
                                             const std::vector<std::string>& extra_env) {
    testpat = start("/dev/null", extra_env);
    const std::string problem = await(menu(0), 10s);
    return problem.empty() ? "" : problem + "; standard error: " + stderr_text();
}

std::string TestpatOnXvfb::start_on(const Screen& shown, std::unique_ptr<ChildProcess>& testpat) {
    if (std::string problem = start_at_the_menu(testpat); !problem.empty()) return problem;
    if (!shown.keys.empty()) x->type(shown.keys);
    if (await_any(shown.looks) >= 0) return "";
    return report_mismatch(screen, shown.looks.front());
}

void TestpatOnXvfb::open_entry(int entry, int from) {
    x->type(keys_to_open(entry, from));
}

void TestpatOnXvfb::expect_esc_ends_the_run(ChildProcess& testpat) {
    x->type({"Escape"});
    const auto status = testpat.wait_for(1s);
    ASSERT_TRUE(status) << "still running a second after Esc at the menu";
    EXPECT_TRUE(status->exited() && status->code() == 0) << status->describe();
}

std::string TestpatOnXvfb::stderr_text() const {
    return read_whole_file(scratch("stderr.txt"));
}

std::string read_whole_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

long resident_bytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) * 1024;
    return -1;
}

namespace {

// The fields of /proc/<pid>/stat from the third on (the name, which may
// hold spaces, ends at the last ')').
std::vector<std::string> stat_fields(pid_t pid) {
    const std::string stat = read_whole_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos) return {};
    std::istringstream rest(stat.substr(name_end + 1));
    return {std::istream_iterator<std::string>(rest), {}};
}

}  // namespace

long cpu_ticks(pid_t pid) {
    const auto fields = stat_fields(pid);
    // utime and stime are fields 14 and 15, here 11 and 12 from 0.
    return fields.size() > 12 ? std::stol(fields[11]) + std::stol(fields[12]) : 0;
}

std::vector<pid_t> descendants_of(pid_t pid) {
    std::multimap<pid_t, pid_t> children;
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* entry = readdir(proc)) {
            const pid_t child = static_cast<pid_t>(std::atol(entry->d_name));
            if (child <= 0) continue;
            const auto fields = stat_fields(child);
            if (fields.size() > 1) children.emplace(std::stol(fields[1]), child);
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

}  // namespace testpat::e2e
