/*
 * Holds a message to its starting values, to the limits its request values are checked against and
 * to what Clear must undo. The tests write through the Put methods, read back through the getters
 * and hand a used message to ExpectFreshState, the one list of defaults shared by new and cleared
 * messages. One test also runs a full exchange first, so that Clear has reply values, a stored
 * reply and an error to reset. A new default belongs in that list, or Clear goes unchecked for it.
 */
#include "message/kiru_message.h"

#include <gtest/gtest.h>

#include <climits>

#include "message/tests/reply_builder.h"

namespace {

const std::string kUnknown = "\xCE\xB4\xD6\xAA";  // 未知

// Every value a new message shows, checked the same way after Clear.
void ExpectFreshState(TKiruMessage& m) {
  EXPECT_EQ(m.GetFunctions(), 128u);
  EXPECT_EQ(m.GetMsgID(), 5108);
  EXPECT_EQ(m.GetNotResult(), 0);
  EXPECT_EQ(m.GetSelfDefSrcID(), 0);
  EXPECT_EQ(m.GetSrcID(), "");
  EXPECT_EQ(m.GetMsgNo(), 0);
  EXPECT_EQ(m.GetError(), 0);
  EXPECT_EQ(m.GetResult(), 0);
  EXPECT_EQ(m.GetMonitorNaming(), "");
  EXPECT_EQ(m.GetScreenCount(), 0);
  EXPECT_EQ(m.GetFullScreenNo(), -2);
  EXPECT_EQ(m.GetRetScreenCount(), 0);
  EXPECT_EQ(m.GetRetFullScreenNo(), -2);
  EXPECT_EQ(m.GetRetScreenBookmark(), 0);
  EXPECT_EQ(m.GetRetScreenStatus(), -1);
  EXPECT_EQ(m.GetRetScreenStatusDesp(), kUnknown);
  EXPECT_EQ(m.GetRetScreenCameraNaming(), "");
  EXPECT_EQ(m.GetRetScreenVideoStatusDesp(), "");
  EXPECT_EQ(m.GetRetCPUUtilization(), kUnknown);
  EXPECT_EQ(m.GetRetMemUtilization(), kUnknown);
  EXPECT_EQ(m.GetRetTotalMem(), kUnknown);
  // Clean, so these compose nothing.
  EXPECT_EQ(m.GetMsgValid(), 0);
  EXPECT_EQ(m.GetDestID(), "");
  EXPECT_EQ(m.GetBodySize(), 0u);
  // The address is nonzero even while the size is 0. The assertion comes first because BodyText
  // turns this address into a pointer.
  ASSERT_NE(m.GetBody(), 0);
  EXPECT_EQ(BodyText(m), "");
}

TEST(MessageState, NewMessageHasItsDefaults) {
  TKiruMessage m;
  ExpectFreshState(m);
}

TEST(MessageState, ConstantsOfTheInterface) {
  const TKiruMessage m;
  EXPECT_EQ(m.GetIGNORE_SCREENCOUNT(), 0);
  EXPECT_EQ(m.GetIGNORE_FULLSCREEN(), -2);
  EXPECT_EQ(m.GetNONE_FULLSCREEN(), -1);
}

TEST(MessageState, ClearResetsEveryRequestValue) {
  TKiruMessage m;
  m.PutNotResult(-1);
  m.PutSrcID("C01");
  m.PutMsgNo(77);
  // Like the other values written here, this differs from its default, so a value Clear left out
  // would show.
  m.PutError(0x0000000700000009);
  m.PutMonitorNaming("1001:192.0.2.10:7");
  m.PutScreenCount(9);
  m.PutFullScreenNo(3);
  m.PutClear(12345);
  ExpectFreshState(m);
}

TEST(MessageState, ClearAfterAnExchangeResetsEverything) {
  TKiruMessage m;
  m.PutSrcID("C01");
  m.PutMonitorNaming("1001");
  ASSERT_EQ(m.GetMsgValid(), 1);
  // The last argument is the header's status word: 9 leaves an error set although the body parses,
  // so Clear has that to reset too.
  Take(m,
       "<Message><QueryScreenRet SplitCount=\"4\" FullScreenNo=\"1\">"
       "<Job ScreenNo=\"2\" Naming=\"cam\" VideoState=\"v\" Status=\"1\"/></QueryScreenRet>"
       "<SystemRet CPUUsage=\"5\" MemUsage=\"1\" TotalMem=\"2\"/></Message>",
       9);
  m.PutRetScreenBookmark(2);
  // Without these two checks the test could pass on a message that never took the reply. Bookmark
  // 2 reaches the job whose Status is 1.
  ASSERT_EQ(m.GetRetScreenStatus(), 1);
  ASSERT_NE(m.GetResult(), 0);
  m.PutClear(0);
  ExpectFreshState(m);
}

TEST(MessageState, SplitCountValidation) {
  for (int32_t v : {INT_MIN, -1, 0, 2, 3, 5, 11, 12, 14, 15, 17, 32, INT_MAX}) {
    EXPECT_FALSE(TKiruMessage::IsValidSplitCount(v)) << v;
  }
  for (int32_t v : {1, 4, 6, 7, 8, 9, 10, 13, 16}) {
    EXPECT_TRUE(TKiruMessage::IsValidSplitCount(v)) << v;
  }
}

TEST(MessageState, FullScreenNoValidation) {
  // The value -1 is accepted here, while -2, the default, is refused as input and serves as the
  // fallback.
  for (int32_t v = -1; v <= 15; ++v) EXPECT_TRUE(TKiruMessage::IsValidFullScreenNo(v)) << v;
  for (int32_t v : {INT_MIN, -3, -2, 16, 17, INT_MAX}) {
    EXPECT_FALSE(TKiruMessage::IsValidFullScreenNo(v)) << v;
  }
}

TEST(MessageState, RequestValuesStoreTheirFallbackWhenInvalid) {
  // One number goes to both setters because their limits differ: 5 is no screen count and becomes
  // 0, but stays as full screen number 5; 16 is kept as a count and becomes -2 as a number.
  const struct {
    int32_t written, screenCount, fullScreenNo;
  } cases[] = {
      {5, 0, 5},   {16, 16, -2}, {0, 0, 0},  {15, 0, 15},   {1, 1, 1},
      {-1, 0, -1}, {-2, 0, -2},  {-3, 0, -2}, {13, 13, 13}, {INT_MIN, 0, -2},
  };
  for (const auto& c : cases) {
    TKiruMessage m;
    // Valid in both, so a refused write that merely kept the earlier value would show 7 instead of
    // the fallback.
    m.PutScreenCount(7);
    m.PutFullScreenNo(7);
    m.PutScreenCount(c.written);
    m.PutFullScreenNo(c.written);
    EXPECT_EQ(m.GetScreenCount(), c.screenCount) << "written " << c.written;
    EXPECT_EQ(m.GetFullScreenNo(), c.fullScreenNo) << "written " << c.written;
  }
}

TEST(MessageState, NotResultKeepsAny16BitValue) {
  TKiruMessage m;
  for (int16_t v : {int16_t{0}, int16_t{-1}, int16_t{1}, int16_t{2}, int16_t{0x1234}, int16_t{-32768},
                    int16_t{32767}}) {
    m.PutNotResult(v);
    EXPECT_EQ(m.GetNotResult(), v);
  }
}

TEST(MessageState, TextsAndNumbersReadBackAsWritten) {
  TKiruMessage m;
  // The getters return these bytes unescaped, markup characters included.
  const char* const gbText = "\xC9\xE3\xCF\xF1\xBB\xFA<&>\"'";  // 摄像机<&>"'
  m.PutSrcID(gbText);
  m.PutMonitorNaming(gbText);
  m.PutMsgNo(INT_MIN);
  EXPECT_EQ(m.GetSrcID(), gbText);
  EXPECT_EQ(m.GetMonitorNaming(), gbText);
  EXPECT_EQ(m.GetMsgNo(), INT_MIN);
  EXPECT_EQ(m.GetSelfDefSrcID(), 0);

  // A null pointer is stored as an empty text, replacing the earlier one.
  m.PutSrcID(nullptr);
  m.PutMonitorNaming(nullptr);
  EXPECT_EQ(m.GetSrcID(), "");
  EXPECT_EQ(m.GetMonitorNaming(), "");
}

TEST(MessageState, ErrorWriteKeepsTheWhole64BitValue) {
  TKiruMessage m;
  // These values fill both halves and set the sign bit, so a cut to 32 bits would show.
  for (int64_t v : {int64_t{0x0000000700000009}, int64_t{-1}, INT64_MIN, int64_t{0x3000003C00000005}}) {
    m.PutError(v);
    EXPECT_EQ(m.GetError(), v);
    EXPECT_EQ(m.GetResult(), 0);
  }
}

}  // namespace
