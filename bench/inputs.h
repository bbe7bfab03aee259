#pragma once

#include <cstddef>
#include <string>

#include "message/reply_header.h"

// The texts the benchmarks run on. Every run generates the same bytes, so two
// runs (and tarnik and pugixml within one run) see exactly the same input.
namespace BenchInput {

inline constexpr size_t kMaxBody = kReplyMaxBodyLength;

// (a) A reply as a 16-window monitor sends it: every "Job" attribute present,
// GB2312 camera names, one of them with an entity reference.
std::string MonitorReplyBody();

// (d) The same shape from another monitor: 9 windows, the attributes in
// another order and partly in apostrophes, longer texts, reports of windows
// out of order and one twice.
std::string OtherMonitorReplyBody();

// (e) The same shape as (d), as large as (b).
std::string OtherManyJobsBody(size_t limit);

// (b) A reply body of at most `limit` bytes that is mostly "Job" elements.
std::string ManyJobsBody(size_t limit);

// (c) A body of at most `limit` bytes with deeper nesting, character data,
// comments and CDATA sections.
std::string MixedContentBody(size_t limit);

// (f) A body of at most `limit` bytes nested 7 deep, every element with
// attributes in both kinds of quote, entity references in its text, a
// comment and a CDATA section.
std::string QuotedNestedBody(size_t limit);

// (b), (e), (c) and (f) at the largest size, generated on first use and kept for the run.
const std::string& ManyJobs();
const std::string& OtherManyJobs();
const std::string& MixedContent();
const std::string& QuotedNested();

}  // namespace BenchInput
