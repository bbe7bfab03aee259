#include "bench/inputs.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace BenchInput {
namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n";
const char kReplyOpen[] =
    "<Message>\r\n<QueryScreenRet SplitCount=\"16\" FullScreenNo=\"3\">\r\n";
const char kReplyClose[] =
    "</QueryScreenRet>\r\n"
    "<SystemRet CPUUsage=\"37\" MemUsage=\"62%\" TotalMem=\"4096MB\"/>\r\n"
    "</Message>\r\n";

// Camera names of the 16 windows; window 6 has none (its camera identifier
// stands in) and window 9 carries an entity reference.
const char* const kCameraNames[16] = {
    "\xB6\xAB\xC3\xC5\xC8\xEB\xBF\xDA",          // 东门入口
    "\xCE\xF7\xC3\xC5\xC8\xEB\xBF\xDA",          // 西门入口
    "\xB4\xF3\xCC\xFC\xB1\xB1\xB2\xE0",          // 大厅北侧
    "\xD2\xBB\xBA\xC5\xB5\xE7\xCC\xDD",          // 一号电梯
    "\xCD\xA3\xB3\xB5\xB3\xA1" "A" "\xC7\xF8",  // 停车场A区
    "\xCD\xA3\xB3\xB5\xB3\xA1" "B" "\xC7\xF8",  // 停车场B区
    "",
    "\xB2\xC6\xCE\xF1\xCA\xD2",                  // 财务室
    "\xBB\xFA\xB7\xBF",                          // 机房
    "\xB2\xD6\xBF\xE2&amp;\xD7\xB0\xD0\xB6\xC7\xF8",  // 仓库&amp;装卸区
    "\xC4\xCF\xC3\xC5\xB8\xDA\xCD\xA4",          // 南门岗亭
    "\xB6\xFE\xC2\xA5\xD7\xDF\xC0\xC8",          // 二楼走廊
    "\xC8\xFD\xC2\xA5\xD7\xDF\xC0\xC8",          // 三楼走廊
    "\xD6\xDC\xBD\xE7\xCE\xF7\xB6\xCE",          // 周界西段
    "\xD6\xDC\xBD\xE7\xB6\xAB\xB6\xCE",          // 周界东段
    "\xCA\xB3\xCC\xC3",                          // 食堂
};

const char* const kVideoStates[4] = {
    "\xD5\xFD\xB3\xA3",          // 正常
    "\xD0\xC5\xBA\xC5\xC8\xF5",  // 信号弱
    "\xCE\xDE\xD0\xC5\xBA\xC5",  // 无信号
    "\xCE\xDE\xCA\xD3\xC6\xB5",  // 无视频
};

// Video state and status of each window, as the sample monitor reports them.
const unsigned kVideoStateOf[16] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3};
const unsigned kStatusOf[16] = {1, 1, 2, 1, 3, 3, 1, 2, 1, 1, 0, 1, 1, 3, 3, 0};

// The n-th "Job" of a reply, for window n % 16.
void AppendJob(std::string& out, unsigned n) {
  char line[256];
  std::snprintf(line, sizeof line,
                "<Job ScreenNo=\"%u\" DisplayID=\"1001\" Naming=\"%s\" CameraID=\"%u\" "
                "VideoState=\"%s\" Status=\"%u\"/>\r\n",
                n % 16, kCameraNames[n % 16], 3101 + n, kVideoStates[kVideoStateOf[n % 16]],
                kStatusOf[n % 16]);
  out += line;
}

// A fixed linear congruential sequence: the same "random" shape every run.
class TSequence {
public:
  unsigned Below(unsigned n) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % n;
  }

private:
  uint32_t state_ = 20261222u;
};

const char* const kElementNames[] = {"Site", "Building", "Floor", "Room", "Camera", "Log", "Entry", "Detail"};

