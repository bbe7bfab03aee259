// The object through its function table: every accessor, QueryInterface,
// reference counts, the BSTR rules and aggregation.
#include <gtest/gtest.h>

#include <tuple>

#include "server/tests/test_support.h"

namespace {

using I = IKiruMsgMonitorStatus;

template <class T>
using TGet = HRESULT (STDMETHODCALLTYPE I::*)(T*);

// Every get accessor, in the order of the interface.
const auto kGets = std::make_tuple(
    &I::get_Functions, &I::get_NotResult, &I::get_SelfDefSrcID, &I::get_MsgValid, &I::get_MsgID,
    &I::get_SrcID, &I::get_DestID, &I::get_BodySize, &I::get_Body, &I::get_MsgNo, &I::get_Result,
    &I::get_Error, &I::get_MonitorNaming, &I::get_ScreenCount, &I::get_FullScreenNo,
    &I::get_IGNORE_SCREENCOUNT, &I::get_IGNORE_FULLSCREEN, &I::get_NONE_FULLSCREEN, &I::get_RetScreenCount,
    &I::get_RetFullScreenNo, &I::get_RetScreenBookmark, &I::get_RetScreenStatus, &I::get_RetScreenStatusDesp,
    &I::get_RetScreenCameraNaming, &I::get_RetScreenVideoStatusDesp, &I::get_RetCPUUtilization,
    &I::get_RetMemUtilization, &I::get_RetTotalMem);

// Passing nullptr through TGet gives it the right pointer type for each accessor, so one template
// covers numbers and strings.
template <class T>
void ExpectNullRejected(I* object, TGet<T> get) {
  EXPECT_EQ(E_POINTER, (object->*get)(nullptr));
}

// The text that stands for a value the reply did not give.
const std::wstring kUnknown = L"\u672A\u77E5";  // 未知

// Composes the example request and takes a reply, so that the accessors of
// the interface read values that differ from each other.
void PrepareDistinctState(I* object, std::vector<uint8_t>& reply) {
  // `reply` is filled for the caller, who later compares its bytes with the stored copy. Request
  // and reply get different numbers, 4 and 6 windows, full screen 2 and 9, so a read from the
  // wrong side is noticed.
  PutText(object, &I::put_SrcID, L"C01");
  PutText(object, &I::put_MonitorNaming, L"1001:192.0.2.10:7");
  EXPECT_EQ(S_OK, object->put_ScreenCount(4));
  EXPECT_EQ(S_OK, object->put_FullScreenNo(2));
  // Reading Body has the request composed. It must happen before the reply is put, because
  // composing starts the reply side over.
  EXPECT_NE(0, Read(object, &I::get_Body));
  reply = BuildReply(
      "<Message><QueryScreenRet SplitCount=\"6\" FullScreenNo=\"9\">"
      "<Job ScreenNo=\"5\" Naming=\"cam5\" VideoState=\"video5\" Status=\"1\"/></QueryScreenRet>"
      "<SystemRet CPUUsage=\"37\" MemUsage=\"512\" TotalMem=\"2048\"/></Message>",
      5);
  EXPECT_EQ(S_OK, object->put_Result(AddressToInt64(reply.data())));
  EXPECT_EQ(S_OK, object->put_RetScreenBookmark(5));
  // 5 is neither VARIANT_TRUE nor VARIANT_FALSE; it shows later that the value is kept as it was
  // given.
  EXPECT_EQ(S_OK, object->put_NotResult(5));
  EXPECT_EQ(S_OK, object->put_MsgNo(77));
}

TEST(ObjectTest, EveryGetReachesItsOwnAccessor) {
  TComPtr<I> object = CreateObject();
  std::vector<uint8_t> reply;
  PrepareDistinctState(object.Get(), reply);
  I* o = object.Get();

  // Calls that reached a neighbouring slot of the function table would mostly read another value
  // or type, which is what the distinct state is for.
  EXPECT_EQ(128u, Read(o, &I::get_Functions));
  EXPECT_EQ(5, Read(o, &I::get_NotResult));
  EXPECT_EQ(0, Read(o, &I::get_SelfDefSrcID));
  EXPECT_EQ(1, Read(o, &I::get_MsgValid));
  EXPECT_EQ(5108, Read(o, &I::get_MsgID));
  EXPECT_EQ(L"C01", ReadText(o, &I::get_SrcID));
  EXPECT_EQ(L"1001", ReadText(o, &I::get_DestID));
  EXPECT_EQ(259u, Read(o, &I::get_BodySize));
  EXPECT_EQ(0, std::string(AtAddress(Read(o, &I::get_Body))).compare(0, 5, "<?xml"));
  EXPECT_EQ(77, Read(o, &I::get_MsgNo));
  const LONGLONG result = Read(o, &I::get_Result);
  ASSERT_NE(0, result);
  // A different address with equal bytes means the object keeps its own copy, not the caller's
  // buffer.
  EXPECT_NE(AddressToInt64(reply.data()), result);
  EXPECT_EQ(0, memcmp(reply.data(), AtAddress(result), reply.size()));
  EXPECT_EQ(0x3000003C00000005, Read(o, &I::get_Error));
  EXPECT_EQ(L"1001:192.0.2.10:7", ReadText(o, &I::get_MonitorNaming));
  EXPECT_EQ(4, Read(o, &I::get_ScreenCount));
  EXPECT_EQ(2, Read(o, &I::get_FullScreenNo));
  EXPECT_EQ(0, Read(o, &I::get_IGNORE_SCREENCOUNT));
  EXPECT_EQ(-2, Read(o, &I::get_IGNORE_FULLSCREEN));
  EXPECT_EQ(-1, Read(o, &I::get_NONE_FULLSCREEN));
  EXPECT_EQ(6, Read(o, &I::get_RetScreenCount));
  EXPECT_EQ(9, Read(o, &I::get_RetFullScreenNo));
  EXPECT_EQ(5, Read(o, &I::get_RetScreenBookmark));
  EXPECT_EQ(1, Read(o, &I::get_RetScreenStatus));
  EXPECT_EQ(L"\u5B9E\u65F6", ReadText(o, &I::get_RetScreenStatusDesp));  // 实时
  EXPECT_EQ(L"cam5", ReadText(o, &I::get_RetScreenCameraNaming));
  EXPECT_EQ(L"video5", ReadText(o, &I::get_RetScreenVideoStatusDesp));
  EXPECT_EQ(L"37%", ReadText(o, &I::get_RetCPUUtilization));
  EXPECT_EQ(L"512", ReadText(o, &I::get_RetMemUtilization));
  EXPECT_EQ(L"2048", ReadText(o, &I::get_RetTotalMem));
}

TEST(ObjectTest, EveryPutReachesItsOwnAccessor) {
  TComPtr<I> object = CreateObject();
  I* o = object.Get();
  // Read back as 0x1234, so the flag is not reduced to true or false.
  EXPECT_EQ(S_OK, o->put_NotResult(0x1234));
  EXPECT_EQ(0x1234, Read(o, &I::get_NotResult));
  PutText(o, &I::put_SrcID, L"S9");
  EXPECT_EQ(L"S9", ReadText(o, &I::get_SrcID));
  EXPECT_EQ(S_OK, o->put_MsgNo(-7));
  EXPECT_EQ(-7, Read(o, &I::get_MsgNo));
  PutText(o, &I::put_MonitorNaming, L"7:8:192.0.2.1:9");
  EXPECT_EQ(L"7:8:192.0.2.1:9", ReadText(o, &I::get_MonitorNaming));
  EXPECT_EQ(S_OK, o->put_ScreenCount(16));
  EXPECT_EQ(16, Read(o, &I::get_ScreenCount));
  // 15 is the last index of 16 windows; the test of rejected values shows that 16 is refused.
  EXPECT_EQ(S_OK, o->put_FullScreenNo(15));
  EXPECT_EQ(15, Read(o, &I::get_FullScreenNo));

  const std::vector<uint8_t> reply = BuildReply(
      "<Message><QueryScreenRet SplitCount=\"4\" FullScreenNo=\"-1\"/></Message>");
  EXPECT_EQ(S_OK, o->put_Result(AddressToInt64(reply.data())));
  EXPECT_EQ(4, Read(o, &I::get_RetScreenCount));
  EXPECT_EQ(S_OK, o->put_RetScreenBookmark(3));
  EXPECT_EQ(3, Read(o, &I::get_RetScreenBookmark));
  // Setting Error also drops the stored reply, so Result reads 0 two lines on.
  EXPECT_EQ(S_OK, o->put_Error(0x0000000700000009));
  EXPECT_EQ(0x0000000700000009, Read(o, &I::get_Error));
  EXPECT_EQ(0, Read(o, &I::get_Result));

  // Clear touches both sides: the source, message number and full-screen number of the request,
  // the window count of the reply, and the composed body.
  EXPECT_EQ(S_OK, o->put_Clear(0));
  EXPECT_EQ(L"", ReadText(o, &I::get_SrcID));
  EXPECT_EQ(0, Read(o, &I::get_MsgNo));
  EXPECT_EQ(-2, Read(o, &I::get_FullScreenNo));
  EXPECT_EQ(0, Read(o, &I::get_RetScreenCount));
  EXPECT_EQ(0u, Read(o, &I::get_BodySize));
}

TEST(ObjectTest, NewObjectReadsTheDefaults) {
  TComPtr<I> object = CreateObject();
  I* o = object.Get();
  EXPECT_EQ(0, Read(o, &I::get_MsgValid));
  EXPECT_EQ(0u, Read(o, &I::get_BodySize));
  // Even without a request Body is a readable address, holding an empty text, so a client can read
  // it without testing for null.
  EXPECT_EQ('\0', *AtAddress(Read(o, &I::get_Body)));
  EXPECT_EQ(0, Read(o, &I::get_Result));
  EXPECT_EQ(-1, Read(o, &I::get_RetScreenStatus));
  // The texts fall into two groups: names and the video text are empty when not set, while the
  // status description and the system figures read as unknown.
  for (TGet<BSTR> get : {&I::get_SrcID, &I::get_DestID, &I::get_MonitorNaming, &I::get_RetScreenCameraNaming,
                         &I::get_RetScreenVideoStatusDesp})
    EXPECT_EQ(L"", ReadText(o, get));
  for (TGet<BSTR> get : {&I::get_RetScreenStatusDesp, &I::get_RetCPUUtilization, &I::get_RetMemUtilization,
                         &I::get_RetTotalMem})
    EXPECT_EQ(kUnknown, ReadText(o, get));
}

TEST(ObjectTest, RejectedValuesStillSucceed) {
  TComPtr<I> object = CreateObject();
  I* o = object.Get();
  // 5 is not an accepted count. The put answers S_OK all the same, and only the unchanged 0 shows
  // that the value was turned down.
  EXPECT_EQ(S_OK, o->put_ScreenCount(5));
  EXPECT_EQ(0, Read(o, &I::get_ScreenCount));
  EXPECT_EQ(S_OK, o->put_FullScreenNo(16));
  EXPECT_EQ(-2, Read(o, &I::get_FullScreenNo));
  // Unlike the numbers, a bad naming is noticed through MsgValid, which stays 0.
  PutText(o, &I::put_MonitorNaming, L"no:such::naming");
  EXPECT_EQ(0, Read(o, &I::get_MsgValid));
  // A bookmark below zero is ignored and the old one stays.
  EXPECT_EQ(S_OK, o->put_RetScreenBookmark(-1));
  EXPECT_EQ(0, Read(o, &I::get_RetScreenBookmark));
}

TEST(ObjectTest, EveryGetRejectsANullResultPointer) {
  TComPtr<I> object = CreateObject();
  // The accessors differ in type, so they are kept in a tuple; std::apply unpacks it and the fold
  // runs the check on one after the other.
  std::apply([&](auto... get) { (ExpectNullRejected(object.Get(), get), ...); }, kGets);
}

TEST(ObjectTest, StringGetsReturnANewStringEachTime) {
  TComPtr<I> object = CreateObject();
  PutText(object.Get(), &I::put_SrcID, L"C01");
  TBstr first, second;
  ASSERT_EQ(S_OK, object->get_SrcID(first.Put()));
  ASSERT_EQ(S_OK, object->get_SrcID(second.Put()));
  // Two reads give two strings with equal text, as each caller frees the one it received.
  EXPECT_NE(first.Get(), second.Get());
  EXPECT_EQ(BstrText(first.Get()), BstrText(second.Get()));
}

TEST(ObjectTest, StringPutsFollowTheBoundaryRules) {
  // Texts pass through the ANSI code page, so the expectations below hold only under 936; the test
  // stops here under another one.
  ASSERT_EQ(936u, GetACP()) << "the tests expect the ANSI code page of the target systems";
  TComPtr<I> object = CreateObject();
  I* o = object.Get();
  // The same rules are run on both text properties, each as a pair of its put and its get.
  for (auto [put, get] : {std::pair(&I::put_SrcID, &I::get_SrcID),
                          std::pair(&I::put_MonitorNaming, &I::get_MonitorNaming)}) {
    PutText(o, put, L"before");
    // A null BSTR counts as an empty string in COM. The text put just before makes sure that the
    // empty result comes from this call.
    EXPECT_EQ(S_OK, (o->*put)(nullptr));
    EXPECT_EQ(L"", ReadText(o, get));
    // The length 5 is given so that the zero inside reaches the accessor; the text is cut there
    // and leaves ab.
    PutText(o, put, std::wstring(L"ab\0cd", 5));
    EXPECT_EQ(L"ab", ReadText(o, get));
    PutText(o, put, L"\u76D1\u89C6\u5668");  // 监视器
    EXPECT_EQ(L"\u76D1\u89C6\u5668", ReadText(o, get));
    // A character without a place in the code page is replaced by a question mark, and the letters
    // around it are kept.
    PutText(o, put, L"a\u0E01b");  // Thai, not in code page 936
    EXPECT_EQ(L"a?b", ReadText(o, get));
  }
}

TEST(ObjectTest, StringPutsReachTheMessageAsAnsiText) {
  TComPtr<I> object = CreateObject();
  PutText(object.Get(), &I::put_SrcID, L"\u76D1");  // 监, GB2312 BC E0
  PutText(object.Get(), &I::put_MonitorNaming, L"1001");
  const std::string body = AtAddress(Read(object.Get(), &I::get_Body));
  // The source goes into the ClientID attribute as the two bytes BC E0, not as UTF-16 or UTF-8.
  EXPECT_NE(std::string::npos, body.find("<Message ClientID=\"\xBC\xE0\">\r\n")) << body;
}

TEST(ObjectTest, QueryInterfaceAnswersExactlyThreeInterfacesWithOnePointer) {
  TComPtr<I> object = CreateObject();
  for (const IID* iid : {&IID_IUnknown, &IID_IDispatch, &IID_IKiruMsgMonitorStatus}) {
    void* answer = nullptr;
    ASSERT_EQ(S_OK, object->QueryInterface(*iid, &answer));
    // The three interfaces share one pointer, so a client may compare or cast between them without
    // another query.
    EXPECT_EQ(static_cast<void*>(object.Get()), answer);
    object->Release();
  }
  for (const IID* iid : {&IID_IClassFactory, &IID_IProvideClassInfo, &IID_ISupportErrorInfo,
                         &IID_IConnectionPointContainer, &IID_IPersist, &IID_IMarshal}) {
    // Starts non-null so that a refusal which forgot to clear the result would be seen.
    void* answer = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, object->QueryInterface(*iid, &answer));
    EXPECT_EQ(nullptr, answer);
  }
  EXPECT_EQ(E_POINTER, object->QueryInterface(IID_IUnknown, nullptr));
}

