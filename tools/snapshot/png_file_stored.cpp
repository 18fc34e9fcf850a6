// Writing pictures as PNG files without libpng, for the browser build,
// which has none: the image data in stored (uncompressed) deflate blocks.
// Larger files, the same pictures; enough for what a failed test leaves.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "png_file.h"

namespace testpat::tools {

namespace {

// Worked out at compile time: entry n is what eight single-bit steps make of the byte n, so that
// crc32 can take a whole byte at a step.
constexpr auto kCrcTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

uint32_t crc32(const std::vector<uint8_t>& bytes) {
    // Starting from all ones makes leading zero bytes count; from 0 they would leave the sum
    // unchanged.
    uint32_t c = 0xffffffffu;
    for (const uint8_t byte : bytes)
        c = kCrcTable[(c ^ byte) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Most significant byte first, as PNG's fields and zlib's checksum need: 640 becomes 00 00 02 80.
void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts the body alone, while the CRC covers the type and the body but not the length;
// hence the joined copy. `type` must have at least four characters, and no more are read.
void chunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& body) {
    put32(file, static_cast<uint32_t>(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    file.insert(file.end(), typed.begin(), typed.end());
    put32(file, crc32(typed));
}

// A zlib stream of stored blocks: no compression, every byte as it is.
std::vector<uint8_t> stored(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out = {0x78, 0x01};
    uint32_t a = 1, b = 0;  // Adler-32
    for (const uint8_t byte : data) {
        // Reducing at every byte keeps both sums below 65521, so neither overflows and each fits
        // its half of the final word.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    size_t at = 0;
    // The body runs at least once, so empty data still gives the one final block that a deflate
    // stream must have.
    do {
        // A block's length field has 16 bits: 70000 bytes become blocks of 65535 and 4465.
        const size_t length = std::min<size_t>(data.size() - at, 65535);
        // Bit 0 marks the last block; the zero bits above it say "stored" and fill the byte.
        out.push_back(at + length == data.size() ? 1 : 0);
        out.push_back(static_cast<uint8_t>(length));
        out.push_back(static_cast<uint8_t>(length >> 8));
        // The length's complement follows it, low byte first like the length itself, unlike the
        // checksum after the last block.
        out.push_back(static_cast<uint8_t>(~length));
        out.push_back(static_cast<uint8_t>(~length >> 8));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < data.size());
    put32(out, b << 16 | a);
    return out;
}

// `channels` bytes a pixel: 3 for RGB, 4 for RGBA.
bool write(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
           std::string& error) {
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    // Eight bits a channel, then colour type 6 (RGBA) or 2 (RGB); the zeros are deflate, the
    // standard filter set and no interlacing.
    header.insert(header.end(), {8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
    std::vector<uint8_t> lines;
    const size_t stride = static_cast<size_t>(width) * channels;
    for (int y = 0; y < height; ++y) {
        // The extra byte is part of the compressed data: a 2 x 2 RGB picture gives 2 x (1 + 6) =
        // 14 bytes.
        lines.push_back(0);  // no filter
        lines.insert(lines.end(), pixels + y * stride, pixels + (y + 1) * stride);
    }
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", stored(lines));
    chunk(file, "IEND", {});

    // Closes the file on either return; when fopen gives null, fclose is not called.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"),
                                                              &std::fclose);
    if (!out || std::fwrite(file.data(), 1, file.size(), out.get()) != file.size()) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool write_png(const std::string& path, int width, int height, const uint32_t* pixels,
               std::string& error) {
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint8_t> rgb;
    rgb.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        // From 0x00112233 come 11, 22, 33; the top byte is ignored.
        rgb.push_back(static_cast<uint8_t>(pixels[i] >> 16));
        rgb.push_back(static_cast<uint8_t>(pixels[i] >> 8));
        rgb.push_back(static_cast<uint8_t>(pixels[i]));
    }
    return write(path, width, height, 3, rgb.data(), error);
}

bool write_png(const std::string& path, const platform::vga::Frame& frame, std::string& error) {
    return write_png(path, frame.width, frame.height, frame.pixels.data(), error);
}

bool write_png_rgba(const std::string& path, int width, int height,
                    const std::vector<uint8_t>& rgba, std::string& error) {
    // write() takes a bare pointer and trusts the dimensions, so a size that disagrees must stop
    // here.
    if (rgba.size() != static_cast<size_t>(width) * height * 4) {
        error = "the pixels do not fill the picture";
        return false;
    }
    return write(path, width, height, 4, rgba.data(), error);
}

}  // namespace testpat::tools
