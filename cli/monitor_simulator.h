#pragma once

#include <string>
#include <vector>

#include "cli/reply_description.h"

// A monitor without hardware. Its state is a reply description: the split
// count and full-screen window it shows, every window's camera and status
// (all 16, of which the split count shows the first ones), the system figures
// and the status word it answers with. Texts are in code page 936.
TReplyDescription DefaultMonitorState();

// The status word of the answer to a request that is no "Message" document.
constexpr uint32_t kStatusBadRequest = 1;

struct TMonitorAnswer {
  TReplyDescription Reply;
  std::vector<std::string> Notes;  // commands that were not applied, and why
  std::string Problem;             // why the request is no "Message" document; empty when it is one
};

// Answers one request body as the monitor `displayId` would: applies its
// "SetSplit" and "FullScreen" to `state`, reports the windows for
// "QueryScreen" and the figures for "System". Commands for another display
// are not applied or answered. A request that is no "Message" document gets
// an empty "Message" with kStatusBadRequest and leaves the state as it was.
TMonitorAnswer AnswerRequest(const std::string& request, const std::string& displayId, TReplyDescription& state);
