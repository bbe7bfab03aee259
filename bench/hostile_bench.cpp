// Hostile reply bodies of 16 MiB against well-formed bodies of the same size:
// each is parsed (SetText) and taken as a reply (PutResult, which parses and
// walks it), and the ratio of the times shows any work that grows faster than
// the input. Peak heap is set against what a document must hold, its text and
// its element table. Every parse runs on a thread with a small stack, so a
// recursion that follows the nesting would crash it.
//
// Prints one line per case; exits 1 when a time ratio exceeds 3, a peak
// exceeds the bound, or a final table is not the one the parser's rules give.

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/heap_counter.h"
#include "bench/inputs.h"
#include "message/kiru_message.h"
#include "xml/xml_doc.h"

namespace {

constexpr size_t kBody = BenchInput::kMaxBody;
constexpr int32_t kDeep = 65535;     // the deepest nesting a record's level holds
constexpr double kMaxTimeRatio = 3.0;
constexpr double kMaxPeakRatio = 1.5;  // peak heap over text plus element table
constexpr size_t kStack = 256 * 1024;
constexpr int kRounds = 5;

// `head`, then `unit` as often as it fits, then `pad` bytes up to `size` less
// the `tail` that ends the text. Padding instead of a cut repetition keeps
// every unit whole.
std::string Fill(const std::string& head, const std::string& unit, const std::string& tail, char pad = ' ') {
  std::string s = head;
  s.reserve(kBody + 1);
  while (s.size() + unit.size() + tail.size() <= kBody) s += unit;
  s.append(kBody - tail.size() - s.size(), pad);
  return s + tail;
}

std::string Repeat(const std::string& unit, size_t count) {
  std::string s;
  s.reserve(unit.size() * count);
  for (size_t i = 0; i < count; ++i) s += unit;
  return s;
}

// References. For the deep cases: a flat root full of small self-closed
// elements; for the others: a reply full of "Job" elements.
const std::string& FlatBody() {
  static const std::string body = Fill("<Message>", "<a/>", "</Message>");
  return body;
}
const std::string& ReplyBody() { return BenchInput::ManyJobs(); }

// A reply full of "Job" elements whose attribute values are only '&' bytes.
std::string AmpersandJobs() {
  const std::string amps(40, '&');
  const std::string job = "<Job ScreenNo=\"" + amps + "\" DisplayID=\"" + amps + "\" Naming=\"" + amps +
                          "\" CameraID=\"" + amps + "\" VideoState=\"" + amps + "\" Status=\"" + amps +
                          "\"/>\r\n";
  return Fill("<Message>\r\n<QueryScreenRet SplitCount=\"16\" FullScreenNo=\"3\">\r\n", job,
              "</QueryScreenRet>\r\n<SystemRet CPUUsage=\"" + amps + "\" MemUsage=\"" + amps +
                  "\" TotalMem=\"" + amps + "\"/>\r\n</Message>\r\n");
}

std::string Attributes() {
  return Fill("<Message", " a=\"1\" b='&amp;' c=d", ">\r\n</Message>\r\n");
}

struct TOutcome {
  bool WellFormed = false;
  std::string Message;
  int32_t Records = 0;
  int32_t Capacity = 0;
  std::string Problem;  // a final table that breaks the parser's rules
};

using TCheck = std::function<std::string(const TXmlDoc&)>;

// 65,535 nested start tags and whatever follows them up to the end of the
// text: closing them implicitly brings every element to the top level, in
// document order, each nested one without its end tag.
std::string CheckAllAtTop(const TXmlDoc& doc) {
  if (doc.RecordAt(0).FirstChild != 1) return "first element not the root record's first child";
  for (int32_t i = 1; i < doc.UsedCount; ++i) {
    const TXmlElemPos& e = doc.RecordAt(i);
    const int32_t next = i + 1 < doc.UsedCount ? i + 1 : 0;
    if (e.Parent != 0 || e.FirstChild != 0 || e.NextSib != next)
      return "record " + std::to_string(i) + " not a childless top-level element in order";
    if (e.PrevSib != (i == 1 ? doc.UsedCount - 1 : i - 1)) return "record " + std::to_string(i) + ": PrevSib";
    if (e.HasFlag(EP_FIRST_SIBLING) != (i == 1)) return "record " + std::to_string(i) + ": EP_FIRST_SIBLING";
    const bool nested = i <= kDeep;
    if (e.Level() != (nested ? i - 1 : kDeep)) return "record " + std::to_string(i) + ": Level";
    if (e.HasFlag(EP_NO_END_TAG) != nested || e.TotalLen != e.HeadLen())
      return "record " + std::to_string(i) + ": extent or EP_NO_END_TAG";
  }
  return "";
}

// The same when nothing but the nested elements made a record.
std::string CheckOnlyDeep(const TXmlDoc& doc) {
  return doc.UsedCount == kDeep + 1 ? CheckAllAtTop(doc) : "not exactly 65,535 elements";
}

struct TCase {
  const char* Name;
  std::string Text;
  const std::string* Reference;
  const char* MessagePart;  // expected in the parse message; "" for a well-formed body
  TCheck Check;
};

std::vector<TCase> Cases() {
  const std::string deep = Repeat("<a>", kDeep);
  std::vector<TCase> cases;
  cases.push_back({"deep, then unmatched end tags", Fill(deep, "</b>", ""), &FlatBody(),
                   "No start tag for end tag 'b'", CheckOnlyDeep});
  cases.push_back({"deep, then self-closed elements", Fill(deep, "<b/>", ""), &FlatBody(),
                   "Element 'a' at offset 196602 not ended", CheckAllAtTop});
  cases.push_back({"nesting beyond 65,535 levels", Fill("", "<a>", ""), &FlatBody(), "nested too deep",
                   CheckOnlyDeep});
  cases.push_back({"16 MiB of attributes", Attributes(), &ReplyBody(), "too long", nullptr});
  cases.push_back({"16 MiB comment", Fill("<Message><!--", "- ->->", "--></Message>"), &ReplyBody(), "", nullptr});
  cases.push_back({"16 MiB CDATA section", Fill("<Message><![CDATA[", "]>]] >", "]]></Message>"), &ReplyBody(),
                   "", nullptr});
  cases.push_back({"16 MiB processing instruction", Fill("<Message><?pi ", "? >>? >", "?></Message>"),
                   &ReplyBody(), "", nullptr});
  cases.push_back({"16 MiB document type",
                   Fill("<!DOCTYPE Message [", "<!ELEMENT a ANY><!-- > --><?p > ?><!X>", "]><Message/>"),
                   &ReplyBody(), "", nullptr});
  cases.push_back({"unterminated quote", Fill("<Message><Job Naming=\"", "<Job a='1'/>>", ""), &ReplyBody(),
                   "unterminated", nullptr});
  cases.push_back({"only '<' bytes", Fill("", "<", "", '<'), &ReplyBody(), "Incorrect tag name character", nullptr});
  cases.push_back({"only '&' in attribute values", AmpersandJobs(), &ReplyBody(), "", nullptr});
  return cases;
}

// Runs `work` on a thread whose stack is far smaller than any recursion over
// 65,535 levels would need.
void OnSmallStack(const std::function<void()>& work) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kStack);
  pthread_t thread;
  auto run = [](void* w) -> void* {
    (*static_cast<const std::function<void()>*>(w))();
    return nullptr;
  };
  if (pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work)) != 0) {
    std::perror("pthread_create");
    std::exit(2);
  }
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// The fastest of a few rounds, in milliseconds.
double Time(const std::function<void()>& work) {
  double best = 1e300;
  for (int r = 0; r < kRounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    OnSmallStack(work);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

struct TMeasure {
  double ParseMs, IntakeMs;
  double PeakRatio;  // peak heap of the parse over text plus table
  TOutcome Outcome;
};

TMeasure Measure(const std::string& text, const TCheck& check) {
  TMeasure m{};
  size_t peak = 0;
  OnSmallStack([&] {
    peak = HeapCounter::PeakAbove([&] {
      TXmlDoc doc;
      m.Outcome.WellFormed = doc.SetText(text.c_str());
      m.Outcome.Message = doc.ParseMessage;
      m.Outcome.Records = doc.UsedCount;
      m.Outcome.Capacity = doc.Capacity;
      if (check) m.Outcome.Problem = check(doc);
    });
  });
  // What a parsed document must hold: its text and its element table.
  const double bound = double(text.size() + 1) + double(m.Outcome.Capacity) * sizeof(TXmlElemPos);
  m.PeakRatio = double(peak) / bound;
  m.ParseMs = Time([&] {
    TXmlDoc doc;
    doc.SetText(text.c_str());
  });
  const std::vector<uint8_t> reply = BenchInput::ReplyMessage(text);
  const int64_t address = int64_t(uint64_t(reinterpret_cast<uintptr_t>(reply.data())));
  m.IntakeMs = Time([&] {
    TKiruMessage message;
    message.PutResult(address);
  });
  return m;
}

}  // namespace

int main() {
  std::printf("%-34s %9s %9s %7s %9s %7s %6s  %s\n", "body (16 MiB)", "parse ms", "ref ms", "ratio", "intake ms",
              "ratio", "peak", "verdict");
  bool allGood = true;
  const TMeasure flat = Measure(FlatBody(), nullptr);
  const TMeasure reply = Measure(ReplyBody(), nullptr);
  if (!flat.Outcome.WellFormed || !reply.Outcome.WellFormed) {
    std::printf("reference bodies not well-formed\n");
    return 2;
  }
  for (const TCase& c : Cases()) {
    const TMeasure ref = c.Reference == &FlatBody() ? flat : reply;
    const TMeasure m = Measure(c.Text, c.Check);
    const double parseRatio = m.ParseMs / ref.ParseMs;
    const double intakeRatio = m.IntakeMs / ref.IntakeMs;
    std::string verdict;
    if (parseRatio > kMaxTimeRatio || intakeRatio > kMaxTimeRatio) verdict += " too slow;";
    if (m.PeakRatio > kMaxPeakRatio) verdict += " too much memory;";
    const bool expectWellFormed = c.MessagePart[0] == '\0';
    if (m.Outcome.WellFormed != expectWellFormed || m.Outcome.Message.find(c.MessagePart) == std::string::npos)
      verdict += " unexpected result \"" + m.Outcome.Message + "\";";
    if (!m.Outcome.Problem.empty()) verdict += " table: " + m.Outcome.Problem + ";";
    if (c.Text.size() != kBody) verdict += " wrong size;";
    if (verdict.empty()) verdict = " ok";
    allGood = allGood && verdict == " ok";
    std::printf("%-34s %9.1f %9.1f %7.2f %9.1f %7.2f %6.2f %s\n", c.Name, m.ParseMs, ref.ParseMs, parseRatio,
                m.IntakeMs, intakeRatio, m.PeakRatio, verdict.c_str());
  }
  std::printf("references: flat root %.1f ms (%d elements), reply %.1f ms (%d elements); peak ratio %.2f and %.2f\n",
              flat.ParseMs, flat.Outcome.Records - 1, reply.ParseMs, reply.Outcome.Records - 1, flat.PeakRatio,
              reply.PeakRatio);
  return allGood ? 0 : 1;
}
