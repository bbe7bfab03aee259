#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "message/address.h"
#include "message/kiru_message.h"
#include "message/reply_header.h"
#include "message/texts.h"
#include "xml/xml_doc.h"
#include "xml/xml_element_name.h"
#include "xml/xml_escape.h"
#include "xml/xml_inline.h"
#include "xml/xml_wanted_names.h"

namespace {

int64_t ErrorValue(uint32_t code, uint32_t detail) {
  return static_cast<int64_t>(uint64_t{code} << 32 | detail);
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A signed decimal number from an attribute value: leading blanks, one sign,
// digits up to the first other byte, whose offset goes to `stop`; no digits
// read as 0. Values beyond the 32-bit range saturate instead of wrapping.
int32_t ReadNumber(std::string_view text, size_t& stop) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const int64_t limit = negative ? -int64_t{INT32_MIN} : int64_t{INT32_MAX};
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = std::min(limit, magnitude * 10 + (text[i] - '0'));
  }
  stop = i;
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

// The number in an attribute's text as GetAttributeViews gives it, before
// its references are replaced. The bytes the reading passed are blanks, a
// sign and digits, none of them a reference, so only one standing where it
// stopped can change the number: the text is unescaped only then.
int32_t NumberInText(std::string_view raw) {
  size_t stop;
  const int32_t number = ReadNumber(raw, stop);
  if (stop == raw.size() || raw[stop] != '&') return number;
  std::string text;
  AssignUnescaped(text, raw.data(), raw.size());
  return ReadNumber(text, stop);
}

// Most values are a few digits and nothing else: up to 9 of them cannot
// leave the 32-bit range, and the number is read inline, without the
// general reading.
inline int32_t NumberIn(std::string_view raw) {
  // One or two digits, a window's number or a status, without the loop.
  if (raw.size() - 1 < 2) {
    const unsigned first = static_cast<unsigned char>(raw[0] - '0');
    const unsigned last = static_cast<unsigned char>(raw[raw.size() - 1] - '0');
    if (first < 10 && last < 10) return int32_t(raw.size() == 1 ? first : first * 10 + last);
  }
  if (raw.size() - 1 < 9) {
    int32_t digits = 0;
    size_t i = 0;
    for (; i < raw.size() && static_cast<unsigned char>(raw[i] - '0') < 10; ++i) digits = digits * 10 + (raw[i] - '0');
    if (i == raw.size()) return digits;
  }
  return NumberInText(raw);
}

// Whether `raw` equals `held`'s `length` bytes and, with kRefuseAmpersand,
// holds no '&', from one pass of words: two that may overlap for up to 16
// bytes, as most texts are.
template <bool kRefuseAmpersand>
XML_ALWAYS_INLINE bool SameBytesAs(const char* held, const char* raw, size_t length) {
  const auto differs = [held, raw](auto word, size_t at) {
    using TWord = decltype(word);
    TWord x, y;
    std::memcpy(&x, raw + at, sizeof x);
    std::memcpy(&y, held + at, sizeof y);
    if (!kRefuseAmpersand) return x != y;
    constexpr TWord ones = TWord(~TWord{0}) / 0xFF;  // 0x01 in every byte
    const TWord amp = x ^ TWord(ones * '&');          // a zero byte where x holds '&'
    return x != y || ((amp - ones) & ~amp & TWord(ones * 0x80)) != 0;
  };
  size_t at = 0;
  for (; length - at > 16; at += 8)
    if (differs(uint64_t(), at)) return false;
  const size_t left = length - at;
  if (left >= 8) return !differs(uint64_t(), at) && !differs(uint64_t(), length - 8);
  if (left >= 4) return !differs(uint32_t(), at) && !differs(uint32_t(), length - 4);
  for (; at < length; ++at)
    if (raw[at] != held[at] || (kRefuseAmpersand && raw[at] == '&')) return false;
  return true;
}

// A monitor asked again mostly reports the texts of its last reply: a text
// without references that equals the one held is not copied again.
XML_ALWAYS_INLINE void AssignText(std::string& to, std::string_view raw) {
  if (to.size() == raw.size() && SameBytesAs<true>(to.data(), raw.data(), raw.size())) return;
  AssignUnescaped(to, raw.data(), raw.size());
}

// The same for a record's text, which knows whether it holds a '&' (raw
// bytes equal to it then hold one as well, and only then can they differ
// from what they read as) and what it was read from when its references
// changed it, so that the same references again are not read again either.
XML_ALWAYS_INLINE void AssignText(std::string& to, TScreenRecords::TSource& from, std::string_view raw) {
  const size_t length = raw.size();
  if (to.size() == length && !from.HoldsAmpersand && SameBytesAs<false>(to.data(), raw.data(), length)) return;
  if (!from.Raw.empty() && from.Raw.size() == length && SameBytesAs<false>(from.Raw.data(), raw.data(), length))
    return;
  AssignUnescaped(to, raw.data(), length);
  from.HoldsAmpersand = std::memchr(to.data(), '&', to.size()) != nullptr;
  if (to.size() != length && length <= TScreenRecords::kReadFromMax) {
    from.Raw.assign(raw.data(), length);
  } else {
    from.Raw.clear();
  }
}

std::string_view StatusDescription(int32_t status) {
  switch (status) {
    case 1: return kTextLive;
    case 2: return kTextPlayback;
    case 3: return kTextCycling;
    default: return kTextIdle;
  }
}

// An attribute's text, or "unknown" when the monitor left it empty.
void AssignTextOrUnknown(std::string& to, std::string_view raw) {
  AssignText(to, raw);
  if (to.empty()) to = kTextUnknown;
}

// The elements a reply is read by, and any element.
const TXmlElementName kAnyTag(nullptr);
const TXmlElementName kMessageTag("Message");
const TXmlElementName kQueryScreenRetTag("QueryScreenRet");
const TXmlElementName kSystemRetTag("SystemRet");
const TXmlElementName kJobTag("Job");

}  // namespace

