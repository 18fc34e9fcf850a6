// Build-time converter: the icon's PNG files become the table a window
// carries as its icon (X11's _NET_WM_ICON), as C++ source, so that nothing
// is decoded, or read from disk, when testpat starts.
//
//   png_to_icon_cpp <output.cpp> <icon.png>...
//
// For each PNG in turn: its width, its height, then its pixels row by row
// as 0xAARRGGBB, alpha not premultiplied; each in a long, as Xlib passes
// a property's 32-bit items.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "png_to_icon_cpp: %s\n", message.c_str());
    return 1;
}

// The picture in `path` appended to `table`; empty, or what went wrong.
std::string append_png(const char* path, std::vector<uint32_t>& table) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return image.message;
    image.format = PNG_FORMAT_ARGB;
    std::vector<png_byte> argb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr)) {
        png_image_free(&image);
        return image.message;
    }
    table.push_back(image.width);
    table.push_back(image.height);
    for (size_t i = 0; i + 3 < argb.size(); i += 4)
        table.push_back(uint32_t{argb[i]} << 24 | uint32_t{argb[i + 1]} << 16 |
                        uint32_t{argb[i + 2]} << 8 | argb[i + 3]);
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: png_to_icon_cpp <output.cpp> <icon.png>...\n");
        return 2;
    }
    std::vector<uint32_t> table;
    for (int i = 2; i < argc; ++i)
        if (const std::string error = append_png(argv[i], table); !error.empty())
            return fail(std::string(argv[i]) + ": " + error);

    std::ofstream out(argv[1]);
    out << "// Made at build time by png_to_icon_cpp from the icon's PNG files.\n"
           "#include \"host/sdl/x11/window_icon.h\"\n\n"
           "namespace platform::host::sdl {\n\n"
           "const unsigned long kWindowIcon[] = {";
    char word[16];
    for (size_t i = 0; i < table.size(); ++i) {
        std::snprintf(word, sizeof word, "0x%08x,", static_cast<unsigned>(table[i]));
        out << (i % 8 == 0 ? "\n    " : " ") << word;
    }
    out << "\n};\nconst size_t kWindowIconLength = " << table.size()
        << ";\n\n}  // namespace platform::host::sdl\n";
    out.close();
    if (!out) return fail(std::string("cannot write ") + argv[1]);
    return 0;
}
