/*
 * Checks which record a bookmark selects and what a new report leaves of the old one. The fixture
 * reports four marked records through BeginReport, Reported and EndReport, and the tests then read
 * them back with Shown. ExpectDefault is the common yardstick for a window nobody reported. The
 * last test repeats the case without records through the getters of TKiruMessage.
 */
#include "message/screen_records.h"

#include <gtest/gtest.h>

#include <climits>

#include "message/kiru_message.h"

namespace {

// Spelled as bytes so that the comparison does not depend on the encoding of this source file.
const std::string kUnknown = "\xCE\xB4\xD6\xAA";  // 未知

void ExpectDefault(const TScreenState& s) {
  EXPECT_EQ(s.CameraNaming, "");
  EXPECT_EQ(s.Status, -1);
  EXPECT_EQ(s.StatusDesp, kUnknown);
  EXPECT_EQ(s.VideoStatusDesp, "");
}

TEST(ScreenRecords, DefaultRecordIsAnUnreportedWindow) { ExpectDefault(TScreenState{}); }

TEST(ScreenRecords, WithoutRecordsEveryBookmarkIsZeroAndShowsTheDefault) {
  const TScreenRecords records;
  for (int32_t v : {INT_MIN, -1, 0, 1, 5, INT_MAX}) {
    EXPECT_EQ(records.ClampBookmark(v), 0) << v;
    ExpectDefault(records.Shown(v));
  }
}

// Four records, each marked with its own index.
class FourScreens : public testing::Test {
protected:
  void SetUp() override {
    records.BeginReport(4);
    for (int32_t i = 0; i < 4; ++i) {
      // Starts at 10 so that no mark equals the default status -1.
      records.Reported(i).Status = 10 + i;
      records.Reported(i).CameraNaming = "cam" + std::to_string(i);
    }
    records.EndReport();
  }
  TScreenRecords records;
};

TEST_F(FourScreens, BookmarkIsClampedToTheCount) {
  // With four records 0..3 select one and 4 means none. Anything outside, negatives included, is
  // stored as 4: 7 becomes 4, and so does -1, not 0.
  const struct {
    int32_t written, stored;
  } cases[] = {{0, 0}, {3, 3}, {4, 4}, {5, 4}, {7, 4}, {-1, 4}, {INT_MIN, 4}, {INT_MAX, 4}};
  for (const auto& c : cases) EXPECT_EQ(records.ClampBookmark(c.written), c.stored) << c.written;
}

TEST_F(FourScreens, ShowsTheRecordUnderTheBookmarkOrTheDefault) {
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(records.Shown(i).Status, 10 + i);
    EXPECT_EQ(records.Shown(i).CameraNaming, "cam" + std::to_string(i));
  }
  for (int32_t b : {4, 5, -1, INT_MIN}) ExpectDefault(records.Shown(b));
}

// A new report keeps what it writes; every other window, and every record
// behind its count, is a default record, whatever its texts held before,
// long ones included.
TEST_F(FourScreens, ReportReplacesEveryRecord) {
  // Fills texts the fixture left alone, so that a leftover in record 1 or 2 would show after the
  // next report.
  records.Reported(1).VideoStatusDesp = std::string(1000, 'v');
  records.Reported(2).StatusDesp = "x";
  records.BeginReport(3);
  records.Reported(2).Status = 7;
  records.EndReport();
  EXPECT_EQ(records.Count(), 3);
  ExpectDefault(records.Shown(0));
  ExpectDefault(records.Shown(1));
  EXPECT_EQ(records.Shown(2).Status, 7);
  EXPECT_EQ(records.Shown(2).CameraNaming, "cam2");  // the caller writes a reported record whole
  // Growing from 3 to 6 brings back index 3, which held "cam3" before the shorter report, and adds
  // 4 and 5.
  records.BeginReport(6);
  records.EndReport();
  EXPECT_EQ(records.Count(), 6);
  for (int32_t i = 0; i < 6; ++i) ExpectDefault(records.Shown(i));
  // A negative count must act like 0 and leave no records.
  for (int32_t n : {0, -3}) {
    records.BeginReport(n);
    records.EndReport();
    EXPECT_EQ(records.Count(), 0);
  }
}

TEST_F(FourScreens, ClearDropsAll) {
  records.Clear();
  EXPECT_EQ(records.Count(), 0);
  ExpectDefault(records.Shown(0));
  // Reports the same count without writing, so a text that survived Clear would reappear here.
  records.BeginReport(4);
  records.EndReport();
  for (int32_t i = 0; i < 4; ++i) ExpectDefault(records.Shown(i));
}

TEST(ScreenRecords, MessageWithoutRecordsStoresBookmarkZero) {
  TKiruMessage m;
  for (int32_t v : {-1, 0, 5}) {
    // With no records the count is 0, so 5 and -1 both clamp to 0, and the getters must then give
    // the default texts.
    m.PutRetScreenBookmark(v);
    EXPECT_EQ(m.GetRetScreenBookmark(), 0) << v;
    EXPECT_EQ(m.GetRetScreenStatus(), -1);
    EXPECT_EQ(m.GetRetScreenStatusDesp(), kUnknown);
    EXPECT_EQ(m.GetRetScreenCameraNaming(), "");
    EXPECT_EQ(m.GetRetScreenVideoStatusDesp(), "");
  }
}

}  // namespace
