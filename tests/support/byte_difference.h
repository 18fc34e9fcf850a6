// Comparing two long byte streams, standard output's above all, without
// printing either whole: a failure names the offset of the first byte that
// differs, shows a few bytes either side of it in both, escaped, and saves
// both streams in byte-mismatches/ (support/mismatch_files.h) for a diff.
//
//   EXPECT_PRED_FORMAT2(BytesEqual, expected, captured) << c.name;
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace testpat::testing {

// Empty when the streams are equal; otherwise where and how they differ.
std::string byte_difference(std::string_view expected, std::string_view actual);

// The same as a GoogleTest predicate-formatter, for EXPECT_PRED_FORMAT2.
::testing::AssertionResult BytesEqual(const char* expected_expression,
                                      const char* actual_expression, std::string_view expected,
                                      std::string_view actual);

// `bytes` as a C string literal would write them: printable ASCII as it is,
// \n \r \t \" \\, ESC as \033 and every other byte as \xHH.
std::string escaped(std::string_view bytes);

}  // namespace testpat::testing
