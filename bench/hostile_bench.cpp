// Hostile reply bodies of 16 MiB against well-formed bodies of the same size:
// each is parsed (SetText) and taken as a reply (PutResult, which parses and
// walks it), and the ratio of the times shows any work that grows faster than
// the input. Peak heap is set against what a document must hold, its text and
// its element table. Every parse runs on a thread with a small stack, so a
// recursion that follows the nesting would crash it.
//
// Prints one line per case (only those whose name holds the first argument,
// when one is given); exits 1 when a time ratio exceeds 2.5, a peak
// exceeds the bound, or a final table is not the one the parser's rules give.

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/heap_counter.h"
#include "bench/inputs.h"
#include "message/address.h"
#include "message/kiru_message.h"
#include "message/tests/reply_builder.h"
#include "xml/xml_doc.h"

namespace {

constexpr size_t kBody = BenchInput::kMaxBody;
constexpr int32_t kDeep = 65535;  // nested start tags of the deep cases
constexpr double kMaxTimeRatio = 2.5;
// Peak heap over text plus element table. Beyond both, a parse holds a copy
// of each open element's name (at most the text again) and the open-tag stack
// and index, which the nesting limit bounds.
constexpr double kMaxPeakRatio = 2.5;
constexpr size_t kStack = 256 * 1024;
constexpr int kRounds = 5;

// `head`, then `unit` as often as it fits, then `pad` bytes and the `tail`
// that ends the text, 16 MiB in all. Padding instead of a cut repetition
// keeps every unit whole.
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

// References. For the cases that nest deep or open an element every few
// bytes: a flat root full of small self-closed elements, as many elements as
// such a text can hold; for a reply of short "Job" elements: the same "Job"
// elements, as many of the same length, quoted plainly; for the others: a
// reply full of "Job" elements.
const std::string& FlatBody() {
  static const std::string body = Fill("<Message>", "<a/>", "</Message>");
  return body;
}
const std::string& ShortJobsBody() {
  static const std::string body = Fill("<Message><QueryScreenRet SplitCount=\"16\">", "<Job ScreenNo=\"1\" Naming=\"bc\"/>",
                                       "</QueryScreenRet></Message>");
  return body;
}
const std::string& ReplyBody() { return BenchInput::ManyJobs(); }

// The reference's name in the report, one word.
const char* ReferenceName(const std::string* reference) {
  if (reference == &FlatBody()) return "flat-root";
  if (reference == &ShortJobsBody()) return "short-jobs";
  return "reply-body";
}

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
  int32_t Capacity = 0;
  std::string Problem;  // a final table that breaks the parser's rules
};

using TCheck = std::function<std::string(const TXmlDoc&)>;

// `nested` start tags, each inside the one before, and whatever follows them
// up to the end of the text: closing the nested ones implicitly brings every
// element to the top level, in document order, each nested one without its
// end tag and with the level it was opened at.
TCheck AllAtTop(int32_t nested, int32_t elements) {
  return [nested, elements](const TXmlDoc& doc) -> std::string {
    if (doc.UsedCount != elements + 1) return "not " + std::to_string(elements) + " elements";
    if (doc.RecordAt(0).FirstChild != 1) return "first element not the root record's first child";
    for (int32_t i = 1; i < doc.UsedCount; ++i) {
      const TXmlElemPos& e = doc.RecordAt(i);
      const std::string at = "record " + std::to_string(i) + ": ";
      const int32_t next = i + 1 < doc.UsedCount ? i + 1 : 0;
      if (e.Parent != 0 || e.FirstChild != 0 || e.NextSib != next) return at + "not a top-level element in order";
      if (e.PrevSib != (i == 1 ? doc.UsedCount - 1 : i - 1)) return at + "PrevSib";
      if (e.HasFlag(EP_FIRST_SIBLING) != (i == 1)) return at + "EP_FIRST_SIBLING";
      const bool isNested = i <= nested;
      if (e.Level() != (isNested ? i - 1 : nested)) return at + "Level";
      if (e.HasFlag(EP_NO_END_TAG) != isNested || e.TotalLen != e.HeadLen()) return at + "extent or EP_NO_END_TAG";
    }
    return "";
  };
}

struct TCase {
  const char* Name;
  std::string Text;
  const std::string* Reference;
  const char* Message;  // the parse message; "" for a well-formed body
  TCheck Check;
};

// Nested start tags whose names are distinct and full of forms an end tag
// could use ("t0000001=a=a=...").
std::string FormsInNames() {
  std::string s;
  s.reserve(kBody + 1);
  char head[16];
  for (int n = 0;; ++n) {
    std::snprintf(head, sizeof head, "<t%07d", n);
    const std::string tag = head + Repeat("=a", 200) + ">";
    if (s.size() + tag.size() > kBody) break;
    s += tag;
  }
  return s + std::string(kBody - s.size(), ' ');
}