TEST(ObjectTest, AddRefAndReleaseReturnTheNewCount) {
  TComPtr<I> object = CreateObject();
  EXPECT_EQ(2u, object->AddRef());
  EXPECT_EQ(3u, object->AddRef());
  EXPECT_EQ(2u, object->Release());
  EXPECT_EQ(1u, object->Release());
}

// An outer unknown that counts its references and hands every other
// interface to the inner object, as an aggregate does.
class TCountingOuter : public IUnknown {
public:
  // Begins at 1 for the test itself; whatever is above that was taken through the aggregate.
  LONG Count = 1;
  // The inner object's own unknown, which the test fills in and releases by hand.
  IUnknown* Inner = nullptr;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    // The outer answers IUnknown itself, as the whole aggregate must show a single identity.
    if (IsEqualIID(riid, IID_IUnknown)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    // Inner has to be the unknown that does not delegate; a pointer that sends queries back to the
    // outer would make the two call each other without end.
    return Inner ? Inner->QueryInterface(riid, object) : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++Count; }
  ULONG STDMETHODCALLTYPE Release() override { return --Count; }
};

TEST(ObjectTest, AggregatedObjectDelegatesToTheOuterUnknown) {
  TFreshServer server;
  TCountingOuter outer;
  {
    TComPtr<IClassFactory> factory = server.ClassFactory();
    // The inner unknown is written straight into the outer. The block ends the factory's reference
    // early, so that it does not disturb the unload checks at the end.
    ASSERT_EQ(S_OK, factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.Inner)));
  }
  // Creation leaves no reference on the outer: an inner object that held its owner would keep both
  // alive for good.
  EXPECT_EQ(1, outer.Count);
  EXPECT_NE(static_cast<IUnknown*>(&outer), outer.Inner);

  void* answer = nullptr;
  // Asked through its own unknown, the inner object answers IUnknown with itself and counts on its
  // own; the Release brings it back to 1.
  ASSERT_EQ(S_OK, outer.Inner->QueryInterface(IID_IUnknown, &answer));
  EXPECT_EQ(outer.Inner, answer);
  EXPECT_EQ(1u, outer.Inner->Release());

  I* kiru = nullptr;
  ASSERT_EQ(S_OK, outer.Inner->QueryInterface(IID_IKiruMsgMonitorStatus, reinterpret_cast<void**>(&kiru)));
  EXPECT_EQ(2, outer.Count);  // the reference went to the outer unknown
  ASSERT_EQ(S_OK, outer.Inner->QueryInterface(IID_IDispatch, &answer));
  EXPECT_EQ(static_cast<void*>(kiru), answer);
  EXPECT_EQ(3, outer.Count);
  // Released through the interface the query gave, which takes the outer count from 3 to 2.
  static_cast<IDispatch*>(answer)->Release();

  // The count returned is the outer's, going from 2 to 3 and back, since the interface passes both
  // calls on.
  EXPECT_EQ(3u, kiru->AddRef());
  EXPECT_EQ(2u, kiru->Release());
  // Through the interface, IUnknown is the outer's and not the inner's, unlike the query on Inner
  // above. It raises the count to 3, and the release on the outer returns it to 2.
  ASSERT_EQ(S_OK, kiru->QueryInterface(IID_IUnknown, &answer));
  EXPECT_EQ(static_cast<void*>(static_cast<IUnknown*>(&outer)), answer);
  EXPECT_EQ(2u, outer.Release());
  ASSERT_EQ(S_OK, kiru->QueryInterface(IID_IKiruMsgMonitorStatus, &answer));  // through outer to inner
  EXPECT_EQ(static_cast<void*>(kiru), answer);
  kiru->Release();

  // The accessors must work in an aggregate too, for a number that is set and for a text that has
  // its default.
  EXPECT_EQ(S_OK, kiru->put_ScreenCount(4));
  LONG count = 0;
  EXPECT_EQ(S_OK, kiru->get_ScreenCount(&count));
  EXPECT_EQ(4, count);
  TBstr text;
  EXPECT_EQ(S_OK, kiru->get_RetTotalMem(text.Put()));
  EXPECT_EQ(kUnknown, BstrText(text.Get()));

  // Gives up the last interface reference, which leaves the outer at 1 while the inner object
  // still lives and holds the module.
  kiru->Release();
  EXPECT_EQ(1, outer.Count);
  EXPECT_EQ(S_FALSE, server.CanUnloadNow());
  // The inner unknown's last reference ends the object, and with it the module's last lock.
  EXPECT_EQ(0u, outer.Inner->Release());
  EXPECT_EQ(S_OK, server.CanUnloadNow());
}

}  // namespace
