// The object under stress, on a private copy of the DLL: ten thousand whole
// exchanges without the process growing, and eight apartments creating and
// using objects at once through the one class object.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "server/tests/test_support.h"

#include <psapi.h>  // after windows.h, which it needs

namespace {

using I = IKiruMsgMonitorStatus;

const char kReplyBody[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n<Message>\r\n"
    "<QueryScreenRet SplitCount=\"4\" FullScreenNo=\"2\">\r\n"
    "<Job ScreenNo=\"0\" DisplayID=\"1001\" Naming=\"\xB6\xAB\xC3\xC5\" CameraID=\"3101\" "  // 东门
    "VideoState=\"\xD5\xFD\xB3\xA3\" Status=\"1\"/>\r\n"                                  // 正常
    "<Job ScreenNo=\"2\" Naming=\"\" CameraID=\"3103\" VideoState=\"ok\" Status=\"3\"/>\r\n"
    "</QueryScreenRet>\r\n<SystemRet CPUUsage=\"37\" MemUsage=\"62%\" TotalMem=\"4096MB\"/>\r\n</Message>\r\n";

struct TScreen {
  LONG Status;
  const wchar_t* StatusDesp;
  const wchar_t* Camera;
  const wchar_t* Video;
};

const TScreen kScreens[] = {
    {1, L"\u5B9E\u65F6", L"\u4E1C\u95E8", L"\u6B63\u5E38"},  // 实时, 东门, 正常
    {-1, L"\u672A\u77E5", L"", L""},                          // 未知
    {3, L"\u8F6E\u5FAA", L"3103", L"ok"},                     // 轮循
    {-1, L"\u672A\u77E5", L"", L""},
};

bool TextIs(I* o, HRESULT (STDMETHODCALLTYPE I::*get)(BSTR*), const wchar_t* expected) {
  TBstr text;
  return (o->*get)(text.Put()) == S_OK && BstrText(text.Get()) == expected;
}

template <class T>
bool ValueIs(I* o, HRESULT (STDMETHODCALLTYPE I::*get)(T*), T expected) {
  T value{};
  return (o->*get)(&value) == S_OK && value == expected;
}

bool PutText(I* o, HRESULT (STDMETHODCALLTYPE I::*put)(BSTR), const wchar_t* text) {
  TBstr value(NewBstr(text));
  return (o->*put)(value.Get()) == S_OK;
}

// Creates an object, composes the request, takes the reply, reads every
// property and releases the object; true when every answer was right.
bool Exchange(IClassFactory* factory, const std::vector<uint8_t>& reply) {
  TComPtr<I> object;
  if (factory->CreateInstance(nullptr, IID_IKiruMsgMonitorStatus, object.PutVoid()) != S_OK)
    return false;
  I* o = object.Get();
  bool ok = PutText(o, &I::put_SrcID, L"C01") && PutText(o, &I::put_MonitorNaming, L"1001:192.0.2.10:7") &&
            o->put_ScreenCount(4) == S_OK && o->put_FullScreenNo(2) == S_OK;
  LONGLONG body = 0;
  ok = ok && ValueIs<VARIANT_BOOL>(o, &I::get_MsgValid, 1) && TextIs(o, &I::get_DestID, L"1001") &&
       ValueIs<ULONG>(o, &I::get_BodySize, 259) && o->get_Body(&body) == S_OK && body != 0;
  ok = ok && o->put_Result(AddressToInt64(reply.data())) == S_OK && ValueIs<LONGLONG>(o, &I::get_Error, 0) &&
       ValueIs<LONG>(o, &I::get_RetScreenCount, 4) && ValueIs<LONG>(o, &I::get_RetFullScreenNo, 2) &&
       TextIs(o, &I::get_RetCPUUtilization, L"37%") && TextIs(o, &I::get_RetMemUtilization, L"62%") &&
       TextIs(o, &I::get_RetTotalMem, L"4096MB") && TextIs(o, &I::get_SrcID, L"C01") &&
       TextIs(o, &I::get_MonitorNaming, L"1001:192.0.2.10:7");
  for (LONG b = 0; ok && b < 4; ++b) {
    const TScreen& s = kScreens[b];
    ok = o->put_RetScreenBookmark(b) == S_OK && ValueIs<LONG>(o, &I::get_RetScreenStatus, s.Status) &&
         TextIs(o, &I::get_RetScreenStatusDesp, s.StatusDesp) &&
         TextIs(o, &I::get_RetScreenCameraNaming, s.Camera) &&
         TextIs(o, &I::get_RetScreenVideoStatusDesp, s.Video);
  }
  LONGLONG stored = 0;
  return ok && o->get_Result(&stored) == S_OK && memcmp(AtAddress(stored), reply.data(), reply.size()) == 0;
}

// The process's commit charge: the private memory committed for it (the
// counter that Wine fills; its PrivateUsage stays 0).
SIZE_T PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PagefileUsage;
}

TEST(StressTest, TenThousandExchangesDoNotGrowTheProcess) {
  const std::vector<uint8_t> reply = BuildReply(kReplyBody);
  TFreshServer server;
  TComPtr<IClassFactory> factory = server.ClassFactory();
  ASSERT_TRUE(factory);
  SIZE_T settled = 0;
  for (int cycle = 1; cycle <= 10000; ++cycle) {
    ASSERT_TRUE(Exchange(factory.Get(), reply)) << "cycle " << cycle;
    if (cycle == 100) settled = PrivateBytes();
  }
  ASSERT_NE(0u, settled);
  EXPECT_LE(PrivateBytes(), settled) << "private bytes grew after the first hundred exchanges";
  factory.Reset();
  EXPECT_EQ(S_OK, server.CanUnloadNow());
}

TEST(StressTest, EightApartmentsAtOnce) {
  constexpr int kThreads = 8;
  const std::vector<uint8_t> reply = BuildReply(kReplyBody);
  TFreshServer server;
  std::atomic<int> waiting{kThreads};
  IClassFactory* factories[kThreads] = {};
  int failures[kThreads] = {};
  auto work = [&](int t) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
      failures[t] = -1;
      return;
    }
    --waiting;
    while (waiting > 0) {
    }
    if (server.GetClassObject(CLSID_KiruMsgMonitorStatus, IID_IClassFactory,
                              reinterpret_cast<void**>(&factories[t])) == S_OK) {
      for (int cycle = 0; cycle < 300; ++cycle) {
        // Objects of the apartment alive at the same time as well.
        TComPtr<I> held;
        factories[t]->CreateInstance(nullptr, IID_IKiruMsgMonitorStatus, held.PutVoid());
        if (!held || !Exchange(factories[t], reply))
          ++failures[t];
        // Through IDispatch, whose type information one of the threads loads.
        DISPID id = 0;
        LPOLESTR name = const_cast<LPOLESTR>(L"screencount");
        if (held->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id) != S_OK || id != 15)
          ++failures[t];
      }
    } else {
      failures[t] = -1;
    }
    CoUninitialize();
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(0, failures[t]) << "thread " << t;
    EXPECT_EQ(factories[0], factories[t]) << "thread " << t << " got another class object";
  }
  EXPECT_EQ(S_FALSE, server.CanUnloadNow());  // the threads still hold the class object
  for (IClassFactory* factory : factories)
    if (factory) factory->Release();
  EXPECT_EQ(S_OK, server.CanUnloadNow());
}

}  // namespace
