#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a client reads from the object after handing it one reply.
struct TWindowRow {
  int32_t Bookmark;
  std::string CameraNaming;
  int32_t Status;
  std::string StatusText;
  std::string VideoState;
  bool Reported;  // the reply had a "Job" for the window; else the record is the default one
};

struct TDecodedReply {
  int64_t Error;
  std::string Why;  // for a body refused as a document: the parser's first message, or the root it found
  uint32_t StatusWord;  // from the header, also where Error does not carry it
  int32_t ScreenCount;
  int32_t FullScreenNo;
  std::vector<TWindowRow> Windows;  // bookmarks 0 to ScreenCount - 1
  std::string CPUUtilization;
  std::string MemUtilization;
  std::string TotalMem;
};

// Hands the reply to a fresh message and reads every reply property. The
// caller has checked that the header's body length agrees with the bytes.
TDecodedReply DecodeReply(const std::vector<uint8_t>& reply);

// The same reply with every text converted from code page 936 to UTF-8.
TDecodedReply ReplyToUtf8(TDecodedReply reply);
