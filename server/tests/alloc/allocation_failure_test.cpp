// Allocation failure stepped over every allocation of an exchange through the
// interface: the server's code is linked into this program, whose operator
// new fails at the n-th call. Every accessor answers S_OK or E_OUTOFMEMORY,
// no exception leaves one, nothing leaks, and the same object gives the
// answers of an exchange without failures once allocation succeeds again.
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "message/tests/alloc/failing_allocator.h"
#include "message/tests/reply_builder.h"
#include "server/tarnik.h"

// Runs one whole request/reply exchange with allocation working, keeps the answer of each step and
// the number of allocations made, then repeats the exchange once per allocation with that one made
// to fail. Steps() lists the exchange as data, RunSteps() plays the list against a TContext and
// stores answers by step index, and the test compares them with the reference by the same index.
// The step functions format into fixed buffers and the answer vectors are sized beforehand, so the
// test adds no allocations of its own to the count. After a failing pass the same object runs the
// list again and must match the reference.
STDAPI DllCanUnloadNow();
STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object);

namespace {

using I = IKiruMsgMonitorStatus;
using V = IKiruMsgMonitorStatusVtbl;

// Size in characters with the terminator. GetText cuts a text after 95 characters, so texts that
// differ only beyond that would compare equal; the longest one here has 51.
constexpr size_t kValue = 96;

// Of the four windows, 0 and 2 have a Job and 1 and 3 have none, so the bookmark steps meet both
// cases. The first name is too long for the buffer a std::string usually keeps inside itself, so
// storing it in one needs the heap. The second Job has an empty Naming beside a CameraID.
const char kReplyBody[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n<Message>\r\n"
    "<QueryScreenRet SplitCount=\"4\" FullScreenNo=\"2\">\r\n"
    "<Job ScreenNo=\"0\" Naming=\"\xB6\xAB\xC3\xC5 with a name longer than a short string\" "  // 东门
    "VideoState=\"\xD5\xFD\xB3\xA3\" Status=\"1\"/>\r\n"                                        // 正常
    "<Job ScreenNo=\"2\" Naming=\"\" CameraID=\"3103\" VideoState=\"ok\" Status=\"3\"/>\r\n"
    "</QueryScreenRet>\r\n<SystemRet CPUUsage=\"37\" MemUsage=\"62%\" TotalMem=\"4096MB\"/>\r\n</Message>\r\n";

// What the steps work on. Object changes with each pass of the test; Reply is borrowed and has to
// outlive the passes; the two BSTRs are made once, shared by the passes and freed at the end of
// the test.
struct TContext {
  I* Object;
  const std::vector<uint8_t>* Reply;
  BSTR SrcID, Naming;
};

// One accessor call; it writes what it read into `value` without allocating,
// so that the same calls run while allocations fail.
using TCall = HRESULT (*)(TContext& c, int arg, wchar_t* value);

// The accessor is a template argument, not a captured value, so each instance is a plain function
// that fits TCall. `read` starts at zero, so a call that fails without writing gives the text 0.
template <class T, HRESULT(STDMETHODCALLTYPE* V::*Field)(I*, T*)>
HRESULT GetNumber(TContext& c, int, wchar_t* value) {
  T read{};
  const HRESULT hr = (c.Object->lpVtbl->*Field)(c.Object, &read);
  // Widening to long long lets one format serve VARIANT_BOOL, LONG, ULONG and LONGLONG; a
  // VARIANT_TRUE comes out as -1.
  swprintf(value, kValue, L"%lld", static_cast<long long>(read));
  return hr;
}

template <HRESULT(STDMETHODCALLTYPE* V::*Field)(I*, BSTR*)>
HRESULT GetText(TContext& c, int, wchar_t* value) {
  // The string returned belongs to the caller, so it is copied into the fixed buffer and freed
  // here. With a null result `value` stays empty, as RunSteps() left it.
  BSTR read = nullptr;
  const HRESULT hr = (c.Object->lpVtbl->*Field)(c.Object, &read);
  if (read) {
    wcsncpy(value, read, kValue - 1);
    // wcsncpy writes no terminator when the source fills the space: a text of 95 characters or
    // more takes indexes 0 to 94, and index 95 ends it.
    value[kValue - 1] = L'\0';
    SysFreeString(read);
  }
  return hr;
}

// An address read as the bytes there: a checksum of `size` of them.
void Checksum(LONGLONG address, size_t size, wchar_t* value) {
  // Contents are compared instead of addresses, because an address may differ from one object to
  // the next while the bytes there must not.
  const uint8_t* p = Int64ToAddress(address);
  uint32_t h = 2166136261u;
  for (size_t i = 0; p && i < size; ++i) h = (h ^ p[i]) * 16777619u;
  // A null address gives none, while a valid address with size 0 gives the start value 811c9dc5,
  // so the two cases stay apart.
  swprintf(value, kValue, p ? L"%08x" : L"none", h);
}

// The size is asked for only after the address was obtained. If either call fails, `value` stays
// empty; the HRESULT returned is that of get_Body, as get_BodySize has a step of its own.
HRESULT GetBody(TContext& c, int, wchar_t* value) {
  LONGLONG body = 0;
  ULONG size = 0;
  const HRESULT hr = IKiruMsgMonitorStatus_get_Body(c.Object, &body);
  if (SUCCEEDED(hr) && SUCCEEDED(IKiruMsgMonitorStatus_get_BodySize(c.Object, &size)))
    Checksum(body, size, value);
  return hr;
}

// The accessor gives an address without a length, so the length of the reply that was sent in is
// used. A failed call leaves `stored` at 0, which reads as none.
HRESULT GetResult(TContext& c, int, wchar_t* value) {
  LONGLONG stored = 0;
  const HRESULT hr = IKiruMsgMonitorStatus_get_Result(c.Object, &stored);
  Checksum(stored, c.Reply->size(), value);
  return hr;
}

// `value` is left alone, so for a put only the HRESULT tells passes apart. The cast fits the int
// to the accessor's type: -1 becomes VARIANT_TRUE for put_NotResult.
template <class T, HRESULT(STDMETHODCALLTYPE* V::*Field)(I*, T)>
HRESULT Put(TContext& c, int arg, wchar_t*) {
  return (c.Object->lpVtbl->*Field)(c.Object, static_cast<T>(arg));
}

// The two text puts take their argument from the context, since TStep carries no more than an int.
HRESULT PutSrcID(TContext& c, int, wchar_t*) { return IKiruMsgMonitorStatus_put_SrcID(c.Object, c.SrcID); }
HRESULT PutNaming(TContext& c, int, wchar_t*) { return IKiruMsgMonitorStatus_put_MonitorNaming(c.Object, c.Naming); }
HRESULT PutReply(TContext& c, int, wchar_t*) {
  return IKiruMsgMonitorStatus_put_Result(c.Object, AddressToInt64(c.Reply->data()));
}

struct TStep {
  TCall Call;
  int Arg;
};

// Every one of the 38 accessors, in the order of an exchange: the request
// written and composed, the reply taken and read window by window, Error and
// Clear last.
std::vector<TStep> Steps() {
  // The test looks up MsgValid and RetScreenCount by their positions 6 and 25, so a step added
  // before either means changing those indexes too. The request is read before PutReply, and the
  // reply accessors come after it.
  std::vector<TStep> steps = {
      {PutSrcID, 0},
      {PutNaming, 0},
      {Put<LONG, &V::put_ScreenCount>, 4},
      {Put<LONG, &V::put_FullScreenNo>, 2},
      {Put<VARIANT_BOOL, &V::put_NotResult>, -1},
      {Put<LONG, &V::put_MsgNo>, 77},
      {GetNumber<VARIANT_BOOL, &V::get_MsgValid>, 0},
      {GetText<&V::get_DestID>, 0},
      {GetNumber<ULONG, &V::get_BodySize>, 0},
      {GetBody, 0},
      {GetText<&V::get_SrcID>, 0},
      {GetText<&V::get_MonitorNaming>, 0},
      {GetNumber<LONG, &V::get_ScreenCount>, 0},
      {GetNumber<LONG, &V::get_FullScreenNo>, 0},
      {GetNumber<VARIANT_BOOL, &V::get_NotResult>, 0},
      {GetNumber<LONG, &V::get_MsgNo>, 0},
      {GetNumber<ULONG, &V::get_Functions>, 0},
      {GetNumber<VARIANT_BOOL, &V::get_SelfDefSrcID>, 0},
      {GetNumber<LONG, &V::get_MsgID>, 0},
      {GetNumber<LONG, &V::get_IGNORE_SCREENCOUNT>, 0},
      {GetNumber<LONG, &V::get_IGNORE_FULLSCREEN>, 0},
      {GetNumber<LONG, &V::get_NONE_FULLSCREEN>, 0},
      {PutReply, 0},
      {GetNumber<LONGLONG, &V::get_Error>, 0},
      {GetResult, 0},
      {GetNumber<LONG, &V::get_RetScreenCount>, 0},
      {GetNumber<LONG, &V::get_RetFullScreenNo>, 0},
      {GetText<&V::get_RetCPUUtilization>, 0},
      {GetText<&V::get_RetMemUtilization>, 0},
      {GetText<&V::get_RetTotalMem>, 0},
  };
  // Bookmarks 0 to 3 are the windows of SplitCount 4; 4 is one past the last and covers a bookmark
  // outside the reply.
  for (int b = 0; b <= 4; ++b) {
    steps.push_back({Put<LONG, &V::put_RetScreenBookmark>, b});
    steps.push_back({GetNumber<LONG, &V::get_RetScreenBookmark>, 0});
    steps.push_back({GetNumber<LONG, &V::get_RetScreenStatus>, 0});
    steps.push_back({GetText<&V::get_RetScreenStatusDesp>, 0});
    steps.push_back({GetText<&V::get_RetScreenCameraNaming>, 0});
    steps.push_back({GetText<&V::get_RetScreenVideoStatusDesp>, 0});
  }
  steps.push_back({Put<LONGLONG, &V::put_Error>, 0});
  steps.push_back({GetResult, 0});
  // With Clear at the end, the second pass over an object starts from a cleared one, unless Clear
  // is itself the step that failed.
  steps.push_back({Put<LONG, &V::put_Clear>, 0});
  return steps;
}

// One step's outcome, held in a fixed array so that storing it needs no memory while failures are
// armed.
struct TAnswer {
  HRESULT Result;
  wchar_t Value[kValue];
  bool Threw;
};

// Runs every step, each on its own as a client calls accessors.
void RunSteps(TContext& c, const std::vector<TStep>& steps, std::vector<TAnswer>& answers) {
  // `answers` must have at least as many elements as `steps`. A step that fails does not end the
  // run: the later ones show how the object behaves after the failure.
  for (size_t s = 0; s < steps.size(); ++s) {
    TAnswer& a = answers[s];
    // The slots are reused from pass to pass and puts write no value, so an old text would
    // otherwise be taken for a new one.
    a.Value[0] = L'\0';
    a.Threw = false;
    // Catching around the single call ties an exception to its step and lets the remaining steps
    // run.
    try {
      a.Result = steps[s].Call(c, steps[s].Arg, a.Value);
    } catch (...) {
      a.Threw = true;
    }
  }
}

TEST(ServerAllocationFailure, EveryAccessorAnswersAndTheObjectRecovers) {
  const std::vector<uint8_t> reply = BuildReply(kReplyBody);
  const std::vector<TStep> steps = Steps();
  std::vector<TAnswer> reference(steps.size()), answers(steps.size());
  TContext c{nullptr, &reply, SysAllocString(L"C01, a source identifier longer than a short string"),
             SysAllocString(L"1001:192.0.2.10:7")};
  // The class object is fetched before counting begins, so the passes cover the creation of the
  // object and its accessors, not the class object's own setup.
  IClassFactory* factory = nullptr;
  ASSERT_EQ(S_OK, DllGetClassObject(CLSID_KiruMsgMonitorStatus, IID_IClassFactory,
                                    reinterpret_cast<void**>(&factory)));

  // The exchange without failures, counting its allocations.
  FailingAllocator::FailAt(0);
  ASSERT_EQ(S_OK, IClassFactory_CreateInstance(factory, nullptr, IID_IKiruMsgMonitorStatus,
                                               reinterpret_cast<void**>(&c.Object)));
  RunSteps(c, steps, reference);
  IKiruMsgMonitorStatus_Release(c.Object);
  // Read before the assertions and the message strings below, which may allocate themselves and
  // would raise the count.
  const int64_t allocations = FailingAllocator::Counted();
  for (const TAnswer& a : reference) ASSERT_EQ(S_OK, a.Result);
  // The two values show that the reference is a full exchange, with a valid request and an
  // accepted reply. Without them, passes that all fail alike would match each other.
  ASSERT_STREQ(L"1", reference[6].Value);  // MsgValid
  ASSERT_STREQ(L"4", reference[25].Value);  // RetScreenCount
  // A count near zero would leave the loop below with almost nothing to step over, and the test
  // would pass without testing.
  ASSERT_GT(allocations, 20);

  // One pass per allocation, numbered from 1. Up to allocation n a pass does the same as the
  // reference, so it is bound to reach it.
  for (int64_t n = 1; n <= allocations; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations) + " fails");
    // Taken after the trace message is built, because that message stays in memory until the pass
    // ends and would otherwise look like a leak.
    const int64_t live = FailingAllocator::Live();
    c.Object = nullptr;
    FailingAllocator::FailAt(n);
    HRESULT created = E_FAIL;
    bool threw = false;
    try {
      created = IClassFactory_CreateInstance(factory, nullptr, IID_IKiruMsgMonitorStatus,
                                             reinterpret_cast<void**>(&c.Object));
      if (c.Object) RunSteps(c, steps, answers);
    } catch (...) {
      threw = true;
    }
    // The flag is read before the allocator is reset, and failures are switched off before the
    // test macros run, since those may allocate.
    const bool hit = FailingAllocator::Failed();
    FailingAllocator::FailAt(0);
    EXPECT_TRUE(hit);
    ASSERT_FALSE(threw);

    // The failure fell inside CreateInstance, which must then leave no object behind. A new one is
    // made so that the run below has something to work on.
    if (created != S_OK) {
      EXPECT_EQ(E_OUTOFMEMORY, created);
      EXPECT_EQ(nullptr, c.Object);
      ASSERT_EQ(S_OK, IClassFactory_CreateInstance(factory, nullptr, IID_IKiruMsgMonitorStatus,
                                                   reinterpret_cast<void**>(&c.Object)));
    } else {
      for (size_t s = 0; s < steps.size(); ++s) {
        EXPECT_FALSE(answers[s].Threw) << "step " << s;
        EXPECT_TRUE(answers[s].Result == S_OK || answers[s].Result == E_OUTOFMEMORY)
            << "step " << s << ": " << std::hex << answers[s].Result;
      }
    }
    // The second run uses the object that lived through the failure; values left half-changed by
    // it would show up against the reference.
    RunSteps(c, steps, answers);
    for (size_t s = 0; s < steps.size(); ++s) {
      EXPECT_EQ(S_OK, answers[s].Result) << "step " << s << " once allocation succeeds";
      EXPECT_STREQ(reference[s].Value, answers[s].Value) << "step " << s << " once allocation succeeds";
    }
    // The object has to go before the comparison, since `live` was taken before it was created.
    IKiruMsgMonitorStatus_Release(c.Object);
    EXPECT_EQ(live, FailingAllocator::Live()) << "nothing leaks";
  }
  IClassFactory_Release(factory);
  EXPECT_EQ(S_OK, DllCanUnloadNow());
  SysFreeString(c.SrcID);
  SysFreeString(c.Naming);
}

}  // namespace
