// One request/reply exchange driven through the interface, as a client does it.
#include <gtest/gtest.h>

#include "server/tests/test_support.h"
#include "xml/tests/worked_example.h"

namespace {

using I = IKiruMsgMonitorStatus;

TEST(ExchangeTest, ComposesTheExampleRequest) {
  TComPtr<I> object = CreateObject();
  I* o = object.Get();
  PutText(o, &I::put_SrcID, L"C01");
  PutText(o, &I::put_MonitorNaming, L"1001:192.0.2.10:7");
  ASSERT_EQ(S_OK, o->put_ScreenCount(4));
  ASSERT_EQ(S_OK, o->put_FullScreenNo(2));

  const std::string expected = kWorkedExampleRequest;
  // Checks the expected text itself first, so that a changed example is not mistaken for a fault
  // in composing.
  ASSERT_EQ(259u, expected.size());
  const LONGLONG body = Read(o, &I::get_Body);
  ASSERT_EQ(259u, Read(o, &I::get_BodySize));
  EXPECT_EQ(expected, std::string(AtAddress(body), 259));
  // BodySize does not count the terminating zero, but one follows the body: the text fills indexes
  // 0 to 258 and the zero is at 259.
  EXPECT_EQ('\0', AtAddress(body)[259]);
  // In a 32-bit build an address of 0x80000000 or above would get an upper half of FFFFFFFF if it
  // were widened as a signed number.
  if (sizeof(void*) == 4) {
    EXPECT_EQ(0u, static_cast<uint64_t>(body) >> 32);  // zero-extended
  }
  EXPECT_EQ(1, Read(o, &I::get_MsgValid));
  EXPECT_EQ(L"1001", ReadText(o, &I::get_DestID));
  // The reads of the size, validity and destination in between must not have built the body anew,
  // or a client's address would no longer hold.
  EXPECT_EQ(body, Read(o, &I::get_Body));  // composed once
}

TEST(ExchangeTest, TakesAReplyAndShowsEveryWindow) {
  TComPtr<I> object = CreateObject();
  I* o = object.Get();
  PutText(o, &I::put_MonitorNaming, L"1001");
  ASSERT_EQ(1, Read(o, &I::get_MsgValid));

  // 实时 CA B5 CA B1 is the text of status 1; the camera naming is GB2312 监控 BC E0 BF D8.
  const std::vector<uint8_t> reply = BuildReply(
      "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n"
      "<Message><QueryScreenRet SplitCount=\"4\" FullScreenNo=\"3\">"
      "<Job ScreenNo=\"0\" Naming=\"\xBC\xE0\xBF\xD8\" VideoState=\"ok\" Status=\"1\" DisplayID=\"1001\"/>"
      "<Job ScreenNo=\"2\" CameraID=\"cam7\" Status=\"3\"/>"
      "</QueryScreenRet><SystemRet CPUUsage=\"150\" MemUsage=\"512\" TotalMem=\"\"/></Message>",
      5);
  ASSERT_EQ(S_OK, o->put_Result(AddressToInt64(reply.data())));
  // The lower half is the 5 given to BuildReply.
  EXPECT_EQ(0x3000003C00000005, Read(o, &I::get_Error));
  EXPECT_EQ(4, Read(o, &I::get_RetScreenCount));
  EXPECT_EQ(3, Read(o, &I::get_RetFullScreenNo));
  // The three texts show three rules: a CPU usage of 150 is held to 100%, a memory usage of 512 is
  // passed on without a percent sign, and an empty total reads as unknown.
  EXPECT_EQ(L"100%", ReadText(o, &I::get_RetCPUUtilization));
  EXPECT_EQ(L"512", ReadText(o, &I::get_RetMemUtilization));
  EXPECT_EQ(L"\u672A\u77E5", ReadText(o, &I::get_RetTotalMem));

  struct TWindow {
    LONG Status;
    const wchar_t* StatusDesp;
    const wchar_t* Camera;
    const wchar_t* Video;
  };
  // Windows 1 and 3 have no Job and read as status -1 with empty texts. Window 2 has no Naming, so
  // its CameraID is shown instead, and without VideoState its video text is empty.
  const TWindow windows[] = {
      {1, L"\u5B9E\u65F6", L"\u76D1\u63A7", L"ok"},  // 实时, 监控
      {-1, L"\u672A\u77E5", L"", L""},               // 未知
      {3, L"\u8F6E\u5FAA", L"cam7", L""},            // 轮循
      {-1, L"\u672A\u77E5", L"", L""},
  };
  for (LONG i = 0; i < 4; ++i) {
    ASSERT_EQ(S_OK, o->put_RetScreenBookmark(i));
    EXPECT_EQ(windows[i].Status, Read(o, &I::get_RetScreenStatus)) << i;
    EXPECT_EQ(windows[i].StatusDesp, ReadText(o, &I::get_RetScreenStatusDesp)) << i;
    EXPECT_EQ(windows[i].Camera, ReadText(o, &I::get_RetScreenCameraNaming)) << i;
    EXPECT_EQ(windows[i].Video, ReadText(o, &I::get_RetScreenVideoStatusDesp)) << i;
  }

  const LONGLONG stored = Read(o, &I::get_Result);
  ASSERT_NE(0, stored);
  EXPECT_EQ(0, memcmp(reply.data(), AtAddress(stored), reply.size()));

  // A rejected header releases the stored copy and keeps the records.
  std::vector<uint8_t> bad = BuildReply("");
  // Sets bytes 4 to 7 of the header to FF, which makes put_Result refuse the reply while still
  // answering S_OK; the refusal shows in Error, whose lower half is now 0.
  bad[4] = bad[5] = bad[6] = bad[7] = 0xFF;
  ASSERT_EQ(S_OK, o->put_Result(AddressToInt64(bad.data())));
  EXPECT_EQ(0x0000003D00000000, Read(o, &I::get_Error));
  EXPECT_EQ(0, Read(o, &I::get_Result));
  ASSERT_EQ(S_OK, o->put_RetScreenBookmark(2));
  EXPECT_EQ(L"cam7", ReadText(o, &I::get_RetScreenCameraNaming));

  // Composing again starts the reply side over.
  ASSERT_EQ(S_OK, o->put_ScreenCount(16));
  EXPECT_EQ(1, Read(o, &I::get_MsgValid));
  EXPECT_EQ(0, Read(o, &I::get_RetScreenCount));
  EXPECT_EQ(0, Read(o, &I::get_RetScreenBookmark));
  EXPECT_EQ(L"\u672A\u77E5", ReadText(o, &I::get_RetCPUUtilization));
}

}  // namespace