void TKiruMessage::PutResult(int64_t address) {
  // There is nothing to read at address 0; the message stays as it is.
  if (const uint8_t* reply = Int64ToAddress(address)) TakeReply(reply);
}

void TKiruMessage::TakeReply(const uint8_t* reply) {
  const int32_t bodyLength = static_cast<int32_t>(ReadReplyField(reply, kReplyBodyLengthOffset));
  if (bodyLength < 0 || bodyLength > kReplyMaxBodyLength) {
    Error = ErrorValue(bodyLength < 0 ? ERR_BODY_LENGTH_NEGATIVE : ERR_BODY_TOO_LONG, 0);
    LetGoOfReply();
    ReplyBuffer.Free();
    return;
  }
  const uint32_t status = ReadReplyField(reply, kReplyStatusOffset);
  Error = status ? ErrorValue(ERR_REPLY_STATUS, status) : 0;
  const uint32_t size = kReplyHeaderSize + static_cast<uint32_t>(bodyLength);
  try {
    // The document may still read the last reply where it lay: nothing reads
    // it before ParseReply gives it the new one.
    ReplyBuffer.Resize(size);
    std::memcpy(ReplyBuffer.Data(), reply, size);
    ParseReply();
  } catch (const std::bad_alloc&) {
    // A reply taken only in part must not read as accepted: it is reported
    // as a body that could not be read, with nothing stored and no values
    // left of it or of the reply before.
    Error = ErrorValue(ERR_BAD_DOCUMENT, 0);
    ReplyBuffer.Free();
    ResetReplySide();
    Doc.reset();
    DocReadsReply = false;
    throw;
  }
}

void TKiruMessage::ParseReply() {
  // The 0 byte the buffer keeps after its contents ends the body text, which
  // the document reads where it stands until it is given another text or
  // lets go of it (LetGoOfReply).
  const char* body = reinterpret_cast<const char*>(ReplyBuffer.Data() + kReplyHeaderSize);
  TXmlDoc& doc = Document();
  ReplySideRead = true;
  const bool read = doc.SetTextInPlace(body);
  DocReadsReply = true;
  if (!read || !doc.FindElement(kMessageTag) || !doc.EnterElement()) {
    Error = ErrorValue(ERR_BAD_DOCUMENT, 0);
  } else {
    while (doc.FindElement(kAnyTag)) {
      if (doc.HasTagName(doc.CurIdx, kQueryScreenRetTag)) {
        ReadQueryScreenRet(doc);
      } else if (doc.HasTagName(doc.CurIdx, kSystemRetTag)) {
        ReadSystemRet(doc);
      }
    }
  }
  // A failure above drops the whole document in TakeReply, and starts the
  // records over.
  ShowBookmark();
  KeepDocumentIfSmall();
}

