// Loading a large body into a document: SetText alone on (b), (c) and (f), against
// pugixml's parse of the same bytes and the memchr floor.
#include <string>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "bench/heap_counter.h"
#include "bench/inputs.h"
#include "bench/memchr_floor.h"
#include "xml/xml_doc.h"
#include "xml/xml_elem_pos.h"

namespace {

using TInput = const std::string& (*)();

// Reports the heap peak as bytes per byte of input, so that texts of different sizes compare: a
// peak of 48 MiB over a 16 MiB text shows as 3. The length divides, so it must not be 0.
void SetPeak(benchmark::State& state, size_t peak, size_t length) {
  state.counters["peak_B_per_B"] = double(peak) / double(length);
}

// The heap peak, the verdict and the element count come from one untimed parse ahead of the loop,
// so that measuring them adds nothing to the reported time.
void SetTextTarnik(benchmark::State& state, TInput input) {
  const std::string& text = input();
  bool wellFormed = false;
  int32_t elements = 0;
  const size_t peak = HeapCounter::PeakAbove([&] {
    TXmlDoc doc;
    wellFormed = doc.SetText(text.c_str());
    // One of the used records is not counted as an element: a UsedCount of 5 gives 4.
    elements = doc.UsedCount - 1;
  });
  // A parse that stopped at an error would be timed over less than the whole text, so a rejected
  // input gives no figure.
  if (!wellFormed) return state.SkipWithError("input not well-formed");
  for (auto _ : state) {
    // A new document for each pass puts its construction, allocations and destruction into the
    // time; a reused one could keep its buffers.
    TXmlDoc doc;
    benchmark::DoNotOptimize(doc.SetText(text.c_str()));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  SetPeak(state, peak, text.size());
  // The document's own copy of the text and one record per element.
  state.counters["bound_B_per_B"] =
      double(text.size() + sizeof(TXmlElemPos) * size_t(elements)) / double(text.size());
  state.counters["elements"] = elements;
}

void SetTextPugixml(benchmark::State& state, TInput input, unsigned options) {
  const std::string& text = input();
  bool parsed = false;
  const size_t peak = HeapCounter::PeakAbove([&] {
    pugi::xml_document doc;
    // load_buffer works on a private copy, so the shared input stays unchanged for later passes
    // and the copy counts in the peak.
    parsed = bool(doc.load_buffer(text.data(), text.size(), options));
  });
  if (!parsed) return state.SkipWithError("pugixml rejected the input");
  for (auto _ : state) {
    pugi::xml_document doc;
    benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size(), options));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  SetPeak(state, peak, text.size());
}

void SetTextPugixmlDefault(benchmark::State& state, TInput input) {
  SetTextPugixml(state, input, pugi::parse_default);
}

void SetTextPugixmlMinimal(benchmark::State& state, TInput input) {
  SetTextPugixml(state, input, pugi::parse_minimal);
}

void SetTextFloor(benchmark::State& state, TInput input) {
  const std::string& text = input();
  for (auto _ : state) benchmark::DoNotOptimize(CountTagOpeners(text.c_str(), text.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void SetTextBandwidth(benchmark::State& state, TInput input) {
  const std::string& text = input();
  // The string's own NUL at text.size() is what the search finds; a NUL inside the text would end
  // it early.
  for (auto _ : state) benchmark::DoNotOptimize(ReadThrough(text.c_str(), text.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void Register(const std::string& group, TInput input) {
  const auto add = [&](const char* variant, void (*run)(benchmark::State&, TInput)) {
    // The input goes along as a function, not as a text, so a benchmark that is filtered out never
    // asks for its body.
    benchmark::RegisterBenchmark((group + "/" + variant).c_str(), run, input)
        ->Unit(benchmark::kMillisecond);
  };
  add("tarnik", SetTextTarnik);
  add("pugixml", SetTextPugixmlDefault);
  add("pugixml_minimal", SetTextPugixmlMinimal);
  add("memchr", SetTextFloor);
  add("memchr_all", SetTextBandwidth);
}

// Initialising this constant runs the registrations before main; the comma operators keep their
// order and leave true as the value.
const bool gRegistered =
    (Register("settext_b", BenchInput::ManyJobs), Register("settext_c", BenchInput::MixedContent),
     Register("settext_f", BenchInput::QuotedNested), true);

}  // namespace
