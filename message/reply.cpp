#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "message/address.h"
#include "message/kiru_message.h"
#include "message/reply_header.h"
#include "message/texts.h"
#include "xml/xml_doc.h"

namespace {

int64_t ErrorValue(uint32_t code, uint32_t detail) {
  return static_cast<int64_t>(uint64_t{code} << 32 | detail);
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A signed decimal number from an attribute value: leading blanks, one sign,
// digits up to the first other byte; no digits read as 0. Values beyond the
// 32-bit range saturate instead of wrapping.
int32_t ReadNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const int64_t limit = negative ? -int64_t{INT32_MIN} : int64_t{INT32_MAX};
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = std::min(limit, magnitude * 10 + (text[i] - '0'));
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

const char* StatusDescription(int32_t status) {
  switch (status) {
    case 1: return kTextLive;
    case 2: return kTextPlayback;
    case 3: return kTextCycling;
    default: return kTextIdle;
  }
}

// An attribute's text, or "unknown" when the monitor left it empty.
std::string TextOrUnknown(std::string text) {
  if (text.empty()) text = kTextUnknown;
  return text;
}

}  // namespace

void TKiruMessage::PutResult(int64_t address) {
  // There is nothing to read at address 0; the message stays as it is.
  if (const uint8_t* reply = Int64ToAddress(address)) TakeReply(reply);
}

void TKiruMessage::TakeReply(const uint8_t* reply) {
  const int32_t bodyLength = static_cast<int32_t>(ReadReplyField(reply, kReplyBodyLengthOffset));
  if (bodyLength < 0 || bodyLength > kReplyMaxBodyLength) {
    Error = ErrorValue(bodyLength < 0 ? ERR_BODY_LENGTH_NEGATIVE : ERR_BODY_TOO_LONG, 0);
    ReplyBuffer.Free();
    return;
  }
  const uint32_t status = ReadReplyField(reply, kReplyStatusOffset);
  Error = status ? ErrorValue(ERR_REPLY_STATUS, status) : 0;
  const uint32_t size = kReplyHeaderSize + static_cast<uint32_t>(bodyLength);
  try {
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
    throw;
  }
}

void TKiruMessage::ParseReply() {
  // The 0 byte the buffer keeps after its contents ends the body text, which
  // the document reads where it stands, until the SetText below.
  const char* body = reinterpret_cast<const char*>(ReplyBuffer.Data() + kReplyHeaderSize);
  TXmlDoc& doc = Document();
  if (!doc.SetTextInPlace(body) || !doc.FindElement("Message") || !doc.EnterElement()) {
    Error = ErrorValue(ERR_BAD_DOCUMENT, 0);
  } else {
    while (doc.FindElement(nullptr)) {
      const std::string tag = doc.GetTagName();
      if (tag == "QueryScreenRet") {
        ReadQueryScreenRet(doc);
      } else if (tag == "SystemRet") {
        ReadSystemRet(doc);
      }
    }
  }
  // The document lets go of the stored reply before anything can free or
  // refill it (an error write, Clear, the next reply); a failure above
  // drops the whole document in TakeReply.
  doc.SetText(nullptr);
  KeepDocumentIfSmall();
}

void TKiruMessage::ReadQueryScreenRet(TXmlDoc& doc) {
  RetScreenCount = ReadNumber(doc.GetAttribute("SplitCount"));
  if (!IsValidSplitCount(RetScreenCount)) RetScreenCount = 0;
  RetFullScreenNo = ReadNumber(doc.GetAttribute("FullScreenNo"));
  if (!IsValidFullScreenNo(RetFullScreenNo)) RetFullScreenNo = IGNORE_FULLSCREEN;

  // Each report replaces the records, so record n is always window n of it.
  Screens.Clear();
  Screens.AppendDefaults(RetScreenCount);
  doc.EnterElement();
  while (doc.FindElement("Job")) {
    const int32_t n = ReadNumber(doc.GetAttribute("ScreenNo"));
    if (n < 0 || n >= RetScreenCount) continue;
    TScreenState& screen = Screens.At(n);
    screen.CameraNaming = doc.GetAttribute("Naming");
    if (screen.CameraNaming.empty()) screen.CameraNaming = doc.GetAttribute("CameraID");
    screen.VideoStatusDesp = doc.GetAttribute("VideoState");
    screen.Status = ReadNumber(doc.GetAttribute("Status"));
    screen.StatusDesp = StatusDescription(screen.Status);
  }
  doc.LeaveElement();
}

void TKiruMessage::ReadSystemRet(TXmlDoc& doc) {
  const int32_t cpu = std::clamp<int32_t>(ReadNumber(doc.GetAttribute("CPUUsage")), 0, 100);
  char percent[8];
  std::snprintf(percent, sizeof percent, "%d%%", static_cast<int>(cpu));
  RetCPUUtilization = percent;
  RetMemUtilization = TextOrUnknown(doc.GetAttribute("MemUsage"));
  RetTotalMem = TextOrUnknown(doc.GetAttribute("TotalMem"));
}