void TKiruMessage::ReadQueryScreenRet(TXmlDoc& doc) {
  enum { SPLIT_COUNT, FULL_SCREEN_NO, LAYOUT_ATTRIBUTES };
  static constexpr std::string_view kLayout[LAYOUT_ATTRIBUTES] = {"SplitCount", "FullScreenNo"};
  static const TXmlWantedNames kLayoutNames(kLayout);
  std::string_view layout[LAYOUT_ATTRIBUTES];
  doc.GetAttributeViews(doc.CurIdx, kLayoutNames, layout);
  RetScreenCount = NumberIn(layout[SPLIT_COUNT]);
  if (!IsValidSplitCount(RetScreenCount)) RetScreenCount = 0;
  RetFullScreenNo = NumberIn(layout[FULL_SCREEN_NO]);
  if (!IsValidFullScreenNo(RetFullScreenNo)) RetFullScreenNo = IGNORE_FULLSCREEN;

  // Each report replaces the records, so record n is always window n of it.
  Screens.BeginReport(RetScreenCount);
  enum { SCREEN_NO, NAMING, CAMERA_ID, VIDEO_STATE, STATUS, JOB_ATTRIBUTES };
  static constexpr std::string_view kJob[JOB_ATTRIBUTES] = {"ScreenNo", "Naming", "CameraID", "VideoState", "Status"};
  static const TXmlWantedNames kJobNames(kJob);
  std::string_view job[JOB_ATTRIBUTES];
  doc.EnterElement();
  while (doc.FindElement(kJobTag)) {
    doc.GetAttributeViews(doc.CurIdx, kJobNames, job);
    const int32_t n = NumberIn(job[SCREEN_NO]);
    if (n < 0 || n >= RetScreenCount) continue;
    TScreenState& screen = Screens.Reported(n);
    TScreenRecords::TReadFrom& from = Screens.ReadFrom(n);
    // An empty naming gives way to the camera's identifier, which is then
    // held from reply to reply as any other text.
    if (job[NAMING].empty()) {
      AssignText(screen.CameraNaming, from.CameraNaming, job[CAMERA_ID]);
    } else {
      AssignText(screen.CameraNaming, from.CameraNaming, job[NAMING]);
      if (screen.CameraNaming.empty()) AssignText(screen.CameraNaming, from.CameraNaming, job[CAMERA_ID]);
    }
    AssignText(screen.VideoStatusDesp, from.VideoStatusDesp, job[VIDEO_STATE]);
    screen.Status = NumberIn(job[STATUS]);
    // The record mostly holds this description from the last reply already.
    const std::string_view description = StatusDescription(screen.Status);
    if (screen.StatusDesp != description) screen.StatusDesp = description;
  }
  Screens.EndReport();
  doc.LeaveElement();
}

void TKiruMessage::ReadSystemRet(TXmlDoc& doc) {
  enum { CPU_USAGE, MEM_USAGE, TOTAL_MEM, SYSTEM_ATTRIBUTES };
  static constexpr std::string_view kSystem[SYSTEM_ATTRIBUTES] = {"CPUUsage", "MemUsage", "TotalMem"};
  static const TXmlWantedNames kSystemNames(kSystem);
  std::string_view system[SYSTEM_ATTRIBUTES];
  doc.GetAttributeViews(doc.CurIdx, kSystemNames, system);
  // "%d%%": the clamped percentage, then a percent sign.
  const int32_t cpu = std::clamp<int32_t>(NumberIn(system[CPU_USAGE]), 0, 100);
  char percent[8];
  char* end = std::to_chars(percent, percent + sizeof percent, cpu).ptr;
  *end++ = '%';
  // Mostly the figure of the last reply again.
  const std::string_view figure(percent, size_t(end - percent));
  if (RetCPUUtilization != figure) RetCPUUtilization = figure;
  AssignTextOrUnknown(RetMemUtilization, system[MEM_USAGE]);
  AssignTextOrUnknown(RetTotalMem, system[TOTAL_MEM]);
}
