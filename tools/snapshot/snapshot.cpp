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

#include "key_script.h"
#include "png_file.h"
#include "screen_render.h"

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
    const auto picture = testpat::tools::render_screen(*keys, at_frame, error);
    if (!picture) {
        std::fprintf(stderr, "testpat-snapshot: %s\n", error.c_str());
        return 1;
    }
    if (!testpat::tools::write_png(out, *picture, error)) {
        std::fprintf(stderr, "testpat-snapshot: %s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
