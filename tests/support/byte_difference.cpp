/*
 * Finds the first byte at which two streams part and turns it into a failure message.
 * byte_difference locates the offset, has the bytes around it quoted from both streams in escaped
 * form, and saves both streams whole under a stem from next_mismatch_stem. BytesEqual wraps that
 * result for GoogleTest. An empty string stands for equality, and files are written only once a
 * difference is found.
 */
#include "support/byte_difference.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "support/mismatch_files.h"

namespace testpat::testing {

namespace {

// Bytes shown on either side of the first difference.
constexpr size_t kContext = 24;

// The bytes before `offset` and from it on, parted by a bar.
std::string around(std::string_view bytes, size_t offset) {
    // The offset is unsigned, so subtracting 24 from, say, 10 would wrap round; near the start the
    // context begins at 0 instead. Offset 30 gives 6.
    const size_t from = offset < kContext ? 0 : offset - kContext;
    // The offset may equal the size when this stream is the shorter one and matches as far as it
    // goes. The part after the bar is then empty and is followed by the end mark.
    const size_t to = std::min(bytes.size(), offset + kContext);
    std::string text = from > 0 ? "..." : "";
    text += '"' + escaped(bytes.substr(from, offset - from)) + "\" | \"" +
            escaped(bytes.substr(offset, to - offset)) + '"';
    text += to < bytes.size() ? "..." : " (the end)";
    return text;
}

bool write_file(const std::string& path, std::string_view bytes) {
    // Binary mode keeps line ends as they are on platforms that translate them in text mode, so
    // the saved bytes can be compared exactly.
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state in which the write does nothing, so this
    // one test covers it too.
    return static_cast<bool>(file);
}

std::string save(std::string_view expected, std::string_view actual) {
    const MismatchStem saved = next_mismatch_stem("byte-mismatches");
    // Failing to save is reported as text, not as an error, so the caller's message still tells
    // where the streams differ.
    if (saved.stem.empty()) return "bytes not saved: " + saved.error;
    const std::string expected_path = saved.stem + "-expected";
    const std::string actual_path = saved.stem + "-actual";
    if (!write_file(expected_path, expected) || !write_file(actual_path, actual))
        return "bytes not saved in " + saved.stem;
    return "expected bytes " + expected_path + ", actual " + actual_path;
}

}  // namespace

std::string escaped(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Plain char may be signed. Without the cast 0xff could reach the format as a negative int
        // and print as ffffffff, cut off by the buffer, instead of \xff.
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '\n':
                text += "\\n";
                break;
            case '\r':
                text += "\\r";
                break;
            case '\t':
                text += "\\t";
                break;
            case '"':
                text += "\\\"";
                break;
            case '\\':
                text += "\\\\";
                break;
            case 0x1b:
                text += "\\033";
                break;
            default:
                if (byte >= 0x20 && byte < 0x7f) {
                    text += c;
                } else {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
                    text += hex;
                }
        }
    }
    return text;
}

std::string byte_difference(std::string_view expected, std::string_view actual) {
    // The form with both ends given stops at the end of the shorter stream. For "abc" against
    // "abcd" it stops at offset 3, with only the first stream used up.
    const auto [in_expected, in_actual] =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    // Both must be used up: a stream that is merely the start of the other is a difference.
    if (in_expected == expected.end() && in_actual == actual.end()) return {};
    const auto offset = static_cast<size_t>(in_expected - expected.begin());
    return std::to_string(expected.size()) + " bytes expected, " + std::to_string(actual.size()) +
           " got; the first difference at byte " + std::to_string(offset) + ":\n  expected " +
           around(expected, offset) + "\n  actual   " + around(actual, offset) + "\n  " +
           save(expected, actual);
}

::testing::AssertionResult BytesEqual(const char* expected_expression,
                                      const char* actual_expression, std::string_view expected,
                                      std::string_view actual) {
    const std::string difference = byte_difference(expected, actual);
    if (difference.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual_expression << " is not " << expected_expression << ": " << difference;
}

}  // namespace testpat::testing
