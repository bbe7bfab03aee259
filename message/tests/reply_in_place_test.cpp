#include <gtest/gtest.h>

#include <string>

#include "message/kiru_message.h"
#include "message/tests/reply_builder.h"

namespace {

constexpr int64_t kBadDocument = 0x0000004000000000;

std::string SystemReply(const std::string& cpu, const std::string& memory) {
  return "<Message><SystemRet CPUUsage=\"" + cpu + "\" MemUsage=\"" + memory + "\"/></Message>";
}

// The body is parsed where the stored reply holds it. With a reply of 4n + 3
// bytes the stored copy has nothing behind its 0 byte, so the sanitizers see
// any read past it; the pads put that byte at every place of a 64-byte block.
TEST(ReplyInPlace, TheStoredBodyIsReadNoFurtherThanItsEnd) {
  const struct {
    std::string Head, Tail;
    int64_t Error;
  } shapes[] = {
      {"<Message><SystemRet CPUUsage=\"7\" MemUsage=\"", "\"/></Message>", 0},
      {SystemReply("7", "m") + "<!-- ", " -->", 0},
      {SystemReply("7", "m") + "<!-- ", "", kBadDocument},
      {"<Message><SystemRet CPUUsage=\"7\" MemUsage=\"", "", kBadDocument},
      {"<Message><SystemRet CPUUsage='7' MemUsage=\"", "'", kBadDocument},
  };
  for (const auto& shape : shapes) {
    for (size_t pad = 0; pad < 200; ++pad) {
      const std::string body = shape.Head + std::string(pad, 'm') + shape.Tail;
      if ((20 + body.size()) % 4 != 3) continue;
      TKiruMessage m;
      Take(m, body);
      ASSERT_EQ(m.GetError(), shape.Error) << body;
      EXPECT_EQ(m.GetRetCPUUtilization(), shape.Error == 0 ? "7%" : "\xCE\xB4\xD6\xAA") << body;  // 未知 while unread
    }
  }
}

// One message through every way its stored reply is freed or replaced while
// it keeps its document: each later exchange must read only its own text.
TEST(ReplyInPlace, TheKeptDocumentNeverReadsAReplyGoneSince) {
  TKiruMessage m;
  m.PutSrcID("src");
  m.PutMonitorNaming("1001.1.1");
  const std::string request = BodyText(m);
  ASSERT_FALSE(request.empty());

  Take(m, SystemReply("11", "a"));
  m.PutError(0);  // frees the stored reply
  m.PutSrcID("src");
  EXPECT_EQ(BodyText(m), request);

  Take(m, SystemReply("12", "b"));
  Take(m, SystemReply("13", std::string(5000, 'c')));  // a larger reply: stored anew
  EXPECT_EQ(m.GetRetCPUUtilization(), "13%");
  EXPECT_EQ(m.GetRetMemUtilization(), std::string(5000, 'c'));
  Take(m, BuildHeader(0x1000001));  // refused: the stored reply is freed
  EXPECT_EQ(m.GetResult(), 0);
  EXPECT_EQ(m.GetRetMemUtilization(), std::string(5000, 'c'));

  Take(m, SystemReply("14", "d"));
  m.PutClear(0);
  m.PutSrcID("src");
  m.PutMonitorNaming("1001.1.1");
  EXPECT_EQ(BodyText(m), request);
  Take(m, SystemReply("15", "e"));
  EXPECT_EQ(m.GetRetCPUUtilization(), "15%");
  EXPECT_EQ(m.GetRetMemUtilization(), "e");
}

}  // namespace