// End tags are looked up by name once one has missed: the text opens with
// such a miss, then `block` as often as it fits inside the root.
std::string AfterAMiss(const std::string& block) { return Fill("<r></zz>", block, "</r>"); }
constexpr const char* kAfterMiss = "No start tag for end tag 'zz' at offset 3";

// `count` nested start tags named `prefix` and a serial number, then `end`
// that many times, then the end tag of a tag around them, which closes them.
std::string NestedThen(int32_t count, const std::string& prefix, const std::string& end) {
  std::string s = "<g>";
  char serial[16];
  for (int32_t n = 0; n < count; ++n) {
    std::snprintf(serial, sizeof serial, "%07d", n);
    s += "<" + prefix + serial + ">";
  }
  return s + Repeat(end, size_t(count)) + "</g>";
}

// Names whose FNV-1a hashes fall into 2,048 neighbouring slots of a 2^18 table,
// which once made every push and pop probe a run as long as the nesting: a
// block of 65,534 of them nested, then their end tags.
std::string CollidingNames() {
  std::string open, close;
  char name[16];
  for (uint32_t n = 0, found = 0; found < uint32_t(kDeep) - 1; ++n) {
    std::snprintf(name, sizeof name, "c%x", n);
    uint32_t h = 2166136261u;
    for (const char* p = name; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    if ((h & 0x3FFFF) >= 2048) continue;
    ++found;
    open += std::string("<") + name + ">";
    close = std::string("</") + name + ">" + close;
  }
  return open + close;
}

std::vector<TCase> Cases() {
  const std::string deep = Repeat("<a>", kDeep);
  const int32_t fillEnd = int32_t((kBody - deep.size()) / 4);  // units of 4 bytes after the nesting
  const std::string forms = FormsInNames();
  const int32_t formTags = int32_t(std::count(forms.begin(), forms.end(), '<'));
  std::vector<TCase> cases;
  cases.push_back({"deep, then unmatched end tags", Fill(deep, "</b>", ""), &FlatBody(), "Root element has sibling",
                   AllAtTop(kDeep, kDeep)});
  // End tags of an open name's first byte and length that name none: the
  // form filter lets them through, and the tree must refuse them.
  cases.push_back({"deep, then end tags near an open name", Fill(Repeat("<ab>", kDeep), "</ac>", ""), &FlatBody(),
                   "Root element has sibling", AllAtTop(kDeep, kDeep)});
  cases.push_back({"deep, then self-closed elements", Fill(deep, "<b/>", ""), &FlatBody(), "Root element has sibling",
                   AllAtTop(kDeep, kDeep + fillEnd)});
  cases.push_back({"nesting beyond 65,535 levels", Fill("", "<a>", ""), &FlatBody(), "Root element has sibling",
                   AllAtTop(kDeep + 1, kDeep + 1)});
  cases.push_back({"16 MiB of attributes", Attributes(), &ReplyBody(), "No root element", nullptr});
  cases.push_back({"16 MiB comment", Fill("<Message><!--", "- ->->", "--></Message>"), &ReplyBody(), "", nullptr});
  cases.push_back({"16 MiB CDATA section", Fill("<Message><![CDATA[", "]>]] >", "]]></Message>"), &ReplyBody(),
                   "", nullptr});
  cases.push_back({"16 MiB processing instruction", Fill("<Message><?pi ", "? >>? >", "?></Message>"),
                   &ReplyBody(), "", nullptr});
  cases.push_back({"16 MiB document type",
                   Fill("<!DOCTYPE Message [", "<!ELEMENT a ANY><!-- > --><?p > ?><!X>", "]><Message/>"),
                   &ReplyBody(), "", nullptr});
  cases.push_back({"unterminated quote", Fill("<Message><Job Naming=\"", "<Job a='1'/>>", ""), &ReplyBody(),
                   "Element tag at offset 9 unterminated", nullptr});
  cases.push_back({"only '<' bytes", Fill("", "<", "", '<'), &ReplyBody(), "No root element", nullptr});
  cases.push_back({"only '&' in attribute values", AmpersandJobs(), &ReplyBody(), "", nullptr});
  // Found while proving the above: each once cost far more than its size.
  cases.push_back({"names full of end-tag forms", forms, &FlatBody(), "Root element has sibling",
                   AllAtTop(std::min(formTags, kDeep + 1), std::min(formTags, kDeep + 1))});
  // End tags looked up by name, each shape once quadratic or close to it.
  const std::string longPrefix(1000, 'p');
  const std::string longName(100000, 'n');
  const std::string formBytes = Repeat("=a[b]", 20);
  cases.push_back({"crafted hash collisions", AfterAMiss(CollidingNames()), &FlatBody(), kAfterMiss, nullptr});
  cases.push_back({"names sharing 1,000-byte prefixes",
                   AfterAMiss(NestedThen(1000, longPrefix, "</" + longPrefix + ">")), &FlatBody(), kAfterMiss,
                   nullptr});
  cases.push_back({"100,000-byte names", AfterAMiss(NestedThen(20, longName, "</" + longName.substr(0, 1000) + ">")),
                   &FlatBody(), kAfterMiss, nullptr});
  cases.push_back({"names holding '=', '[' and ']'",
                   AfterAMiss(NestedThen(1000, "t" + formBytes, "</t" + formBytes.substr(0, 52) + "c>")), &FlatBody(),
                   kAfterMiss, nullptr});
  cases.push_back({"distinct names, end tags matching none", AfterAMiss(NestedThen(kDeep - 2, "d", "</d>")),
                   &FlatBody(), kAfterMiss, nullptr});
  cases.push_back({"quotes paired apart by the walk",
                   Fill("<Message><QueryScreenRet SplitCount=\"16\">", "<Job ScreenNo=1 Naming=b'c ' />",
                        "</QueryScreenRet></Message>"),
                   &ShortJobsBody(), "", nullptr});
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

// How long one run of `work` takes, in milliseconds.
double Time(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  OnSmallStack(work);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

struct TTimes {
  double ParseMs = 1e300, IntakeMs = 1e300;  // each the fastest of kRounds
};

// The parse (SetText) and the intake (PutResult) of `text`.
void TimeOnce(const std::string& text, const std::vector<uint8_t>& reply, TTimes& best) {
  best.ParseMs = std::min(best.ParseMs, Time([&] {
    TXmlDoc doc;
    doc.SetText(text.c_str());
  }));
  const int64_t address = AddressToInt64(reply.data());
  best.IntakeMs = std::min(best.IntakeMs, Time([&] {
    TKiruMessage message;
    message.PutResult(address);
  }));
}

// A body's and its reference's times, measured in alternating rounds, so that
// a change in the machine's load reaches both alike.
std::pair<TTimes, TTimes> TimeBeside(const std::string& text, const std::string& reference) {
  const std::vector<uint8_t> reply = BuildReply(text), referenceReply = BuildReply(reference);
  std::pair<TTimes, TTimes> times;
  for (int r = 0; r < kRounds; ++r) {
    TimeOnce(text, reply, times.first);
    TimeOnce(reference, referenceReply, times.second);
  }
  return times;
}

struct TMeasure {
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
      m.Outcome.Capacity = doc.Capacity;
      if (check) m.Outcome.Problem = check(doc);
    });
  });
  // What a parsed document must hold: its text and its element table.
  const double bound = double(text.size() + 1) + double(m.Outcome.Capacity) * sizeof(TXmlElemPos);
  m.PeakRatio = double(peak) / bound;
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  std::printf("%-40s %9s %9s %7s %9s %9s %7s %6s  %-10s %s\n", "body (16 MiB)", "parse ms", "ref ms", "ratio",
              "intake ms", "ref ms", "ratio", "peak", "reference", "verdict");
  bool allGood = true;
  for (const std::string* reference : {&FlatBody(), &ShortJobsBody(), &ReplyBody()}) {
    if (!Measure(*reference, nullptr).Outcome.WellFormed) {
      std::printf("reference body %s not well-formed\n", ReferenceName(reference));
      return 2;
    }
  }
  for (const TCase& c : Cases()) {
    if (std::string(c.Name).find(only) == std::string::npos) continue;
    const TMeasure m = Measure(c.Text, c.Check);
    const auto [times, ref] = TimeBeside(c.Text, *c.Reference);
    const double parseRatio = times.ParseMs / ref.ParseMs;
    const double intakeRatio = times.IntakeMs / ref.IntakeMs;
    std::string verdict;
    if (parseRatio > kMaxTimeRatio || intakeRatio > kMaxTimeRatio) verdict += " too slow;";
    if (m.PeakRatio > kMaxPeakRatio) verdict += " too much memory;";
    if (m.Outcome.WellFormed != (c.Message[0] == '\0') || m.Outcome.Message != c.Message)
      verdict += " unexpected result \"" + m.Outcome.Message + "\";";
    if (!m.Outcome.Problem.empty()) verdict += " table: " + m.Outcome.Problem + ";";
    if (c.Text.size() != kBody) verdict += " wrong size;";
    if (verdict.empty()) verdict = " ok";
    allGood = allGood && verdict == " ok";
    std::printf("%-40s %9.1f %9.1f %7.2f %9.1f %9.1f %7.2f %6.2f  %-10s%s\n", c.Name, times.ParseMs, ref.ParseMs,
                parseRatio, times.IntakeMs, ref.IntakeMs, intakeRatio, m.PeakRatio, ReferenceName(c.Reference),
                verdict.c_str());
  }
  return allGood ? 0 : 1;
}
