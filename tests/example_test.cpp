// How the suite's tests are written, in one page.
//
// - tests/ mirrors src/: tests/library/codec_test.cpp tests src/library/codec.*.
// - Rules are tables: an array of {given, expected} cases checked in a loop, each failure
//   printing its case with SCOPED_TRACE.
// - Whole flows run on the HeadlessMachine: scripted keys in, levels, tones and PCM out, in
//   virtual time.
// - Files live in a fresh temporary folder per test (tests/fakes/temp_dir.h).
#include <gtest/gtest.h>

#include <string>

#include "sound/status.h"

namespace vocamire {
namespace {

TEST(ExampleTest, StatusesOfDosErrorsAreTableDriven) {
  struct Case {
    int dosError;
    Status expected;
  };
  const Case cases[] = {{0, 0}, {2, 258}, {3, 259}, {5, 261}, {18, 274}, {83, 339}};
  for (const Case& c : cases) {
    SCOPED_TRACE("DOS error " + std::to_string(c.dosError));
    EXPECT_EQ(StatusFromDosError(c.dosError), c.expected);
  }
}

}  // namespace
}  // namespace vocamire
