// testpat-snapshot: runs the real program on the headless host, types a key
// script, and writes the picture on the display at a given frame to a PNG.
//
//   testpat-snapshot [--keys "Down Enter +10"] [--frame N] --out picture.png
//
// The picture is the one presented at vertical blank N (default 2), at the
// mode's own resolution. Exit status 0 when the file was written.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/standard_output.h"
#include "host/headless/headless_host.h"
#include "key_script.h"
#include "png_file.h"
#include "program_run.h"
#include "runtime/machine.h"
#include "runtime/run.h"

namespace {

int usage(const char* message) {
    std::fprintf(stderr, "testpat-snapshot: %s\n", message);
    std::fprintf(stderr,
                 "usage: testpat-snapshot [--keys \"Down Enter +10 ...\"] [--frame N] --out "
                 "picture.png\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string script;
    std::string out;
    uint64_t at_frame = 2;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return usage("every option takes a value");
        if (arg == "--keys") {
            script = argv[++i];
        } else if (arg == "--frame") {
            char* end = nullptr;
            at_frame = std::strtoull(argv[++i], &end, 10);
            if (*end != '\0' || at_frame == 0) return usage("--frame takes a frame number from 1");
        } else if (arg == "--out") {
            out = argv[++i];
        } else {
            return usage("unknown option");
        }
    }
    if (out.empty()) return usage("--out is required");

    std::string error;
    const auto keys = testpat::tools::parse_key_script(script, 1, error);
    if (!keys) return usage(error.c_str());

    platform::host::HeadlessHost host;
    for (const auto& scripted : *keys)
        host.type_at(scripted.frame, scripted.key);
    platform::vga::Frame picture;
    host.observe([&](uint64_t frame, const platform::host::PresentRequest& shown) {
        if (frame == at_frame) shown.scan_into(picture);
    });
    host.set_frame_limit(at_frame);
    host.close_when_script_ends(false);
    // As started from a terminal: standard output is the console.
    platform::runtime::Machine machine(host, platform::console::StandardOutput::console());
    testpat::harness::run_testpat(machine);

    if (picture.pixels.empty()) {
        std::fprintf(stderr, "testpat-snapshot: the program ended before frame %llu\n",
                     static_cast<unsigned long long>(at_frame));
        return 1;
    }
    if (!testpat::tools::write_png(out, picture, error)) {
        std::fprintf(stderr, "testpat-snapshot: %s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
