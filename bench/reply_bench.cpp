// Taking a reply: writing its address to Result and reading what a client
// reads, on (a) a monitor's 16-window reply, (d) another monitor's, and (b)
// and (e), 16 MiB ones of their shapes.
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "bench/client_reads.h"
#include "bench/heap_counter.h"
#include "bench/inputs.h"
#include "bench/memchr_floor.h"
#include "bench/pugi_reply.h"
#include "message/address.h"
#include "message/kiru_message.h"
#include "message/reply_header.h"
#include "message/tests/reply_builder.h"
#include "xml/xml_doc.h"
#include "xml/xml_elem_pos.h"

namespace {

using TInput = std::string (*)();

std::string SmallBody() { return BenchInput::MonitorReplyBody(); }
std::string OtherSmallBody() { return BenchInput::OtherMonitorReplyBody(); }
// ManyJobs returns a reference to a text kept for the run, while TInput returns by value, so this
// makes a copy. It is made while the reply is built, before anything is measured.
std::string LargeBody() { return BenchInput::ManyJobs(); }
std::string OtherLargeBody() { return BenchInput::OtherManyJobs(); }

// Takes the reply once each way and compares, so both sides do the same work.
bool SameIntake(const std::vector<uint8_t>& reply) {
  TKiruMessage m;
  m.PutResult(AddressToInt64(reply.data()));
  TPugiReply r(pugi::parse_default);
  r.Take(reply.data());
  // Two intakes that both failed could also agree, so the reply must have been taken without error
  // and have given at least one window before the comparison counts.
  return m.GetError() == 0 && m.GetRetScreenCount() > 0 && SameResult(m, r);
}

// The message receives the reply as a bare address, so the vector has to outlive every call that
// uses it. Checks and memory figures come first, then one warm-up intake, then the timed loop.
void TakeReplyTarnik(benchmark::State& state, TInput input, bool large) {
  const std::vector<uint8_t> reply = BuildReply(input());
  if (!SameIntake(reply)) return state.SkipWithError("results differ from pugixml's");
  const int64_t address = AddressToInt64(reply.data());
  if (large) {
    int32_t elements = 0;
    const size_t peak = HeapCounter::PeakAbove([&] {
      // A message made inside the measured call starts with no buffers, so the peak covers all
      // that a first intake needs.
      TKiruMessage m;
      m.PutResult(address);
    });
    {
      // This second parse only supplies the element count for the bound. It stands outside the
      // measured call, so its memory does not enter the peak.
      TXmlDoc doc;
      doc.SetText(reinterpret_cast<const char*>(reply.data() + kReplyHeaderSize));
      elements = doc.UsedCount - 1;
    }
    // Both ratios are per byte of the body, without the header, though the bound's numerator
    // counts the whole stored reply.
    const double length = double(reply.size() - kReplyHeaderSize);
    state.counters["peak_B_per_B"] = double(peak) / length;
    // The stored reply, which the document parses in place, and one record per element.
    state.counters["bound_B_per_B"] = double(reply.size() + sizeof(TXmlElemPos) * size_t(elements)) / length;
  }
  // One message serves all passes, so the loop times a client that takes reply after reply, not
  // the cost of setting up a new object.
  TKiruMessage m;
  const auto take = [&] {
    m.PutResult(address);
    benchmark::DoNotOptimize(ReadAsClient(m));
  };
  take();  // the allocations of a reply after the first
  // Counting runs the intake once more. It has to follow the warm-up call, or the allocations of a
  // first reply would be counted as well.
  if (!large) state.counters["allocs"] = double(HeapCounter::AllocationsOf(take));
  for (auto _ : state) take();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.size()));
}

// Follows the same steps as the other intake, with a fresh object for the peak and a reused one
// for the loop, so that the two sets of figures compare.
void TakeReplyPugixml(benchmark::State& state, TInput input, bool large, unsigned options) {
  const std::vector<uint8_t> reply = BuildReply(input());
  if (large) {
    const size_t peak = HeapCounter::PeakAbove([&] {
      TPugiReply r(options);
      r.Take(reply.data());
    });
    state.counters["peak_B_per_B"] = double(peak) / double(reply.size() - kReplyHeaderSize);
  }
  TPugiReply r(options);
  const auto take = [&] {
    r.Take(reply.data());
    benchmark::DoNotOptimize(ReadAsClient(r));
  };
  take();
  if (!large) state.counters["allocs"] = double(HeapCounter::AllocationsOf(take));
  for (auto _ : state) take();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.size()));
}

void TakeReplyFloor(benchmark::State& state, TInput input) {
  const std::vector<uint8_t> reply = BuildReply(input());
  const char* text = reinterpret_cast<const char*>(reply.data());
  // The count is bounded by the size and not by a NUL, so zero bytes in the binary header do not
  // end it before the body.
  for (auto _ : state) benchmark::DoNotOptimize(CountTagOpeners(text, reply.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.size()));
}

void Register(const std::string& group, TInput input, bool large) {
  // Large replies are shown in milliseconds and small ones in microseconds. The same flag decides
  // whether the intake benchmarks report memory ratios or an allocation count.
  const auto unit = large ? benchmark::kMillisecond : benchmark::kMicrosecond;
  benchmark::RegisterBenchmark((group + "/tarnik").c_str(), TakeReplyTarnik, input, large)->Unit(unit);
  benchmark::RegisterBenchmark((group + "/pugixml").c_str(), TakeReplyPugixml, input, large,
                               pugi::parse_default)
      ->Unit(unit);
  benchmark::RegisterBenchmark((group + "/memchr").c_str(), TakeReplyFloor, input)->Unit(unit);
}

const bool gRegistered =
    (Register("small_reply", SmallBody, false), Register("small_reply_d", OtherSmallBody, false),
     Register("take_reply_b", LargeBody, true), Register("take_reply_e", OtherLargeBody, true), true);

}  // namespace
