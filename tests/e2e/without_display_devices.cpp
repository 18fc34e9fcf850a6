// without_display_devices PROGRAM [ARGUMENT...]
//
// Runs PROGRAM, with its arguments and this environment unchanged, where it
// can see no device that shows a picture or reads a keyboard: no DRM
// device, no framebuffer, no virtual terminal, no input device. A test
// that starts testpat "with no display" uses it: on a machine with a
// graphics card testpat would otherwise take the console in front.
//
// Its /dev is a folder of its own, in a mount namespace of its own (as
// root; otherwise in a user namespace, as its root, where the kernel lets
// users make one), holding only null, zero, full, random, urandom, shm and
// the descriptor links. Where no namespace can be had and the machine has a
// display device, it runs nothing and exits with status 77, saying why on
// standard error, for the test to skip; where the machine has none, PROGRAM
// runs as it is, since there is nothing to take.
#include <fcntl.h>
#include <glob.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

constexpr int kSkip = 77;
constexpr int kFailed = 125;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "without_display_devices: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(kFailed);
}

bool display_device_present() {
    for (const char* pattern : {"/dev/dri/card*", "/dev/fb[0-9]*"}) {
        glob_t found{};
        const bool any = glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0;
        globfree(&found);
        if (any) return true;
    }
    return false;
}

bool write_file(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

// A mount namespace of the process's own; false where none can be had.
bool own_mount_namespace() {
    if (geteuid() == 0) return unshare(CLONE_NEWNS) == 0;
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    return write_file("/proc/self/setgroups", "deny") &&
           write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

void replace_dev() {
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        fail("cannot make the mounts private");
    char folder[] = "/tmp/testpat-dev-XXXXXX";
    if (mkdtemp(folder) == nullptr) fail("cannot make a folder for /dev");
    const std::string dev = folder;
    if (mount("tmpfs", folder, "tmpfs", MS_NOSUID | MS_NOEXEC, "mode=0755") != 0)
        fail("cannot mount a tmpfs on " + dev);
    for (const char* node : {"null", "zero", "full", "random", "urandom"}) {
        const std::string from = std::string("/dev/") + node;
        const std::string to = dev + "/" + node;
        if (access(from.c_str(), F_OK) != 0) continue;
        const int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) fail("cannot make " + to);
        close(fd);
        if (mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0)
            fail("cannot bind " + from);
    }
    const std::string shm = dev + "/shm";
    if (mkdir(shm.c_str(), 01777) != 0 ||
        mount("tmpfs", shm.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0)
        fail("cannot make " + shm);
    const struct {
        const char* name;
        const char* target;
    } links[] = {{"fd", "/proc/self/fd"},
                 {"stdin", "/proc/self/fd/0"},
                 {"stdout", "/proc/self/fd/1"},
                 {"stderr", "/proc/self/fd/2"}};
    for (const auto& link : links)
        if (symlink(link.target, (dev + "/" + link.name).c_str()) != 0)
            fail("cannot link " + dev + "/" + link.name);
    if (mount(folder, "/dev", nullptr, MS_MOVE, nullptr) != 0)
        fail("cannot put " + dev + " on /dev");
    rmdir(folder);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: without_display_devices PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    if (own_mount_namespace()) {
        replace_dev();
    } else if (const int why = errno; display_device_present()) {
        std::fprintf(stderr,
                     "without_display_devices: this machine has a display device and no mount "
                     "namespace can be made to hide it (%s)\n",
                     std::strerror(why));
        return kSkip;
    }
    execve(argv[1], argv + 1, environ);
    fail(std::string("cannot run ") + argv[1]);
}
