#include "message/screen_records.h"

#include <gtest/gtest.h>

#include <climits>

#include "message/kiru_message.h"

namespace {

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
    records.AppendDefaults(4);
    for (int32_t i = 0; i < 4; ++i) {
      records.At(i).Status = 10 + i;
      records.At(i).CameraNaming = "cam" + std::to_string(i);
    }
  }
  TScreenRecords records;
};

TEST_F(FourScreens, BookmarkIsClampedToTheCount) {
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

TEST_F(FourScreens, AppendingKeepsEarlierRecordsAndClearDropsAll) {
  records.AppendDefaults(2);
  EXPECT_EQ(records.Count(), 6);
  EXPECT_EQ(records.Shown(3).Status, 13);
  ExpectDefault(records.Shown(4));
  records.AppendDefaults(0);
  records.AppendDefaults(-3);
  EXPECT_EQ(records.Count(), 6);
  records.Clear();
  EXPECT_EQ(records.Count(), 0);
  ExpectDefault(records.Shown(0));
}

// Records dropped and appended again are default records, whatever their
// texts held before, long ones included.
TEST_F(FourScreens, RecordsAppendedAfterClearAreDefaults) {
  records.At(1).VideoStatusDesp = std::string(1000, 'v');
  records.At(2).StatusDesp = "x";
  records.Clear();
  records.AppendDefaults(3);
  EXPECT_EQ(records.Count(), 3);
  for (int32_t i = 0; i < 3; ++i) ExpectDefault(records.Shown(i));
  records.AppendDefaults(2);
  for (int32_t i = 0; i < 5; ++i) ExpectDefault(records.Shown(i));
}

TEST(ScreenRecords, MessageWithoutRecordsStoresBookmarkZero) {
  TKiruMessage m;
  for (int32_t v : {-1, 0, 5}) {
    m.PutRetScreenBookmark(v);
    EXPECT_EQ(m.GetRetScreenBookmark(), 0) << v;
    EXPECT_EQ(m.GetRetScreenStatus(), -1);
    EXPECT_EQ(m.GetRetScreenStatusDesp(), kUnknown);
    EXPECT_EQ(m.GetRetScreenCameraNaming(), "");
    EXPECT_EQ(m.GetRetScreenVideoStatusDesp(), "");
  }
}

}  // namespace
