#include "cli/decoded_reply.h"

#include "cli/gb_text.h"
#include "cli/message_document.h"
#include "message/address.h"
#include "message/kiru_message.h"
#include "message/reply_header.h"
#include "message/texts.h"
#include "xml/xml_doc.h"

namespace {

// Why the message refused the body as a document. It keeps no parser message,
// so the body, up to its first 0 byte as the message reads it, is parsed again.
std::string DocumentProblem(const std::vector<uint8_t>& reply) {
  const std::string body(reinterpret_cast<const char*>(reply.data()) + kReplyHeaderSize,
                         reply.size() - kReplyHeaderSize);
  TXmlDoc doc;
  std::string problem;
  OpenMessageDocument(doc, body.c_str(), &problem);
  return problem;
}

}  // namespace

TDecodedReply DecodeReply(const std::vector<uint8_t>& reply) {
  TKiruMessage message;
  message.PutResult(AddressToInt64(reply.data()));
  TDecodedReply decoded{message.GetError(),
                        {},
                        ReadReplyField(reply.data(), kReplyStatusOffset),
                        message.GetRetScreenCount(),
                        message.GetRetFullScreenNo(),
                        {},
                        message.GetRetCPUUtilization(),
                        message.GetRetMemUtilization(),
                        message.GetRetTotalMem()};
  if (static_cast<uint64_t>(decoded.Error) >> 32 == TKiruMessage::ERR_BAD_DOCUMENT)
    decoded.Why = DocumentProblem(reply);
  for (int32_t bookmark = 0; bookmark < decoded.ScreenCount; ++bookmark) {
    message.PutRetScreenBookmark(bookmark);
    // A reported window always has one of the four descriptions of a status code.
    decoded.Windows.push_back({bookmark, message.GetRetScreenCameraNaming(), message.GetRetScreenStatus(),
                               message.GetRetScreenStatusDesp(), message.GetRetScreenVideoStatusDesp(),
                               message.GetRetScreenStatusDesp() != kTextUnknown});
  }
  return decoded;
}

TDecodedReply ReplyToUtf8(TDecodedReply reply) {
  reply.Why = GbToUtf8(reply.Why);
  for (TWindowRow& row : reply.Windows) {
    row.CameraNaming = GbToUtf8(row.CameraNaming);
    row.StatusText = GbToUtf8(row.StatusText);
    row.VideoState = GbToUtf8(row.VideoState);
  }
  reply.CPUUtilization = GbToUtf8(reply.CPUUtilization);
  reply.MemUtilization = GbToUtf8(reply.MemUtilization);
  reply.TotalMem = GbToUtf8(reply.TotalMem);
  return reply;
}
