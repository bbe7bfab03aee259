#pragma once

#include <cstddef>

#include "bench/pugi_reply.h"
#include "message/kiru_message.h"

// What a client reads after handing in a reply: the error, the layout, the
// four texts of every window under the bookmark, and the system figures.
// The sum keeps the compiler from dropping any of the reads.
inline size_t ReadAsClient(TKiruMessage& m) {
  size_t sum = size_t(m.GetError()) + size_t(m.GetRetFullScreenNo());
  const int32_t windows = m.GetRetScreenCount();
  for (int32_t w = 0; w < windows; ++w) {
    m.PutRetScreenBookmark(w);
    sum += size_t(m.GetRetScreenStatus()) + m.GetRetScreenStatusDesp().size() +
           m.GetRetScreenCameraNaming().size() + m.GetRetScreenVideoStatusDesp().size();
  }
  return sum + m.GetRetCPUUtilization().size() + m.GetRetMemUtilization().size() +
         m.GetRetTotalMem().size();
}

inline size_t ReadAsClient(const TPugiReply& r) {
  size_t sum = size_t(r.Error) + size_t(r.RetFullScreenNo);
  for (int32_t w = 0; w < r.RetScreenCount; ++w) {
    const TScreenState& s = r.Screens[size_t(w)];
    sum += size_t(s.Status) + s.StatusDesp.size() + s.CameraNaming.size() + s.VideoStatusDesp.size();
  }
  return sum + r.RetCPUUtilization.size() + r.RetMemUtilization.size() + r.RetTotalMem.size();
}

// Whether both intakes came to the same values, so that they did the same work.
inline bool SameResult(TKiruMessage& m, const TPugiReply& r) {
  if (m.GetError() != r.Error || m.GetRetScreenCount() != r.RetScreenCount ||
      m.GetRetFullScreenNo() != r.RetFullScreenNo || m.GetRetCPUUtilization() != r.RetCPUUtilization ||
      m.GetRetMemUtilization() != r.RetMemUtilization || m.GetRetTotalMem() != r.RetTotalMem)
    return false;
  for (int32_t w = 0; w < r.RetScreenCount; ++w) {
    m.PutRetScreenBookmark(w);
    const TScreenState& s = r.Screens[size_t(w)];
    if (m.GetRetScreenStatus() != s.Status || m.GetRetScreenStatusDesp() != s.StatusDesp ||
        m.GetRetScreenCameraNaming() != s.CameraNaming ||
        m.GetRetScreenVideoStatusDesp() != s.VideoStatusDesp)
      return false;
  }
  return true;
}
