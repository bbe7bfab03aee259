// The exports, the class object and the module's lock count, each on a
// private copy of the DLL so that the module starts from nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/tests/test_support.h"

namespace {

TEST(ModuleTest, DllGetClassObjectServesOnlyTheClass) {
  TFreshServer server;
  // Starts as a non-null value so that the check below proves the failing call set it to null.
  void* answer = reinterpret_cast<void*>(1);
  EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, server.GetClassObject(IID_IKiruMsgMonitorStatus, IID_IClassFactory, &answer));
  EXPECT_EQ(nullptr, answer);
  EXPECT_EQ(E_POINTER, server.GetClassObject(CLSID_KiruMsgMonitorStatus, IID_IClassFactory, nullptr));
  answer = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, server.GetClassObject(CLSID_KiruMsgMonitorStatus, IID_IDispatch, &answer));
  EXPECT_EQ(nullptr, answer);

  TComPtr<IUnknown> unknown;
  ASSERT_EQ(S_OK, server.GetClassObject(CLSID_KiruMsgMonitorStatus, IID_IUnknown, unknown.PutVoid()));
  TComPtr<IClassFactory> first = server.ClassFactory();
  TComPtr<IClassFactory> second = server.ClassFactory();
  // Asking for either interface, and asking twice, gives one and the same class object.
  EXPECT_EQ(static_cast<void*>(unknown.Get()), first.Get());
  EXPECT_EQ(first.Get(), second.Get());
}

TEST(ModuleTest, DllCanUnloadNowFollowsEveryLock) {
  TFreshServer server;
  EXPECT_EQ(S_OK, server.CanUnloadNow());

  TComPtr<IClassFactory> factory = server.ClassFactory();
  EXPECT_EQ(S_FALSE, server.CanUnloadNow());  // a client holds the class object
  // One reference is the client's and one is kept by the module for its cached class object, so
  // this AddRef makes three.
  EXPECT_EQ(3u, factory->AddRef());
  EXPECT_EQ(2u, factory->Release());
  EXPECT_EQ(S_FALSE, server.CanUnloadNow());

  TComPtr<IKiruMsgMonitorStatus> object;
  ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IKiruMsgMonitorStatus, object.PutVoid()));
  // The factory is let go first, so that from here on the object alone keeps the module in use.
  factory.Reset();
  EXPECT_EQ(S_FALSE, server.CanUnloadNow());  // an object lives
  object.Reset();
  EXPECT_EQ(S_OK, server.CanUnloadNow());  // only the cached class object is left

  factory = server.ClassFactory();
  // The lock belongs to the module, not to the pointer it was made through: it outlasts the Reset,
  // and a class object fetched anew can undo it.
  EXPECT_EQ(S_OK, factory->LockServer(TRUE));
  factory.Reset();
  EXPECT_EQ(S_FALSE, server.CanUnloadNow());
  factory = server.ClassFactory();
  EXPECT_EQ(S_OK, factory->LockServer(FALSE));
  factory.Reset();
  EXPECT_EQ(S_OK, server.CanUnloadNow());
}

TEST(ModuleTest, CreateInstanceChecksItsArguments) {
  TFreshServer server;
  TComPtr<IClassFactory> factory = server.ClassFactory();
  EXPECT_EQ(E_POINTER, factory->CreateInstance(nullptr, IID_IUnknown, nullptr));

  TComPtr<IUnknown> outer;  // any unknown serves as the outer one here
  ASSERT_EQ(S_OK, factory->QueryInterface(IID_IUnknown, outer.PutVoid()));
  void* answer = reinterpret_cast<void*>(1);
  // An aggregated object has to be asked for as IUnknown at creation, so an outer unknown together
  // with another interface is refused.
  EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer.Get(), IID_IDispatch, &answer));
  EXPECT_EQ(nullptr, answer);

  // An interface the object lacks: the object is gone again at once.
  answer = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IClassFactory, &answer));
  EXPECT_EQ(nullptr, answer);
  outer.Reset();
  factory.Reset();
  // The object made for the unsupported interface no longer counts; had it survived, the answer
  // would be S_FALSE.
  EXPECT_EQ(S_OK, server.CanUnloadNow());

  factory = server.ClassFactory();
  for (const IID* iid : {&IID_IUnknown, &IID_IDispatch, &IID_IKiruMsgMonitorStatus}) {
    TComPtr<IUnknown> object;
    EXPECT_EQ(S_OK, factory->CreateInstance(nullptr, *iid, object.PutVoid()));
    EXPECT_NE(nullptr, object.Get());
  }
}

TEST(ModuleTest, ClassObjectAnswersItsTwoInterfaces) {
  TFreshServer server;
  TComPtr<IClassFactory> factory = server.ClassFactory();
  void* answer = nullptr;
  ASSERT_EQ(S_OK, factory->QueryInterface(IID_IUnknown, &answer));
  EXPECT_EQ(static_cast<void*>(factory.Get()), answer);
  // Gives back the reference that QueryInterface added, since `answer` is a raw pointer.
  factory->Release();
  answer = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, factory->QueryInterface(IID_IDispatch, &answer));
  EXPECT_EQ(nullptr, answer);
}

TEST(ModuleTest, TwoThreadsAtOnceGetTheSameClassObject) {
  // The class object is first created once per loaded copy, so each round needs a fresh server to
  // give the two threads a new chance to collide.
  for (int round = 0; round < 20; ++round) {
    TFreshServer server;
    std::atomic<int> waiting{2};
    IClassFactory* factories[2] = {};
    HRESULT results[2] = {E_FAIL, E_FAIL};
    auto ask = [&](int i) {
      // Each thread reports in and then spins until the other has done so too, which brings the
      // two calls as close together as possible.
      --waiting;
      while (waiting > 0) {
      }
      results[i] = server.GetClassObject(CLSID_KiruMsgMonitorStatus, IID_IClassFactory,
                                         reinterpret_cast<void**>(&factories[i]));
    };
    std::thread first(ask, 0), second(ask, 1);
    first.join();
    second.join();
    ASSERT_EQ(S_OK, results[0]);
    ASSERT_EQ(S_OK, results[1]);
    EXPECT_EQ(factories[0], factories[1]) << "round " << round;
    // Both threads received a reference of their own to the one object, so it is released twice;
    // after that the module must be free to unload.
    factories[0]->Release();
    factories[1]->Release();
    EXPECT_EQ(S_OK, server.CanUnloadNow());
  }
}

}  // namespace
