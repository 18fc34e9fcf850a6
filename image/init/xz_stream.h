// Files packed with xz, as the image stores its kernel modules: the kernel
// it boots loads only unpacked modules, and unpacking one only when it is
// loaded spares every boot the drivers of the GPUs a machine does not have.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace testpat::image {

// Whether a file's name says it is packed with xz.
bool is_xz_file(std::string_view path);

// The bytes packed in `packed`, one or more whole .xz streams; nothing,
// and why in `error`, where they are not (cut short, damaged, not xz, or
// more than `limit` bytes unpacked).
std::optional<std::string> unpack_xz(std::string_view packed, std::string& error,
                                     size_t limit = size_t{1} << 30);

}  // namespace testpat::image
