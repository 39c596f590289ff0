#include "library/status_words.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "library/library_status.h"
#include "platform/dos_file_system.h"

namespace vocamire {
namespace {

TEST(StatusWordsTest, EveryStatusTheLayersProduceHasWordsOfItsOwn) {
  const Status statuses[] = {
      StatusFromDosError(dos_error::kFileNotFound),
      StatusFromDosError(dos_error::kPathNotFound),
      StatusFromDosError(dos_error::kTooManyOpenFiles),
      StatusFromDosError(dos_error::kAccessDenied),
      StatusFromDosError(dos_error::kInvalidHandle),
      StatusFromDosError(dos_error::kInsufficientMemory),
      StatusFromDosError(dos_error::kInvalidDrive),
      StatusFromDosError(dos_error::kNotSameDevice),
      StatusFromDosError(dos_error::kNoMoreFiles),
      StatusFromDosError(dos_error::kSeekError),
      StatusFromDosError(dos_error::kDiskFull),
      StatusFromDosError(dos_error::kFailedAfterDeviceError),
      library_status::kNotOpen,
      library_status::kIndexCorrupt,
      library_status::kNotFound,
      library_status::kUnexpectedEnd,
      library_status::kDataError,
      library_status::kWrongKind,
      library_status::kDoesNotFit,
      library_status::kDamaged,
      library_status::kDuplicateName,
      library_status::kLibraryFull,
      library_status::kNameControlByte,
      library_status::kBadName,
      library_status::kHeaderShort,
  };
  std::set<std::string_view> seen;
  for (Status status : statuses) {
    SCOPED_TRACE(status);
    EXPECT_NE(StatusWords(status), "error");
    EXPECT_TRUE(seen.insert(StatusWords(status)).second) << "two statuses share their words";
  }
}

TEST(StatusWordsTest, DescriptionsGiveTheWordsAndTheNumber) {
  struct Case {
    Status status;
    std::string expected;
  };
  const Case cases[] = {
      {258, "file not found (status 258)"},
      {295, "disk is full (status 295)"},
      {273, "not the same device (status 273)"},
      {-1, "not a library (status -1)"},
      {-5, "error (status -5)"},
      {256 + 99, "error (status 355)"},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeStatus(c.status), c.expected);
}

}  // namespace
}  // namespace vocamire
