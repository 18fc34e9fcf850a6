#include "xz_stream.h"

#include <lzma.h>

#include <algorithm>
#include <cstdint>

namespace testpat::image {

namespace {

std::string describe(lzma_ret result) {
    switch (result) {
        case LZMA_FORMAT_ERROR:
            return "not packed with xz";
        case LZMA_DATA_ERROR:
        case LZMA_BUF_ERROR:
            return "the packed data is damaged or cut short";
        case LZMA_MEM_ERROR:
        case LZMA_MEMLIMIT_ERROR:
            return "not enough memory to unpack it";
        case LZMA_OPTIONS_ERROR:
        case LZMA_UNSUPPORTED_CHECK:
            return "packed with xz options this init does not know";
        default:
            return "xz error " + std::to_string(static_cast<int>(result));
    }
}

// The dictionary of a module packed as scripts/image packs it is a few MiB.
constexpr uint64_t kDecoderMemory = uint64_t{256} << 20;

}  // namespace

bool is_xz_file(std::string_view path) {
    return path.ends_with(".xz");
}

std::optional<std::string> unpack_xz(std::string_view packed, std::string& error, size_t limit) {
    lzma_stream stream = LZMA_STREAM_INIT;
    // LZMA_CONCATENATED: a file may hold several streams one after another,
    // as xz itself reads it.
    lzma_ret result = lzma_stream_decoder(&stream, kDecoderMemory, LZMA_CONCATENATED);
    if (result != LZMA_OK) {
        error = describe(result);
        return std::nullopt;
    }
    std::string unpacked;
    stream.next_in = reinterpret_cast<const uint8_t*>(packed.data());
    stream.avail_in = packed.size();
    // Modules unpack to four to seven times their packed size.
    size_t capacity = std::min(limit, std::max<size_t>(packed.size() * 8, 4096));
    do {
        if (unpacked.size() == capacity) {
            if (capacity == limit) {
                lzma_end(&stream);
                error = "it unpacks to more than " + std::to_string(limit) + " bytes";
                return std::nullopt;
            }
            capacity = std::min(limit, capacity * 2);
        }
        const size_t done = unpacked.size();
        unpacked.resize(capacity);
        stream.next_out = reinterpret_cast<uint8_t*>(unpacked.data() + done);
        stream.avail_out = capacity - done;
        // All the input is there: LZMA_FINISH, so that a stream cut short
        // is an error and not a wait for more.
        result = lzma_code(&stream, LZMA_FINISH);
        unpacked.resize(capacity - stream.avail_out);
    } while (result == LZMA_OK);
    lzma_end(&stream);
    if (result != LZMA_STREAM_END) {
        error = describe(result);
        return std::nullopt;
    }
    return unpacked;
}

}  // namespace testpat::image
