/*
 * Plays a monitor: it applies a request's commands to a state kept by the caller and builds the
 * reply from that state. The request is walked once in document order. Setting commands change the
 * state at once, while queries only raise flags. The reply is filled after the walk, so a query
 * also reports settings that come after it in the same request.
 */
#include "cli/monitor_simulator.h"

#include "cli/message_document.h"
#include "cli/options.h"
#include "message/kiru_message.h"
#include "xml/xml_doc.h"

namespace {

constexpr int32_t kWallWindows = 16;

// The number in an attribute of the request, which a client writes in plain decimal.
bool ReadCommandNumber(const TXmlDoc& doc, const char* name, int32_t* value) {
  return ParseInt32(doc.GetAttribute(name), value);
}

}  // namespace

TReplyDescription DefaultMonitorState() {
  TReplyDescription state;
  state.ScreenCount = 4;
  state.FullScreenNo = -1;
  // All 16 windows get an entry though only 4 are shown, so that a larger split has cameras to
  // report.
  for (int32_t window = 0; window < kWallWindows; ++window)
    // 通道 (channel) and the window's number from 1; 正常 (normal)
    state.Jobs.push_back({window, "\xCD\xA8\xB5\xC0" + std::to_string(window + 1), {}, 1, "\xD5\xFD\xB3\xA3"});
  state.CPUUtilization = "12%";
  state.MemUtilization = "35%";
  state.TotalMem = "4096MB";
  return state;
}

TMonitorAnswer AnswerRequest(const std::string& request, const std::string& displayId, TReplyDescription& state) {
  TMonitorAnswer answer;
  // The state's status word is the answer unless the request turns out to be no "Message"
  // document.
  answer.Reply.StatusWord = state.StatusWord;
  answer.Reply.FullScreenNo = TKiruMessage::IGNORE_FULLSCREEN;  // no "QueryScreenRet" unless asked

  // The document ends at the first 0 byte, as the component reads its replies.
  TXmlDoc doc;
  if (!OpenMessageDocument(doc, request.c_str(), &answer.Problem)) {
    answer.Reply.StatusWord = kStatusBadRequest;
    return answer;
  }

  bool query = false;
  bool system = false;
  while (doc.FindElement(nullptr)) {
    const std::string command = doc.GetTagName();
    // Handled before the display check, so "System" is answered whatever DisplayID it carries.
    if (command == "System") {
      system = true;
      continue;
    }
    // Other elements are passed over without a note.
    if (command != "SetSplit" && command != "FullScreen" && command != "QueryScreen") continue;
    const std::string target = doc.GetAttribute("DisplayID");
    if (target != displayId) {
      answer.Notes.push_back(command + " for display \"" + target + "\" passed over: this is display \"" +
                             displayId + "\"");
      continue;
    }
    int32_t value = 0;
    if (command == "QueryScreen") {
      query = true;
    } else if (command == "SetSplit") {
      // A Count that is no number or no valid split leaves the state alone and adds a note; the
      // walk goes on.
      if (!ReadCommandNumber(doc, "Count", &value) || !TKiruMessage::IsValidSplitCount(value)) {
        answer.Notes.push_back("SetSplit Count \"" + doc.GetAttribute("Count") + "\" is no split count");
        continue;
      }
      // Going to 4 windows with window 6 full-screen ends full-screen; with window 2 it stays.
      state.ScreenCount = value;
      // The wall leaves full-screen when that window is no longer shown.
      if (state.FullScreenNo >= state.ScreenCount) state.FullScreenNo = TKiruMessage::NONE_FULLSCREEN;
    } else if (!ReadCommandNumber(doc, "ScreenNo", &value) || !TKiruMessage::IsValidFullScreenNo(value) ||
               value >= state.ScreenCount) {
      // Windows count from 0, so 4 is refused in a 4-window layout. The layout is the one left by
      // any earlier "SetSplit" in this request.
      answer.Notes.push_back("FullScreen ScreenNo \"" + doc.GetAttribute("ScreenNo") +
                             "\" is no window of the " + std::to_string(state.ScreenCount) + "-window layout");
    } else {
      state.FullScreenNo = value;
    }
  }

  if (query) {
    answer.Reply.ScreenCount = state.ScreenCount;
    answer.Reply.FullScreenNo = state.FullScreenNo;
    // Entries outside the split stay in the state but are not reported.
    for (const TJobEntry& job : state.Jobs)
      if (job.Window >= 0 && job.Window < state.ScreenCount) answer.Reply.Jobs.push_back(job);
  }
  if (system) {
    answer.Reply.CPUUtilization = state.CPUUtilization;
    answer.Reply.MemUtilization = state.MemUtilization;
    answer.Reply.TotalMem = state.TotalMem;
  }
  return answer;
}
