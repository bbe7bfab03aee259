/*
 * Carries the values of a decoded reply over into a description that can be built into a reply
 * again, dropping the windows that the reply did not report.
 */
#include "cli/reply_description.h"

TReplyDescription DescribeDecoded(const TDecodedReply& reply) {
  TReplyDescription description;
  description.StatusWord = reply.StatusWord;
  description.ScreenCount = reply.ScreenCount;
  description.FullScreenNo = reply.FullScreenNo;
  for (const TWindowRow& row : reply.Windows)
    if (row.Reported) description.Jobs.push_back({row.Bookmark, row.CameraNaming, {}, row.Status, row.VideoState});
  description.CPUUtilization = reply.CPUUtilization;
  description.MemUtilization = reply.MemUtilization;
  description.TotalMem = reply.TotalMem;
  return description;
}
