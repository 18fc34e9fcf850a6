// testpat-icon: makes testpat's icon from the program's own colour bar
// chart 1, rendered headlessly, as an SVG and the usual PNG sizes:
//
//   testpat-icon <dir>   writes <dir>/scalable/apps/testpat.svg and
//                        <dir>/<N>x<N>/apps/testpat.png
//
// <dir> is an icon theme's folder, such as share/icons/hicolor.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "icon_art.h"
#include "key_script.h"
#include "png_file.h"
#include "screen_render.h"

namespace {

// Colour bar chart 1, as the README's gallery shows it.
constexpr const char* kKeys = "Down Down Down Enter";
constexpr uint64_t kFrame = 8;
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

int fail(const std::string& message) {
    std::fprintf(stderr, "testpat-icon: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    namespace icon = testpat::tools::icon;
    if (argc != 2) {
        std::fprintf(stderr, "usage: testpat-icon <icon theme folder>\n");
        return 2;
    }
    const fs::path theme = argv[1];

    std::string error;
    const auto keys = testpat::tools::parse_key_script(kKeys, 1, error);
    if (!keys) return fail(error);
    const auto picture = testpat::tools::render_screen(*keys, kFrame, error);
    if (!picture) return fail(error);
    const auto shapes = icon::monitor_icon(*picture);

    std::error_code made;
    const fs::path scalable = theme / "scalable" / "apps";
    fs::create_directories(scalable, made);
    std::ofstream svg(scalable / "testpat.svg", std::ios::binary);
    svg << icon::to_svg(shapes);
    svg.close();
    if (made || !svg) return fail("cannot write " + (scalable / "testpat.svg").string());

    for (const int size : kSizes) {
        const fs::path folder =
            theme / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        fs::create_directories(folder, made);
        const auto image = icon::rasterise(shapes, size);
        const std::string path = (folder / "testpat.png").string();
        if (made ||
            !testpat::tools::write_png_rgba(path, image.width, image.height, image.rgba, error))
            return fail(path + ": " + (made ? made.message() : error));
    }
    return 0;
}