const char* const kWords[] = {
    "\xD5\xFD\xB3\xA3",                  // 正常
    "\xC2\xBC\xCF\xF1",                  // 录像
    "\xB8\xE6\xBE\xAF",                  // 告警
    "\xD1\xB2\xBC\xEC\xBC\xC7\xC2\xBC",  // 巡检记录
    "\xB1\xB8\xD7\xA2",                  // 备注
    "2026-12-22 13:54:54", "CPU&lt;50%", "A&amp;B", "door=open", "level 3",
};

void AppendText(std::string& out, TSequence& seq) {
  const unsigned words = 2 + seq.Below(10);
  for (unsigned w = 0; w < words; ++w) {
    if (w) out += ' ';
    out += kWords[seq.Below(sizeof kWords / sizeof kWords[0])];
  }
}

void AppendIndent(std::string& out, int depth) {
  out += "\r\n";
  out.append(size_t(depth), ' ');
}

// One element with its subtree: attributes, then a mix of text, comments,
// CDATA sections and child elements, nested up to `maxDepth`.
void AppendElement(std::string& out, TSequence& seq, int depth, int maxDepth) {
  const char* name = kElementNames[depth % 8];
  AppendIndent(out, depth);
  out += '<';
  out += name;
  const unsigned attributes = seq.Below(4);
  for (unsigned a = 0; a < attributes; ++a) {
    char attr[64];
    std::snprintf(attr, sizeof attr, a == 1 ? " note='%u'" : " id%u=\"%u\"", a, seq.Below(100000));
    out += attr;
  }
  if (depth == maxDepth || seq.Below(5) == 0) {
    if (seq.Below(2)) {
      out += "/>";
    } else {
      out += '>';
      AppendText(out, seq);
      out += "</";
      out += name;
      out += '>';
    }
    return;
  }
  out += '>';
  const unsigned children = 2 + seq.Below(3);
  for (unsigned c = 0; c < children; ++c) {
    switch (seq.Below(6)) {
      case 0:
        AppendIndent(out, depth + 1);
        AppendText(out, seq);
        break;
      case 1:
        AppendIndent(out, depth + 1);
        out += "<!-- ";
        AppendText(out, seq);
        out += " -->";
        break;
      case 2:
        AppendIndent(out, depth + 1);
        out += "<![CDATA[<raw id=\"7\">a < b && c > d ";
        AppendText(out, seq);
        out += "</raw>]]>";
        break;
      default:
        AppendElement(out, seq, depth + 1, maxDepth);
        break;
    }
  }
  AppendIndent(out, depth);
  out += "</";
  out += name;
  out += '>';
}

// One element of (f) with its subtree: both kinds of quote in its start tag,
// then a short text with entity references, a comment, a CDATA section and,
// above `maxDepth`, two or three children.
void AppendQuotedElement(std::string& out, TSequence& seq, int depth, int maxDepth) {
  const char* name = kElementNames[depth % 8];
  const unsigned words = sizeof kWords / sizeof kWords[0];
  char part[96];
  AppendIndent(out, depth);
  std::snprintf(part, sizeof part, "<%s id=\"%u\" note='%s'>", name, seq.Below(100000), kWords[seq.Below(words)]);
  out += part;
  std::snprintf(part, sizeof part, "%s &lt;%u&gt; &amp;<!-- %u -->", kWords[seq.Below(words)], seq.Below(1000),
                seq.Below(100));
  out += part;
  out += "<![CDATA[a < b && c > d]]>";
  if (depth < maxDepth) {
    const unsigned children = 2 + seq.Below(2);
    for (unsigned c = 0; c < children; ++c) AppendQuotedElement(out, seq, depth + 1, maxDepth);
    AppendIndent(out, depth);
  }
  out += "</";
  out += name;
  out += '>';
}

}  // namespace

std::string MonitorReplyBody() {
  std::string body = kDeclaration;
  body += kReplyOpen;
  for (unsigned n = 0; n < 16; ++n) AppendJob(body, n);
  body += kReplyClose;
  return body;
}

