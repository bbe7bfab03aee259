#include "message/kiru_message.h"

#include "message/address.h"
#include "xml/xml_doc.h"

namespace {

// A document that holds no more than this is kept for the next exchange; one
// that grew larger (a large reply, a long SrcID) is given back.
constexpr size_t kKeptDocumentBytes = 128 * 1024;

}  // namespace

TKiruMessage::TKiruMessage() = default;
TKiruMessage::~TKiruMessage() = default;

TXmlDoc& TKiruMessage::Document() {
  if (!Doc) Doc = std::make_unique<TXmlDoc>();
  // Every caller gives it a text of its own right away.
  DocReadsReply = false;
  return *Doc;
}

void TKiruMessage::KeepDocumentIfSmall() {
  if (Doc && Doc->HeldBytes() > kKeptDocumentBytes) {
    Doc.reset();
    DocReadsReply = false;
  }
}

void TKiruMessage::LetGoOfReply() {
  if (DocReadsReply) Doc->SetText(nullptr);
  DocReadsReply = false;
}

bool TKiruMessage::IsValidSplitCount(int32_t count) {
  switch (count) {
    case 1: case 4: case 6: case 7: case 8: case 9: case 10: case 13: case 16:
      return true;
    default:
      return false;
  }
}

bool TKiruMessage::IsValidFullScreenNo(int32_t screenNo) {
  return screenNo == NONE_FULLSCREEN || (screenNo >= 0 && screenNo <= 15);
}

void TKiruMessage::PutSrcID(const char* text) {
  SrcID = text ? text : "";
  Dirty = 1;
}

void TKiruMessage::PutMonitorNaming(const char* text) {
  MonitorNaming = text ? text : "";
  Dirty = 1;
}

void TKiruMessage::PutScreenCount(int32_t value) {
  ScreenCount = IsValidSplitCount(value) ? value : IGNORE_SCREENCOUNT;
  Dirty = 1;
}

void TKiruMessage::PutFullScreenNo(int32_t value) {
  FullScreenNo = IsValidFullScreenNo(value) ? value : IGNORE_FULLSCREEN;
  Dirty = 1;
}

int64_t TKiruMessage::GetResult() const {
  return ReplyBuffer.Size() ? AddressToInt64(ReplyBuffer.Data()) : 0;
}

void TKiruMessage::PutError(int64_t value) {
  Error = value;
  LetGoOfReply();
  ReplyBuffer.Free();
}

void TKiruMessage::PutClear(int32_t) {
  NotResult = 0;
  SelfDefSrcID = 0;
  SrcID.clear();
  DestID.clear();
  BodyBuffer.Free();
  MsgNo = 0;
  Error = 0;
  LetGoOfReply();
  ReplyBuffer.Free();
  MsgValid = 0;
  Dirty = 0;
  MonitorNaming.clear();
  ScreenCount = IGNORE_SCREENCOUNT;
  FullScreenNo = IGNORE_FULLSCREEN;
  ResetReplySide();
}

// The reply values and records, as a new message has them; Clear and a
// successful composition both start the reply side over.
void TKiruMessage::ResetReplySide() {
  if (!ReplySideRead) return;
  RetScreenCount = 0;
  RetFullScreenNo = IGNORE_FULLSCREEN;
  Screens.Clear();
  RetCPUUtilization = kTextUnknown;
  RetMemUtilization = kTextUnknown;
  RetTotalMem = kTextUnknown;
  RetScreenBookmark = 0;
  ShowBookmark();
  ReplySideRead = false;
}
