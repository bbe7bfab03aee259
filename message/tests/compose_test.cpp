/*
 * Checks the request body byte for byte, and when it is composed. Writing a request value only
 * marks the message; the next read of the body, its size, the destination or the validity flag
 * composes. A composition that succeeds also resets the values of the last reply, so tests take a
 * reply first and then see from its figures whether one took place. A rejected request leaves the
 * earlier outputs and the reply values standing.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "message/kiru_message.h"
#include "message/tests/reply_builder.h"
#include "xml/tests/worked_example.h"

namespace {

// What the reply side's texts read as after a reset, spelled as GB2312 bytes so that the source
// file's own encoding does not matter.
const std::string kUnknown = "\xCE\xB4\xD6\xAA";  // 未知
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n";

const std::string kWorkedExample = kWorkedExampleRequest;

// A reply that fills every reply value, to see what a composition resets.
const std::string kReplyBody =
    "<Message><QueryScreenRet SplitCount=\"4\" FullScreenNo=\"3\">"
    "<Job ScreenNo=\"2\" Naming=\"cam2\" Status=\"1\"/></QueryScreenRet>"
    "<SystemRet CPUUsage=\"37\" MemUsage=\"512\" TotalMem=\"2048\"/></Message>";

// The body expected for one request. The arguments go in as they stand, so the caller escapes
// them: clientId and displayId as attribute values, namingText as element text. The optional
// commands bring their own line ends and stand between the naming and the screen query.
std::string Body(const std::string& clientId, const std::string& namingText, const std::string& commands,
                 const std::string& displayId) {
  return kDeclaration + "<Message ClientID=\"" + clientId + "\">\r\n<Naming>" + namingText + "</Naming>\r\n" +
         commands + "<QueryScreen DisplayID=\"" + displayId + "\" ScreenNo=\"-1\"/>\r\n<System/>\r\n</Message>\r\n";
}

// Writes all four request values without composing. A screenCount of 0 and a fullScreenNo of -2
// each leave their command out of the body.
void Request(TKiruMessage& m, const char* srcId, const char* naming, int32_t screenCount, int32_t fullScreenNo) {
  m.PutSrcID(srcId);
  m.PutMonitorNaming(naming);
  m.PutScreenCount(screenCount);
  m.PutFullScreenNo(fullScreenNo);
}

// With no records, bookmark 0 addresses none, so the status of -1 is the default record's. Error
// and result are not looked at, since a composition keeps them.
bool ReplySideIsReset(const TKiruMessage& m) {
  return m.GetRetScreenCount() == 0 && m.GetRetFullScreenNo() == -2 && m.GetRetScreenBookmark() == 0 &&
         m.GetRetScreenStatus() == -1 && m.GetRetCPUUtilization() == kUnknown &&
         m.GetRetMemUtilization() == kUnknown && m.GetRetTotalMem() == kUnknown;
}

TEST(Compose, WorkedExampleIsExactBytes) {
  TKiruMessage m;
  Request(m, "C01", "1001:192.0.2.10:7", 4, 2);
  const int64_t body = m.GetBody();
  ASSERT_EQ(m.GetBodySize(), 259u);
  const char* bytes = reinterpret_cast<const char*>(static_cast<uintptr_t>(body));
  EXPECT_EQ(std::string(bytes, 259), kWorkedExample);
  EXPECT_EQ(bytes[259], '\0');
  EXPECT_EQ(m.GetDestID(), "1001");
  EXPECT_EQ(m.GetMsgValid(), 1);
}

TEST(Compose, WithoutSplitAndFullScreen) {
  TKiruMessage m;
  Request(m, "C01", "1001", 0, -2);
  const std::string body = BodyText(m);
  // The worked example's 259 bytes less 13 for the shorter naming, 40 for the SetSplit line and 45
  // for the FullScreen line.
  EXPECT_EQ(body.size(), 161u);
  EXPECT_EQ(body, Body("C01", "1001", "", "1001"));
  EXPECT_EQ(m.GetDestID(), "1001");
  EXPECT_EQ(m.GetMsgValid(), 1);
}

TEST(Compose, OptionalCommandsFollowTheRequestValues) {
  // A full screen number of -1 is sent as a command; only -2 means none. The values 5 and 16 are
  // not accepted and become 0 and -2, so that body carries no command.
  const struct {
    int32_t screenCount, fullScreenNo;
    const char* commands;
  } cases[] = {
      {16, -1, "<SetSplit DisplayID=\"9\" Count=\"16\"/>\r\n<FullScreen DisplayID=\"9\" ScreenNo=\"-1\"/>\r\n"},
      {0, 15, "<FullScreen DisplayID=\"9\" ScreenNo=\"15\"/>\r\n"},
      {1, 0, "<SetSplit DisplayID=\"9\" Count=\"1\"/>\r\n<FullScreen DisplayID=\"9\" ScreenNo=\"0\"/>\r\n"},
      {13, -2, "<SetSplit DisplayID=\"9\" Count=\"13\"/>\r\n"},
      {5, 16, ""},  // both replaced by their fallbacks when written
  };
  for (const auto& c : cases) {
    TKiruMessage m;
    Request(m, "", "9", c.screenCount, c.fullScreenNo);
    EXPECT_EQ(BodyText(m), Body("", "9", c.commands, "9")) << c.screenCount << " " << c.fullScreenNo;
  }
}

TEST(Compose, CommandOrderDoesNotDependOnWriteOrder) {
  TKiruMessage m;
  // Written before the naming, so the DisplayID in its command must come from the naming held when
  // the body is composed.
  m.PutFullScreenNo(2);
  m.PutMonitorNaming("1001:192.0.2.10:7");
  m.PutScreenCount(4);
  m.PutSrcID("C01");
  EXPECT_EQ(BodyText(m), kWorkedExample);
}

TEST(Compose, FourFieldNamingUsesTheFirstFieldAsDestination) {
  TKiruMessage m;
  Request(m, "C", "7:8:192.0.2.1:9", 4, -2);
  EXPECT_EQ(BodyText(m), Body("C", "7:8:192.0.2.1:9", "<SetSplit DisplayID=\"7\" Count=\"4\"/>\r\n", "7"));
  EXPECT_EQ(m.GetDestID(), "7");
}

TEST(Compose, AttributeValuesEscapeQuotesElementTextDoesNot) {
  TKiruMessage m;
  Request(m, "a\"b&c'<d>", "O'K&<x>:192.0.2.1:P", 0, 3);
  // One naming appears in two forms: its apostrophe stays in the Naming element but becomes a
  // reference in DisplayID. The destination is the plain first field, with nothing replaced.
  EXPECT_EQ(BodyText(m), Body("a&quot;b&amp;c&apos;&lt;d&gt;", "O'K&amp;&lt;x&gt;:192.0.2.1:P",
                              "<FullScreen DisplayID=\"O&apos;K&amp;&lt;x&gt;\" ScreenNo=\"3\"/>\r\n",
                              "O&apos;K&amp;&lt;x&gt;"));
  EXPECT_EQ(m.GetDestID(), "O'K&<x>");
}

TEST(Compose, GB2312TextPassesUnchanged) {
  // Each byte here is above 0x7F, so none can be taken for a character that needs escaping.
  const std::string camera = "\xC9\xE3\xCF\xF1\xBB\xFA";  // 摄像机
  TKiruMessage m;
  Request(m, camera.c_str(), camera.c_str(), 0, -2);
  EXPECT_EQ(BodyText(m), Body(camera, camera, "", camera));
  EXPECT_EQ(m.GetDestID(), camera);
}

TEST(Compose, ComposesOnceUntilARequestValueChanges) {
  TKiruMessage m;
  Request(m, "C01", "1001:192.0.2.10:7", 4, 2);
  const int64_t first = m.GetBody();
  Take(m, kReplyBody);
  ASSERT_EQ(m.GetRetScreenCount(), 4);

  // Reading again gives the same body and leaves the reply alone.
  EXPECT_EQ(m.GetBody(), first);
  EXPECT_EQ(m.GetBodySize(), 259u);
  EXPECT_EQ(m.GetMsgValid(), 1);
  EXPECT_EQ(m.GetDestID(), "1001");
  EXPECT_EQ(m.GetRetScreenCount(), 4);

  // A smaller body reuses the storage of the first.
  m.PutScreenCount(0);
  EXPECT_EQ(m.GetBody(), first);
  // 40 is the length of the SetSplit line with its line end, the one part a count of 0 takes out.
  EXPECT_EQ(m.GetBodySize(), 259u - 40u);
}

TEST(Compose, EveryRequestWriteMarksTheMessageDirty) {
  using Write = void (*)(TKiruMessage&);
  // Four of these write the value already held, such as C01 or 4: the write itself marks the
  // message, whether or not the value differs.
  const Write writes[] = {
      [](TKiruMessage& m) { m.PutSrcID("C01"); },
      [](TKiruMessage& m) { m.PutMonitorNaming("1001:192.0.2.10:7"); },
      [](TKiruMessage& m) { m.PutScreenCount(4); },
      [](TKiruMessage& m) { m.PutScreenCount(3); },  // stored as its fallback
      [](TKiruMessage& m) { m.PutFullScreenNo(2); },
      [](TKiruMessage& m) { m.PutFullScreenNo(-2); },
  };
  for (const Write write : writes) {
    TKiruMessage m;
    Request(m, "C01", "1001:192.0.2.10:7", 4, 2);
    m.GetBody();
    Take(m, kReplyBody);
    write(m);
    ASSERT_EQ(m.GetRetScreenCount(), 4);  // writing alone composes nothing
    m.GetBodySize();
    EXPECT_TRUE(ReplySideIsReset(m));
  }
}

TEST(Compose, OtherWritesLeaveTheMessageClean) {
  TKiruMessage m;
  Request(m, "C01", "1001", 0, -2);
  m.GetBody();
  m.PutNotResult(-1);
  m.PutMsgNo(3);
  m.PutRetScreenBookmark(0);
  Take(m, kReplyBody);
  // Written after Take, which sets the error itself. Had any of these writes marked the message,
  // the validity read below would compose and reset the count.
  m.PutError(5);
  EXPECT_EQ(m.GetMsgValid(), 1);
  EXPECT_EQ(m.GetRetScreenCount(), 4);
  EXPECT_EQ(m.GetRetCPUUtilization(), "37%");
}

TEST(Compose, SuccessResetsTheReplySideButKeepsErrorAndResult) {
  TKiruMessage m;
  Take(m, kReplyBody, 5);
  m.PutRetScreenBookmark(2);
  ASSERT_EQ(m.GetRetScreenStatus(), 1);
  const int64_t result = m.GetResult();
  ASSERT_NE(result, 0);

  Request(m, "C01", "1001", 0, -2);
  EXPECT_EQ(m.GetMsgValid(), 1);
  EXPECT_TRUE(ReplySideIsReset(m));
  EXPECT_EQ(m.GetRetScreenCameraNaming(), "");
  m.PutRetScreenBookmark(2);
  EXPECT_EQ(m.GetRetScreenBookmark(), 0);  // no records left
  EXPECT_EQ(m.GetError(), 0x3000003C00000005);
  EXPECT_EQ(m.GetResult(), result);
}

// Compositions with no reply between them find the reply side reset already;
// each reply after one, read or rejected, is reset again by the next.
TEST(Compose, EveryCompositionAfterAReplyResetsTheReplySide) {
  TKiruMessage m;
  for (int round = 0; round < 3; ++round) {
    Request(m, "C01", "1001", 0, -2);
    ASSERT_EQ(m.GetMsgValid(), 1);
    Request(m, "C02", "1001", 0, -2);
    ASSERT_EQ(m.GetMsgValid(), 1);
    EXPECT_TRUE(ReplySideIsReset(m)) << round;
    Take(m, kReplyBody);
    ASSERT_EQ(m.GetRetScreenCount(), 4);
    if (round == 1) Take(m, "<Message><QueryScreenRet");  // rejected: the values read before stay
    ASSERT_EQ(m.GetRetCPUUtilization(), "37%");
  }
  Request(m, "C01", "1001", 0, -2);
  EXPECT_EQ(m.GetMsgValid(), 1);
  EXPECT_TRUE(ReplySideIsReset(m));
}

TEST(Compose, RejectedNamingKeepsEverything) {
  // An empty naming, two fields, an address part above 255 and five fields; one, three and four
  // fields are accepted in the tests above.
  for (const char* rejected : {"", "A:B", "1001:192.0.2.999:7", "A:B:C:D:E"}) {
    TKiruMessage m;
    Request(m, "C01", "1001:192.0.2.10:7", 4, 2);
    const int64_t body = m.GetBody();
    Take(m, kReplyBody);

    m.PutMonitorNaming(rejected);
    EXPECT_EQ(m.GetMsgValid(), 0) << rejected;
    EXPECT_EQ(m.GetBody(), body);
    EXPECT_EQ(BodyText(m), kWorkedExample);
    EXPECT_EQ(m.GetDestID(), "1001");
    EXPECT_EQ(m.GetRetScreenCount(), 4);
    EXPECT_EQ(m.GetRetCPUUtilization(), "37%");

    // An accepted naming composes again and starts the reply side over.
    m.PutMonitorNaming("2002");
    EXPECT_EQ(m.GetDestID(), "2002");
    EXPECT_EQ(m.GetMsgValid(), 1);
    EXPECT_TRUE(ReplySideIsReset(m));
  }
}

// The message remembers the naming it accepted last; every naming written
// after others, rejected ones and Clear composes what a new message composes.
TEST(Compose, ANamingWrittenAgainComposesAsOnANewMessage) {
  TKiruMessage m;
  int k = 0;
  for (const char* naming : {"1001:192.0.2.10:7", "2002", "A:B", "1001:192.0.2.10:7", "1001:192.0.2.11:7",
                             "3003:9:192.0.2.10:7", "1001:192.0.2.10:7", "", "2002"}) {
    Request(m, "C01", naming, 4, 2);
    TKiruMessage fresh;
    Request(fresh, "C01", naming, 4, 2);
    EXPECT_EQ(m.GetMsgValid(), fresh.GetMsgValid()) << naming;
    // A rejected naming leaves the earlier body in m but none in fresh, so the two are compared
    // only after an accepted one.
    if (fresh.GetMsgValid() == 0) continue;
    EXPECT_EQ(BodyText(m), BodyText(fresh)) << naming;
    EXPECT_EQ(m.GetDestID(), fresh.GetDestID()) << naming;
    // k counts the accepted namings, so Clear comes after the third and the sixth, and the naming
    // after it meets a cleared message.
    if (++k % 3 == 0) m.PutClear(1);
  }
}

TEST(Compose, RejectedNamingOnANewMessageLeavesTheEmptyOutputs) {
  TKiruMessage m;
  Request(m, "C01", "", 4, 2);
  EXPECT_EQ(m.GetMsgValid(), 0);
  EXPECT_EQ(m.GetBodySize(), 0u);
  EXPECT_EQ(m.GetDestID(), "");
  // Even an empty body has an address to read from, where the ending 0 byte stands.
  EXPECT_EQ(*reinterpret_cast<const char*>(static_cast<uintptr_t>(m.GetBody())), '\0');
}

// A ClientID whose escaped form does not fit a start tag (4,194,282 bytes or
// more) cannot be written; the request is then no valid one, like a request
// with a rejected naming, rather than a body without the attribute.
TEST(Compose, AClientIDTooLongForTheStartTagComposesNoValidBody) {
  // Too long as it stands, while the ampersands below are only 1 MiB and pass the limit through
  // escaping, at five bytes each: 5,242,880 against 4,194,282.
  const std::string tenMiB(10 << 20, 'c');
  const std::string ampersands(1 << 20, '&');  // 5 MiB once escaped
  for (const std::string* srcId : {&tenMiB, &ampersands}) {
    TKiruMessage fresh;
    Request(fresh, srcId->c_str(), "1001:192.0.2.10:7", 4, 2);
    EXPECT_EQ(fresh.GetMsgValid(), 0);
    EXPECT_EQ(fresh.GetBodySize(), 0u);
    EXPECT_EQ(fresh.GetDestID(), "");

    TKiruMessage m;
    Request(m, "C01", "1001:192.0.2.10:7", 4, 2);
    ASSERT_EQ(BodyText(m), kWorkedExample);
    Take(m, kReplyBody);
    m.PutSrcID(srcId->c_str());
    EXPECT_EQ(m.GetMsgValid(), 0);
    EXPECT_EQ(BodyText(m), kWorkedExample) << "the earlier composition's body stays";
    EXPECT_EQ(m.GetRetScreenCount(), 4);
    m.PutSrcID("C01");
    EXPECT_EQ(m.GetMsgValid(), 1);
    EXPECT_EQ(BodyText(m), kWorkedExample);
  }
  // The longest value that fits is still written whole.
  TKiruMessage m;
  // 0x3FFFFF is 4,194,303 and the empty tag takes 22, which leaves 4,194,281 characters, one below
  // the first length refused.
  const std::string longest(0x3FFFFF - std::strlen("<Message ClientID=\"\"/>"), 'c');
  Request(m, longest.c_str(), "1001", 0, -2);
  EXPECT_EQ(m.GetMsgValid(), 1);
  EXPECT_NE(BodyText(m).find("ClientID=\"" + longest + "\""), std::string::npos);
}

}  // namespace