// The n-th "Job" of (d) and (e), for window n % 9: attributes in another
// order, partly in apostrophes, two camera names in one.
void AppendOtherJob(std::string& out, unsigned n) {
  char line[320];
  const unsigned w = n % 9;
  std::snprintf(line, sizeof line,
                "    <Job Status='%u' VideoState=\"%s\" DisplayID='2002' CameraID='%u-%u' "
                "Naming=\"%s %s\" ScreenNo='%u' />\r\n",
                kStatusOf[(w + 5) % 16], kVideoStates[(w + 1) % 4], 4100 + w, n * 7, kCameraNames[(w + 3) % 16],
                kCameraNames[(w + 9) % 16], w);
  out += line;
}

const char kOtherReplyOpen[] =
    "<Message Version='2'>\r\n  <SystemRet TotalMem='16384MB' MemUsage='41% (6718MB)' CPUUsage='73'/>\r\n"
    "  <QueryScreenRet FullScreenNo='-1' SplitCount='9'>\r\n";
const char kOtherReplyClose[] = "  </QueryScreenRet>\r\n</Message>\r\n";

std::string OtherMonitorReplyBody() {
  static const unsigned kOrder[] = {8, 0, 1, 2, 3, 5, 4, 6, 7, 2};
  std::string body = kDeclaration;
  body += kOtherReplyOpen;
  for (unsigned n : kOrder) AppendOtherJob(body, n);
  body += kOtherReplyClose;
  return body;
}

// As many Jobs as fit in `limit` bytes between `open` and `close`.
static std::string JobsUpTo(size_t limit, const char* open, const char* close,
                            void (*appendJob)(std::string&, unsigned)) {
  std::string body = kDeclaration;
  body += open;
  const size_t room = limit - std::strlen(close);
  std::string job;
  for (unsigned n = 0;; ++n) {
    job.clear();
    appendJob(job, n);
    if (body.size() + job.size() > room) break;
    body += job;
  }
  body += close;
  return body;
}

std::string OtherManyJobsBody(size_t limit) {
  return JobsUpTo(limit, kOtherReplyOpen, kOtherReplyClose, AppendOtherJob);
}

std::string ManyJobsBody(size_t limit) { return JobsUpTo(limit, kReplyOpen, kReplyClose, AppendJob); }

std::string MixedContentBody(size_t limit) {
  const char open[] = "<Message>\r\n<!-- archive of the site log -->";
  const char close[] = "\r\n</Message>\r\n";
  std::string body = kDeclaration;
  body += open;
  const size_t room = limit - (sizeof close - 1);
  TSequence seq;
  std::string chunk;
  for (;;) {
    chunk.clear();
    AppendElement(chunk, seq, 1, 6 + int(seq.Below(7)));
    if (body.size() + chunk.size() > room) break;
    body += chunk;
  }
  body += close;
  return body;
}

std::string QuotedNestedBody(size_t limit) {
  const char close[] = "\r\n</Message>\r\n";
  std::string body = kDeclaration;
  body += "<Message>";
  const size_t room = limit - (sizeof close - 1);
  TSequence seq;
  std::string chunk;
  for (;;) {
    chunk.clear();
    AppendQuotedElement(chunk, seq, 1, 7);
    if (body.size() + chunk.size() > room) break;
    body += chunk;
  }
  body += close;
  return body;
}

const std::string& ManyJobs() {
  static const std::string body = ManyJobsBody(kMaxBody);
  return body;
}

const std::string& OtherManyJobs() {
  static const std::string body = OtherManyJobsBody(kMaxBody);
  return body;
}

const std::string& MixedContent() {
  static const std::string body = MixedContentBody(kMaxBody);
  return body;
}

const std::string& QuotedNested() {
  static const std::string body = QuotedNestedBody(kMaxBody);
  return body;
}

}  // namespace BenchInput
