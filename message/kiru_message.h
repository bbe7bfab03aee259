#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "message/byte_buffer.h"
#include "message/screen_records.h"
#include "message/texts.h"

class TXmlDoc;

// The state of one request/reply exchange with a monitor. Each automation
// accessor of the object forwards to exactly one Get/Put operation here; none
// of them fails, and only std::bad_alloc can leave one.
class TKiruMessage {
public:
  static constexpr int32_t IGNORE_SCREENCOUNT = 0;
  static constexpr int32_t IGNORE_FULLSCREEN = -2;
  static constexpr int32_t NONE_FULLSCREEN = -1;

  // Codes in the high half of Error; the low half carries a detail value.
  static constexpr uint32_t ERR_REPLY_STATUS = 0x3000003C;  // detail: the reply's status word
  static constexpr uint32_t ERR_BODY_LENGTH_NEGATIVE = 61;
  static constexpr uint32_t ERR_BAD_DOCUMENT = 64;
  static constexpr uint32_t ERR_BODY_TOO_LONG = 67;

  TKiruMessage();
  TKiruMessage(const TKiruMessage&) = delete;
  TKiruMessage& operator=(const TKiruMessage&) = delete;
  virtual ~TKiruMessage();

  static bool IsValidSplitCount(int32_t count);
  static bool IsValidFullScreenNo(int32_t screenNo);

  uint32_t GetFunctions() const { return Functions; }
  int16_t GetNotResult() const { return NotResult; }
  void PutNotResult(int16_t value) { NotResult = value; }
  int16_t GetSelfDefSrcID() const { return SelfDefSrcID; }
  int16_t GetMsgValid();
  int32_t GetMsgID() const { return MsgID; }
  const std::string& GetSrcID() const { return SrcID; }
  void PutSrcID(const char* text);
  const std::string& GetDestID();
  uint32_t GetBodySize();
  int64_t GetBody();
  int32_t GetMsgNo() const { return MsgNo; }
  void PutMsgNo(int32_t value) { MsgNo = value; }
  int64_t GetResult() const;
  void PutResult(int64_t address);
  int64_t GetError() const { return Error; }
  void PutError(int64_t value);
  void PutClear(int32_t ignored);
  const std::string& GetMonitorNaming() const { return MonitorNaming; }
  void PutMonitorNaming(const char* text);
  int32_t GetScreenCount() const { return ScreenCount; }
  void PutScreenCount(int32_t value);
  int32_t GetFullScreenNo() const { return FullScreenNo; }
  void PutFullScreenNo(int32_t value);
  int32_t GetIGNORE_SCREENCOUNT() const { return IGNORE_SCREENCOUNT; }
  int32_t GetIGNORE_FULLSCREEN() const { return IGNORE_FULLSCREEN; }
  int32_t GetNONE_FULLSCREEN() const { return NONE_FULLSCREEN; }
  int32_t GetRetScreenCount() const { return RetScreenCount; }
  int32_t GetRetFullScreenNo() const { return RetFullScreenNo; }
  int32_t GetRetScreenBookmark() const { return RetScreenBookmark; }
  void PutRetScreenBookmark(int32_t value) {
    RetScreenBookmark = Screens.ClampBookmark(value);
    ShowBookmark();
  }
  int32_t GetRetScreenStatus() const { return Shown->Status; }
  const std::string& GetRetScreenStatusDesp() const { return Shown->StatusDesp; }
  const std::string& GetRetScreenCameraNaming() const { return Shown->CameraNaming; }
  const std::string& GetRetScreenVideoStatusDesp() const { return Shown->VideoStatusDesp; }
  const std::string& GetRetCPUUtilization() const { return RetCPUUtilization; }
  const std::string& GetRetMemUtilization() const { return RetMemUtilization; }
  const std::string& GetRetTotalMem() const { return RetTotalMem; }

private:
  // Builds the request body when a request property changed since the last
  // successful composition.
  void Compose();
  // Checks and copies the reply at the address, then parses its body.
  void TakeReply(const uint8_t* reply);
  void ParseReply();
  void ReadQueryScreenRet(TXmlDoc& doc);
  void ReadSystemRet(TXmlDoc& doc);
  // Starts the reply side over; nothing to do while no reply was read since
  // the last time.
  void ResetReplySide();
  // The document for a composition or a reply: the one of the last exchange
  // (SetText starts it over) while it stayed small.
  TXmlDoc& Document();
  void KeepDocumentIfSmall();
  // The document reads the stored reply where it lies from ParseReply on,
  // until it is given another text; it lets go of it here before anything
  // frees the stored reply.
  void LetGoOfReply();

  const uint32_t Functions = 128;
  int16_t NotResult = 0;
  int16_t SelfDefSrcID = 0;
  const int32_t MsgID = 5108;
  std::string SrcID;
  std::string DestID;
  TByteBuffer BodyBuffer;
  int32_t MsgNo = 0;
  int64_t Error = 0;
  TByteBuffer ReplyBuffer;
  int32_t MsgValid = 0;
  int32_t Dirty = 0;
  std::string MonitorNaming;
  // The naming the last composition accepted, with its device identifier:
  // the same string splits the same way, so it is not parsed again.
  struct TAcceptedNaming {
    bool Valid = false;
    std::string Naming;
    std::string DevID;
  } Accepted;
  int32_t ScreenCount = IGNORE_SCREENCOUNT;
  int32_t FullScreenNo = IGNORE_FULLSCREEN;
  int32_t RetScreenCount = 0;
  int32_t RetFullScreenNo = IGNORE_FULLSCREEN;
  TScreenRecords Screens;
  std::string RetCPUUtilization = kTextUnknown;
  std::string RetMemUtilization = kTextUnknown;
  std::string RetTotalMem = kTextUnknown;
  int32_t RetScreenBookmark = 0;
  // The record under the bookmark, found when the bookmark or the records
  // change (a reply, Clear) rather than on every read of it.
  const TScreenState* Shown = &Screens.Shown(0);
  void ShowBookmark() { Shown = &Screens.Shown(RetScreenBookmark); }
  bool ReplySideRead = false;  // a reply may have changed the values above since they were reset
  std::unique_ptr<TXmlDoc> Doc;  // null between exchanges that needed a large one
  bool DocReadsReply = false;    // Doc reads ReplyBuffer in place
};
