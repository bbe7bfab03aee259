/*
 * Splits a 64-bit Error value into a code (high half) and a detail (low half), words the code for
 * a client, and prints the whole value in hexadecimal.
 */
#include "cli/error_text.h"

#include <cstdio>

#include "message/kiru_message.h"
#include "message/reply_header.h"

TErrorText DescribeError(int64_t error) {
  // Unsigned before the shift, so that a negative value brings in no sign bits: 0x0000000500000007
  // gives Code 5 and Detail 7.
  const auto value = static_cast<uint64_t>(error);
  TErrorText text{static_cast<uint32_t>(value >> 32), static_cast<uint32_t>(value), "", false};
  switch (text.Code) {
    case 0:
      text.Meaning = text.Detail == 0 ? "reply accepted" : "not a value that a reply sets";
      break;
    case TKiruMessage::ERR_REPLY_STATUS:
      text.Meaning = "reply accepted; the monitor reported status word " + std::to_string(text.Detail);
      break;
    case TKiruMessage::ERR_BODY_LENGTH_NEGATIVE:
      text.Meaning = "reply refused: the header's body length is negative";
      text.Refused = true;
      break;
    case TKiruMessage::ERR_BAD_DOCUMENT:
      text.Meaning = "reply refused: the body is not a well-formed XML document with the root \"Message\"";
      text.Refused = true;
      break;
    case TKiruMessage::ERR_BODY_TOO_LONG:
      text.Meaning =
          "reply refused: the header's body length is above " + std::to_string(kReplyMaxBodyLength) + " bytes";
      text.Refused = true;
      break;
    // Refused keeps its initial false for a code that is not listed.
    default:
      text.Meaning = "not a value that a reply sets";
  }
  return text;
}

std::string ErrorHex(int64_t error) {
  // "0x", 16 digits and the terminating 0 make 19.
  char hex[19];
  std::snprintf(hex, sizeof hex, "0x%016llX", static_cast<unsigned long long>(error));
  return hex;
}
