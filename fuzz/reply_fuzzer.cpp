// Any bytes as a reply body behind a truthful header, taken by a message and
// read through every reader: the reply is stored whole, every value stays in
// its range, a body that is no document changes nothing, and taking the same
// reply again reads the same.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "message/kiru_message.h"
#include "message/tests/reply_builder.h"
#include "message/texts.h"

namespace {

// The error code sits in the high half of Error; the low half, the detail, is 0 for a bad
// document.
constexpr int64_t kBadDocument = int64_t{TKiruMessage::ERR_BAD_DOCUMENT} << 32;

const char kGoodBody[] =
    "<Message><QueryScreenRet SplitCount=\"4\" FullScreenNo=\"2\">"
    "<Job ScreenNo=\"1\" Naming=\"cam1\" VideoState=\"ok\" Status=\"2\"/></QueryScreenRet>"
    "<SystemRet CPUUsage=\"37\" MemUsage=\"512\" TotalMem=\"2048\"/></Message>";

// Holds copies, because the message's getters return references into the record under the
// bookmark, and the next bookmark move shows another record.
struct TScreen {
  int32_t Status;
  std::string StatusDesp, CameraNaming, VideoStatusDesp;
  bool operator==(const TScreen& o) const {
    return Status == o.Status && StatusDesp == o.StatusDesp && CameraNaming == o.CameraNaming &&
           VideoStatusDesp == o.VideoStatusDesp;
  }
};

// Everything the client reads of a reply, checked on the way.
struct TReading {
  int32_t Count, FullScreen;
  std::string Cpu, Mem, Total;
  std::vector<TScreen> Screens;
  bool operator==(const TReading& o) const {
    return Count == o.Count && FullScreen == o.FullScreen && Cpu == o.Cpu && Mem == o.Mem &&
           Total == o.Total && Screens == o.Screens;
  }
};

TScreen ReadScreen(TKiruMessage& m) {
  TScreen s{m.GetRetScreenStatus(), m.GetRetScreenStatusDesp(), m.GetRetScreenCameraNaming(),
            m.GetRetScreenVideoStatusDesp()};
  // Every status other than 1, 2 and 3 must read as idle. The default record is the exception: its
  // status is -1 and its description the unknown text, so it is recognised as a whole below.
  const char* desp = s.Status == 1 ? kTextLive : s.Status == 2 ? kTextPlayback : s.Status == 3 ? kTextCycling : kTextIdle;
  const bool isDefault = s.Status == -1 && s.StatusDesp == kTextUnknown && s.CameraNaming.empty() &&
                         s.VideoStatusDesp.empty();
  Require(isDefault || s.StatusDesp == desp, "a screen's description follows its status");
  return s;
}

TReading Read(TKiruMessage& m) {
  // The screens start empty and are added below, one for each bookmark. Reading moves the
  // message's bookmark, which is why the message is not const here.
  TReading r{m.GetRetScreenCount(), m.GetRetFullScreenNo(), m.GetRetCPUUtilization(),
             m.GetRetMemUtilization(), m.GetRetTotalMem(), {}};
  // IsValidSplitCount refuses 0, the value of a message without a count, so 0 is allowed
  // separately; the same goes for -2 in the next check.
  Require(r.Count == 0 || TKiruMessage::IsValidSplitCount(r.Count), "the split count is valid or 0");
  Require(r.FullScreen == TKiruMessage::IGNORE_FULLSCREEN || TKiruMessage::IsValidFullScreenNo(r.FullScreen),
          "the full-screen window is valid or -2");
  Require(!r.Mem.empty() && !r.Total.empty(), "the memory texts are never empty");
  const bool unknownCpu = r.Cpu == kTextUnknown;
  int percent = -1;
  size_t digits = 0;
  while (digits < r.Cpu.size() && r.Cpu[digits] >= '0' && r.Cpu[digits] <= '9') ++digits;
  // At most three digits reach std::stoi, so it cannot throw for a number out of range. Writing
  // the number back then refuses leading zeros: "007%" gives 7, and "7%" differs from the text.
  if (digits > 0 && digits <= 3 && r.Cpu.size() == digits + 1 && r.Cpu.back() == '%')
    percent = std::stoi(r.Cpu.substr(0, digits));
  Require(unknownCpu || (percent >= 0 && percent <= 100 && std::to_string(percent) + "%" == r.Cpu),
          "the CPU text is a percentage 0..100");

  for (int32_t b = 0; b < r.Count; ++b) {
    m.PutRetScreenBookmark(b);
    Require(m.GetRetScreenBookmark() == b, "a bookmark inside the records holds");
    r.Screens.push_back(ReadScreen(m));
  }
  // With a count of 4 these are -1, 4, 5 and INT32_MAX. With a count of 0 the loop above reads
  // nothing, and bookmark 0 itself must show the default record.
  for (int32_t outside : {-1, r.Count, r.Count + 1, INT32_MAX}) {
    m.PutRetScreenBookmark(outside);
    const TScreen s = ReadScreen(m);
    Require(s.Status == -1 && s.StatusDesp == kTextUnknown && s.CameraNaming.empty(),
            "a bookmark beyond the records reads the default record");
  }
  return r;
}

void RequireStored(const TKiruMessage& m, const std::vector<uint8_t>& reply) {
  const uint8_t* stored = Int64ToAddress(m.GetResult());
  // The body may contain 0 bytes, so the comparison goes by the reply's length and not as text.
  // Reading one byte past that length is allowed because TByteBuffer keeps a 0 there.
  Require(stored != nullptr && std::memcmp(stored, reply.data(), reply.size()) == 0 && stored[reply.size()] == 0,
          "the whole reply is stored, with a 0 byte behind it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  const std::vector<uint8_t> reply = BuildReply(body);
  TKiruMessage fresh;
  // Taken before any reply arrives, these are the values that a refused first reply, a composition
  // and Clear must all lead back to.
  const TReading defaults = Read(fresh);
  Take(fresh, reply);
  const int64_t error = fresh.GetError();
  Require(error == 0 || error == kBadDocument, "a reply with status 0 is accepted or a bad document");
  RequireStored(fresh, reply);
  const TReading first = Read(fresh);
  if (error == kBadDocument) Require(first == defaults, "a bad document sets no reply value");

  // The same reply again, with a status word: the same values, the word in Error.
  const std::vector<uint8_t> again = BuildReply(body, 7);
  Take(fresh, again);
  // The shift binds tighter than the |, so the code lands in the high half and the status word 7
  // in the low half. A bad document takes precedence and reports no status word.
  Require(fresh.GetError() == (error ? kBadDocument : int64_t{TKiruMessage::ERR_REPLY_STATUS} << 32 | 7),
          "the status word is reported unless the body is no document");
  RequireStored(fresh, again);
  Require(Read(fresh) == first, "taking the same reply again reads the same");

  // A bad document leaves the values of an earlier reply.
  TKiruMessage used;
  // The good reply sets a count of 4, window 2 and one job, all different from the defaults. Only
  // so can values that were kept be told from values that were reset.
  const std::vector<uint8_t> good = BuildReply(kGoodBody);
  Take(used, good);
  Require(used.GetError() == 0, "the good reply is accepted");
  const TReading before = Read(used);
  Take(used, reply);
  if (error == kBadDocument) Require(Read(used) == before, "a bad document keeps the earlier reply's values");

  // Composition and Clear start the reply side over.
  used.PutMonitorNaming("1001:192.0.2.10:7");
  // PutMonitorNaming only marks the request as changed; GetMsgValid is what composes it and
  // thereby resets the reply side. The getters used by Read do not compose, so without this call
  // the old reply values would still be there.
  Require(used.GetMsgValid() == 1, "the request composes");
  Require(Read(used) == defaults, "a composition resets the reply values");
  used.PutClear(0);
  Require(used.GetResult() == 0 && used.GetError() == 0 && Read(used) == defaults, "Clear resets the message");
  return 0;
}
