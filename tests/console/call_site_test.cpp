// SPDX-License-Identifier: GPL-2.0-or-later
// The call site a console operation reports: the caller's own file and line, by the C++
// library's source_location or by the compiler's builtins (the second build of this file
// defines BIORHYTHM_CALL_SITE_FROM_BUILTINS).
#include "console/call_site.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

console::CallSite called_from(console::CallSite where = console::CallSite::current()) {
  return where;
}

TEST(CallSite, ADefaultArgumentNamesTheCallersFileAndLine) {
  const auto line = __LINE__ + 1;
  const console::CallSite where = called_from();
  EXPECT_EQ(where.line(), static_cast<std::uint_least32_t>(line));
  EXPECT_TRUE(std::string_view(where.file_name()).ends_with("call_site_test.cpp"))
      << where.file_name();
  EXPECT_NE(where.function_name(), nullptr);
}

TEST(CallSite, AnEmptyOneNamesNoPlace) {
  const console::CallSite nowhere;
  EXPECT_EQ(nowhere.line(), 0u);
  EXPECT_NE(nowhere.file_name(), nullptr);
}

}  // namespace
