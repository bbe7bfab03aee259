#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/reply_description.h"

// The body a monitor would send for the description: the XML declaration, then
// "Message" with "QueryScreenRet" (left out when it would say nothing: split
// count 0, full-screen window -2, no jobs) and "SystemRet" (left out when all
// three figures are unknown), one element a line, each line ended by CR LF.
std::string BuildReplyBody(const TReplyDescription& reply);

// The whole reply message: the 20-byte header (0 in the words the component
// does not read, the body length, the status word), then the body.
std::vector<uint8_t> BuildReplyMessage(const TReplyDescription& reply);

// The body of a reply message as it is, when the description of what a client
// reads from it (DescribeDecoded of `read`) would be built into other bytes;
// nothing when it would give the same body back.
std::optional<std::string> BodyNotRebuilt(const std::vector<uint8_t>& message, const TDecodedReply& read);
