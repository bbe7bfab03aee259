// Allocation failure stepped over every allocation of one exchange: create a
// message, compose a request, take a reply, read everything. Each call runs
// on its own, as an automation accessor would make it, so a failed allocation
// ends that call only. Whatever fails, nothing leaks, the message stays
// sound, and once allocation succeeds again it gives what it gives without
// any failure.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "message/address.h"
#include "message/kiru_message.h"
#include "message/tests/alloc/failing_allocator.h"
#include "message/tests/reply_builder.h"

namespace {

const std::string kBody =
    "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n<Message>\r\n"
    "<QueryScreenRet SplitCount=\"4\" FullScreenNo=\"2\">\r\n"
    "<Job ScreenNo=\"0\" DisplayID=\"1001\" Naming=\"\xB6\xAB\xC3\xC5&amp;1\" CameraID=\"3101\" "  // 东门
    "VideoState=\"\xD5\xFD\xB3\xA3\" Status=\"1\"/>\r\n"                                          // 正常
    "<Job ScreenNo=\"2\" Naming=\"\" CameraID=\"a long camera identifier, 3103\" Status=\"3\"/>\r\n"
    "</QueryScreenRet>\r\n"
    "<SystemRet CPUUsage=\"37\" MemUsage=\"62% of a rather long memory figure\" TotalMem=\"4096MB\"/>\r\n"
    "</Message>\r\n";

// The calls of one exchange, in the order a client makes them.
enum TCall { PUT_SRC, PUT_NAMING, PUT_COUNT, PUT_FULL, GET_VALID, GET_DEST, GET_SIZE, GET_BODY, PUT_RESULT, READS,
             CALLS };

// Runs the exchange; failed[c] tells whether call c ran out of memory.
void Exchange(TKiruMessage& m, const std::vector<uint8_t>& reply, bool (&failed)[CALLS]) {
  for (int c = 0; c < CALLS; ++c) {
    try {
      switch (c) {
        case PUT_SRC: m.PutSrcID("C01 with a source identifier longer than a short string"); break;
        case PUT_NAMING: m.PutMonitorNaming("1001:192.0.2.10:7"); break;
        case PUT_COUNT: m.PutScreenCount(4); break;
        case PUT_FULL: m.PutFullScreenNo(2); break;
        case GET_VALID: m.GetMsgValid(); break;
        case GET_DEST: m.GetDestID(); break;
        case GET_SIZE: m.GetBodySize(); break;
        case GET_BODY: m.GetBody(); break;
        case PUT_RESULT: Take(m, reply); break;
        case READS:
          for (int32_t b = 0; b <= 5; ++b) {
            m.PutRetScreenBookmark(b);
            m.GetRetScreenStatus();
            m.GetRetScreenStatusDesp();
            m.GetRetScreenCameraNaming();
            m.GetRetScreenVideoStatusDesp();
          }
          break;
      }
      failed[c] = false;
    } catch (const std::bad_alloc&) {
      failed[c] = true;
    }
  }
}

struct TRequest {
  int16_t Valid;
  std::string DestID, Body;
  bool operator==(const TRequest& o) const { return Valid == o.Valid && DestID == o.DestID && Body == o.Body; }
};

TRequest ReadRequest(TKiruMessage& m) {
  const int16_t valid = m.GetMsgValid();
  const std::string dest = m.GetDestID();
  const char* body = reinterpret_cast<const char*>(static_cast<uintptr_t>(m.GetBody()));
  const uint32_t size = m.GetBodySize();
  EXPECT_EQ(std::strlen(body), size) << "the body buffer ends with a 0 byte";
  return {valid, dest, std::string(body, size)};
}

struct TReply {
  int64_t Error;
  int32_t Count, FullScreen;
  std::vector<std::string> Screens;
  std::string Cpu, Mem, Total;
  bool operator==(const TReply& o) const {
    return Error == o.Error && Count == o.Count && FullScreen == o.FullScreen && Screens == o.Screens &&
           Cpu == o.Cpu && Mem == o.Mem && Total == o.Total;
  }
};

TReply ReadReply(TKiruMessage& m) {
  TReply r{m.GetError(), m.GetRetScreenCount(), m.GetRetFullScreenNo(), {}, m.GetRetCPUUtilization(),
           m.GetRetMemUtilization(), m.GetRetTotalMem()};
  for (int32_t b = 0; b <= r.Count; ++b) {
    m.PutRetScreenBookmark(b);
    r.Screens.push_back(std::to_string(m.GetRetScreenStatus()) + "|" + m.GetRetScreenStatusDesp() + "|" +
                        m.GetRetScreenCameraNaming() + "|" + m.GetRetScreenVideoStatusDesp());
  }
  return r;
}

// The stored reply is either gone or a whole copy of the one taken.
void ExpectStoredWhole(const TKiruMessage& m, const std::vector<uint8_t>& reply) {
  const uint8_t* stored = Int64ToAddress(m.GetResult());
  if (stored) {
    EXPECT_EQ(std::memcmp(stored, reply.data(), reply.size()), 0);
  }
}

TEST(AllocationFailure, EveryStepOfAnExchange) {
  const std::vector<uint8_t> reply = BuildReply(kBody);
  bool failed[CALLS];

  // The exchange without failures, counting its allocations.
  FailingAllocator::FailAt(0);
  TRequest request;
  TReply taken;
  int64_t steps;
  {
    TKiruMessage m;
    Exchange(m, reply, failed);
    steps = FailingAllocator::Counted();
    request = ReadRequest(m);
    taken = ReadReply(m);
  }
  ASSERT_EQ(request.Valid, 1);
  ASSERT_EQ(taken.Count, 4);
  ASSERT_GT(steps, 10);

  for (int64_t n = 1; n <= steps; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(steps) + " fails");
    const int64_t live = FailingAllocator::Live();
    std::unique_ptr<TKiruMessage> m;
    FailingAllocator::FailAt(n);
    try {
      m.reset(new TKiruMessage);
    } catch (const std::bad_alloc&) {
    }
    if (m) Exchange(*m, reply, failed);
    const bool hit = FailingAllocator::Failed();
    FailingAllocator::FailAt(0);
    EXPECT_TRUE(hit);

    if (!m) {
      m.reset(new TKiruMessage);  // creation failed: a new object works
      Exchange(*m, reply, failed);
    }
    // What survived the failure reads as it should, without being written again.
    ExpectStoredWhole(*m, reply);
    if (failed[PUT_RESULT]) {
      // A reply taken in part reads as unreadable, with nothing of it kept.
      EXPECT_EQ(m->GetError(), int64_t{TKiruMessage::ERR_BAD_DOCUMENT} << 32);
      EXPECT_EQ(m->GetResult(), 0);
      EXPECT_EQ(m->GetRetScreenCount(), 0);
      Take(*m, reply);
    }
    EXPECT_TRUE(ReadReply(*m) == taken) << "the reply as taken";
    const bool requestStored = !failed[PUT_SRC] && !failed[PUT_NAMING] && !failed[PUT_COUNT] && !failed[PUT_FULL];
    if (requestStored) {
      EXPECT_TRUE(ReadRequest(*m) == request) << "the request as composed";
    }

    // And the whole exchange again gives what it gives without failures.
    Exchange(*m, reply, failed);
    for (bool f : failed) EXPECT_FALSE(f);
    EXPECT_TRUE(ReadRequest(*m) == request);
    EXPECT_TRUE(ReadReply(*m) == taken);
    m.reset();
    EXPECT_EQ(FailingAllocator::Live(), live) << "nothing leaks";
  }
}

// A large reply that cannot be stored after a small one with a status word:
// the failed take must not leave the status cleared beside the earlier
// reply's figures, as if a clean reply had been accepted.
TEST(AllocationFailure, AReplyThatCannotBeStoredIsNotAccepted) {
  TKiruMessage m;
  Take(m, kBody, 5);
  ASSERT_EQ(m.GetError(), int64_t{0x3000003C00000005});
  ASSERT_EQ(m.GetRetScreenCount(), 4);
  const std::vector<uint8_t> large = BuildReply(kBody + std::string(2 << 20, ' '));
  FailingAllocator::FailAbove(1 << 20);
  EXPECT_THROW(Take(m, large), std::bad_alloc);
  FailingAllocator::FailAbove(0);
  EXPECT_EQ(m.GetError(), int64_t{TKiruMessage::ERR_BAD_DOCUMENT} << 32);
  EXPECT_EQ(m.GetResult(), 0);
  EXPECT_EQ(m.GetRetScreenCount(), 0);
  EXPECT_EQ(m.GetRetCPUUtilization(), kTextUnknown);
  Take(m, large);
  EXPECT_EQ(m.GetError(), 0);
  EXPECT_EQ(m.GetRetScreenCount(), 4);
}

}  // namespace
