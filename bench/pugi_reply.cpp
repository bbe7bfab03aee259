/*
 * Reads one binary reply, a little-endian header followed by an XML body, into plain fields by way
 * of a pugixml document. Take checks the body length first, then notes the header's status, then
 * parses the body and walks the children of its root. The status does not stop the reading, while
 * a bad length or document does, and then only Error has been written. The helpers above Take
 * build the packed error value and put default texts in place of missing ones.
 */
#include "bench/pugi_reply.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <pugixml.hpp>

#include "message/kiru_message.h"
#include "message/reply_header.h"
#include "message/texts.h"

namespace {

// Putting the value together byte by byte works at any alignment and on any host byte order: 14 00
// 00 00 in hex gives 20. Each byte is widened first, so the shift by 24 cannot reach a sign bit.
uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The code fills the upper 32 bits and the detail the lower 32, so code 2 with detail 5 gives
// 0x200000005. The code is widened before the shift, which would otherwise exceed its width.
int64_t ErrorValue(uint32_t code, uint32_t detail) {
  return static_cast<int64_t>(uint64_t{code} << 32 | detail);
}

const char* StatusDescription(int status) {
  switch (status) {
    case 1: return kTextLive;
    case 2: return kTextPlayback;
    case 3: return kTextCycling;
    default: return kTextIdle;
  }
}

// pugixml returns an empty text for an absent attribute, so absent and empty ones both end up
// here.
const char* OrUnknown(const char* text) { return *text ? text : kTextUnknown; }

}  // namespace

void TPugiReply::Take(const uint8_t* reply) {
  // Read as signed, a length word of 0xFFFFFFFF becomes -1 and gets the error for negative
  // lengths, not the one for long bodies.
  const int32_t bodyLength = static_cast<int32_t>(ReadLe32(reply + kReplyBodyLengthOffset));
  if (bodyLength < 0 || bodyLength > kReplyMaxBodyLength) {
    Error = ErrorValue(bodyLength < 0 ? TKiruMessage::ERR_BODY_LENGTH_NEGATIVE
                                      : TKiruMessage::ERR_BODY_TOO_LONG, 0);
    return;
  }
  const uint32_t status = ReadLe32(reply + kReplyStatusOffset);
  // A nonzero status is only recorded, and the body is still read; a bad document found later
  // replaces this error.
  Error = status ? ErrorValue(TKiruMessage::ERR_REPLY_STATUS, status) : 0;

  pugi::xml_document doc;
  if (!doc.load_buffer(reply + kReplyHeaderSize, size_t(bodyLength), Options) ||
      std::strcmp(doc.document_element().name(), "Message") != 0) {
    Error = ErrorValue(TKiruMessage::ERR_BAD_DOCUMENT, 0);
    return;
  }
  for (pugi::xml_node child : doc.document_element().children()) {
    if (std::strcmp(child.name(), "QueryScreenRet") == 0) {
      RetScreenCount = child.attribute("SplitCount").as_int();
      if (!TKiruMessage::IsValidSplitCount(RetScreenCount)) RetScreenCount = 0;
      RetFullScreenNo = child.attribute("FullScreenNo").as_int();
      if (!TKiruMessage::IsValidFullScreenNo(RetFullScreenNo)) RetFullScreenNo = -2;
      // Every window starts from the default record, so one without a "Job" shows nothing of an
      // earlier reply. If a window is reported twice, the later "Job" wins.
      Screens.assign(size_t(RetScreenCount), TScreenState());
      for (pugi::xml_node job : child.children("Job")) {
        const int n = job.attribute("ScreenNo").as_int();
        if (n < 0 || n >= RetScreenCount) continue;
        TScreenState& screen = Screens[size_t(n)];
        screen.CameraNaming = job.attribute("Naming").value();
        if (screen.CameraNaming.empty()) screen.CameraNaming = job.attribute("CameraID").value();
        screen.VideoStatusDesp = job.attribute("VideoState").value();
        screen.Status = job.attribute("Status").as_int();
        screen.StatusDesp = StatusDescription(screen.Status);
      }
    } else if (std::strcmp(child.name(), "SystemRet") == 0) {
      // The clamp also bounds the text: 150 becomes "100%", which with its NUL takes 5 of the 8
      // bytes.
      const int cpu = std::clamp(child.attribute("CPUUsage").as_int(), 0, 100);
      char percent[8];
      std::snprintf(percent, sizeof percent, "%d%%", cpu);
      RetCPUUtilization = percent;
      RetMemUtilization = OrUnknown(child.attribute("MemUsage").value());
      RetTotalMem = OrUnknown(child.attribute("TotalMem").value());
    }
  }
}
