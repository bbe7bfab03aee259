#include "cli/decoded_reply.h"

#include "cli/gb_text.h"
#include "message/address.h"
#include "message/kiru_message.h"

TDecodedReply DecodeReply(const std::vector<uint8_t>& reply) {
  TKiruMessage message;
  message.PutResult(AddressToInt64(reply.data()));
  TDecodedReply decoded{message.GetError(), message.GetRetScreenCount(), message.GetRetFullScreenNo(), {},
                        message.GetRetCPUUtilization(), message.GetRetMemUtilization(),
                        message.GetRetTotalMem()};
  for (int32_t bookmark = 0; bookmark < decoded.ScreenCount; ++bookmark) {
    message.PutRetScreenBookmark(bookmark);
    decoded.Windows.push_back({bookmark, message.GetRetScreenCameraNaming(), message.GetRetScreenStatus(),
                               message.GetRetScreenStatusDesp(), message.GetRetScreenVideoStatusDesp()});
  }
  return decoded;
}

TDecodedReply ReplyToUtf8(TDecodedReply reply) {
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
