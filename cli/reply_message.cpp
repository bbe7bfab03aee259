/*
 * Builds a reply as a monitor would send it, and tells whether a received one can be rebuilt from
 * the values read out of it. The body is made first, because its byte count goes into the header.
 * The comparison runs the same builder on the decoded values, so a change to how the body is
 * written also changes which bodies count as rebuilt.
 */
#include "cli/reply_message.h"

#include <algorithm>

#include "message/reply_header.h"
#include "message/texts.h"
#include "xml/xml_doc.h"

namespace {

// The declaration a monitor puts before its reply.
const char kReplyDeclaration[] = "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n";

bool IsKnown(const std::string& text) { return !text.empty() && text != kTextUnknown; }

// Stores the value low byte first whatever the machine's byte order: 259, or 0x103, becomes 03 01
// 00 00. Four bytes must exist at the offset.
void PutField(std::vector<uint8_t>& message, uint32_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) message[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::string BuildReplyBody(const TReplyDescription& reply) {
  if (reply.Body) return *reply.Body;
  TXmlDoc doc;
  doc.SetText(kReplyDeclaration);  // no root element yet: reported ill-formed, and built on below
  doc.AddElement("Message", nullptr, 0);
  doc.EnterElement();
  // One value that differs is enough: split count 0 with full-screen window -1 still writes the
  // element.
  if (reply.ScreenCount != 0 || reply.FullScreenNo != -2 || !reply.Jobs.empty()) {
    doc.AddElement("QueryScreenRet", nullptr, 0);
    doc.SetAttribute(doc.CurIdx, "SplitCount", reply.ScreenCount);
    doc.SetAttribute(doc.CurIdx, "FullScreenNo", reply.FullScreenNo);
    doc.EnterElement();
    for (const TJobEntry& job : reply.Jobs) {
      doc.AddElement("Job", nullptr, 0);
      doc.SetAttribute(doc.CurIdx, "ScreenNo", job.Window);
      doc.SetAttribute(doc.CurIdx, "Naming", job.CameraNaming.c_str());
      if (job.CameraID) doc.SetAttribute(doc.CurIdx, "CameraID", job.CameraID->c_str());
      doc.SetAttribute(doc.CurIdx, "VideoState", job.VideoState.c_str());
      doc.SetAttribute(doc.CurIdx, "Status", job.Status);
    }
    // Back up to Message, so that SystemRet stands beside QueryScreenRet and not inside it.
    doc.LeaveElement();
  }
  if (IsKnown(reply.CPUUtilization) || IsKnown(reply.MemUtilization) || IsKnown(reply.TotalMem)) {
    doc.AddElement("SystemRet", nullptr, 0);
    if (IsKnown(reply.CPUUtilization)) {
      const std::string& cpu = reply.CPUUtilization;
      // The comparison counts as 1 or 0, so "45%" loses its last character and "45" stays whole.
      // IsKnown has ruled out the empty text, for which back() is undefined.
      doc.SetAttribute(doc.CurIdx, "CPUUsage", cpu.substr(0, cpu.size() - (cpu.back() == '%')).c_str());
    }
    if (IsKnown(reply.MemUtilization)) doc.SetAttribute(doc.CurIdx, "MemUsage", reply.MemUtilization.c_str());
    if (IsKnown(reply.TotalMem)) doc.SetAttribute(doc.CurIdx, "TotalMem", reply.TotalMem.c_str());
  }
  return std::string(doc.GetText());
}

std::vector<uint8_t> BuildReplyMessage(const TReplyDescription& reply) {
  const std::string body = BuildReplyBody(reply);
  std::vector<uint8_t> message(kReplyHeaderSize + body.size(), 0);
  PutField(message, kReplyBodyLengthOffset, static_cast<uint32_t>(body.size()));
  PutField(message, kReplyStatusOffset, reply.StatusWord);
  std::copy(body.begin(), body.end(), message.begin() + kReplyHeaderSize);
  return message;
}

std::optional<std::string> BodyNotRebuilt(const std::vector<uint8_t>& message, const TDecodedReply& read) {
  // The message has to hold a full header, or this range would start past its end.
  std::string body(message.begin() + kReplyHeaderSize, message.end());
  if (BuildReplyBody(DescribeDecoded(read)) == body) return std::nullopt;
  return body;
}
