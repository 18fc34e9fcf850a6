/*
 * Prepares what a compositor needs before it starts: for a caller that is root, an unprivileged
 * account, looked up or made with useradd, and then a fresh runtime folder. The account is settled
 * first because the folder, and what is later written into it, is handed over to it. For any other
 * caller account_ stays empty and every chown is skipped. The folder goes with the object, while
 * the account is left for later runs.
 */
#include "testbed/wayland/compositor_home.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "testbed/eventually.h"

namespace testpat::testbed {
namespace {

constexpr const char* kAccount = "testpat-wayland";

std::optional<Process::Account> find_account() {
    // The entry lies in static storage that a later lookup may overwrite, so the ids are copied
    // out at once.
    const passwd* entry = getpwnam(kAccount);
    if (entry == nullptr) return std::nullopt;
    return Process::Account{entry->pw_uid, entry->pw_gid};
}

// A system account with no home and no login. Tests running side by side
// may race to make it: whoever loses finds it made.
Process::Account test_account() {
    if (const auto account = find_account()) return *account;
    std::string useradd = find_on_path("useradd");
    if (useradd.empty()) useradd = "/usr/sbin/useradd";
    // The result is not looked at: useradd also fails when another test made the account first, so
    // the lookup below decides.
    run_tool({useradd, "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
              "/usr/sbin/nologin", "--user-group", kAccount},
             {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"});
    std::optional<Process::Account> account;
    if (eventually([&] { return (account = find_account()).has_value(); },
                   std::chrono::seconds{10}))
        return *account;
    throw std::runtime_error(std::string("cannot make the account ") + kAccount +
                             " for the compositor");
}

}  // namespace

CompositorHome::CompositorHome() {
    if (geteuid() == 0) account_ = test_account();
    // Not in the test's scratch folder: that one is the test's alone.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/testpat-wayland-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a runtime folder for the compositor");
    runtime_dir_ = pattern;
    if (account_ && chown(runtime_dir_.c_str(), account_->uid, account_->gid) != 0) {
        // The destructor does not run when the constructor throws, so the folder, still empty, is
        // removed here.
        rmdir(runtime_dir_.c_str());
        throw std::runtime_error("cannot give the runtime folder to the compositor's account");
    }
}

CompositorHome::~CompositorHome() {
    std::error_code ignored;
    std::filesystem::remove_all(runtime_dir_, ignored);
}

std::string CompositorHome::write_file(const std::string& name, const std::string& content) const {
    const std::string path = runtime_dir_ + "/" + name;
    // Folders on the way, the compositor's too.
    for (size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
        // For the name "a/b/c" this is a, then a/b; c is the file itself.
        const std::string folder = runtime_dir_ + "/" + name.substr(0, slash);
        // Only a folder made by this call changes owner. For one already there mkdir fails and it
        // is left as it is; if mkdir fails otherwise, nothing is reported here.
        if (mkdir(folder.c_str(), 0700) == 0 && account_ &&
            chown(folder.c_str(), account_->uid, account_->gid) != 0)
            throw std::runtime_error("cannot give " + folder + " to the compositor's account");
    }
    // The temporary stream closes at the end of this statement, so the content is written out
    // before the file changes owner.
    std::ofstream(path) << content;
    if (account_ && chown(path.c_str(), account_->uid, account_->gid) != 0)
        throw std::runtime_error("cannot give " + path + " to the compositor's account");
    return path;
}

}  // namespace testpat::testbed
