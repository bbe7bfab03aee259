// Composing a request: the four request properties written, then Body and
// BodySize read, as a client does before every exchange.
#include <string>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "bench/heap_counter.h"
#include "bench/memchr_floor.h"
#include "message/address.h"
#include "message/kiru_message.h"

namespace {

// The request of the worked example: split count 4, window 2 full-screen.
const char kSrcID[] = "C01";
const char kNaming[] = "1001:192.0.2.10:7";
constexpr int32_t kScreenCount = 4;
constexpr int32_t kFullScreenNo = 2;

void ComposeTarnik(benchmark::State& state) {
  TKiruMessage m;
  const auto compose = [&] {
    m.PutSrcID(kSrcID);
    m.PutMonitorNaming(kNaming);
    m.PutScreenCount(kScreenCount);
    m.PutFullScreenNo(kFullScreenNo);
    benchmark::DoNotOptimize(m.GetBody());
    benchmark::DoNotOptimize(m.GetBodySize());
  };
  compose();  // the allocations of a composition after the first
  state.counters["allocs"] = double(HeapCounter::AllocationsOf(compose));
  for (auto _ : state) compose();
}

struct TStringWriter : pugi::xml_writer {
  std::string Text;
  void write(const void* data, size_t size) override {
    Text.append(static_cast<const char*>(data), size);
  }
};

// The same request with pugixml: the same properties held as strings, the
// same elements and attributes, serialised one node per line without
// indentation. pugixml ends lines with LF alone and writes " />"; that is as
// close to the request's bytes as its options go. The naming is only split,
// not checked.
struct TPugiRequest {
  std::string SrcID;
  std::string MonitorNaming;
  int32_t ScreenCount = 0;
  int32_t FullScreenNo = -2;
  std::string DestID;
  TStringWriter Body;

  void Compose() {
    DestID.assign(MonitorNaming, 0, MonitorNaming.find(':'));
    const char* displayId = DestID.c_str();
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "gb2312";
    pugi::xml_node message = doc.append_child("Message");
    message.append_attribute("ClientID") = SrcID.c_str();
    message.append_child("Naming").text() = MonitorNaming.c_str();
    if (TKiruMessage::IsValidSplitCount(ScreenCount)) {
      pugi::xml_node split = message.append_child("SetSplit");
      split.append_attribute("DisplayID") = displayId;
      split.append_attribute("Count") = ScreenCount;
    }
    if (TKiruMessage::IsValidFullScreenNo(FullScreenNo)) {
      pugi::xml_node full = message.append_child("FullScreen");
      full.append_attribute("DisplayID") = displayId;
      full.append_attribute("ScreenNo") = FullScreenNo;
    }
    pugi::xml_node query = message.append_child("QueryScreen");
    query.append_attribute("DisplayID") = displayId;
    query.append_attribute("ScreenNo") = -1;
    message.append_child("System");
    Body.Text.clear();
    doc.save(Body, "", pugi::format_indent, pugi::encoding_utf8);
  }
};

void ComposePugixml(benchmark::State& state) {
  TPugiRequest request;
  const auto compose = [&] {
    request.SrcID = kSrcID;
    request.MonitorNaming = kNaming;
    request.ScreenCount = kScreenCount;
    request.FullScreenNo = kFullScreenNo;
    request.Compose();
    benchmark::DoNotOptimize(request.Body.Text.data());
    benchmark::DoNotOptimize(request.Body.Text.size());
  };
  compose();
  state.counters["allocs"] = double(HeapCounter::AllocationsOf(compose));
  for (auto _ : state) compose();
}

void ComposeFloor(benchmark::State& state) {
  TKiruMessage m;
  m.PutSrcID(kSrcID);
  m.PutMonitorNaming(kNaming);
  m.PutScreenCount(kScreenCount);
  m.PutFullScreenNo(kFullScreenNo);
  const char* body = reinterpret_cast<const char*>(Int64ToAddress(m.GetBody()));
  const size_t size = m.GetBodySize();
  for (auto _ : state) benchmark::DoNotOptimize(CountTagOpeners(body, size));
}

BENCHMARK(ComposeTarnik)->Name("compose/tarnik");
BENCHMARK(ComposePugixml)->Name("compose/pugixml");
BENCHMARK(ComposeFloor)->Name("compose/memchr");

}  // namespace
