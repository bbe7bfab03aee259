/*
 * Implements the IKiruMsgMonitorStatus COM object as hand-built function tables over one
 * TKiruMessage. CreateKiruMsgMonitorStatus makes the object with no references, and the query it
 * then runs supplies the first one. A plain object counts its own references, while an aggregated
 * one sends IUnknown calls to its controlling unknown and keeps its own count behind a separate
 * inner unknown. Property calls reach Get or Put straight from the table, or by way of Invoke,
 * which finds the same slots through the shared type information.
 */
#include "server/kiru_msg_monitor_status.h"

#include <cstddef>
#include <new>
#include <type_traits>

#include "message/kiru_message.h"
#include "server/com_auxi.h"
#include "server/resource.h"
#include "server/tarnik.h"
#include "server/tarnik_module.h"

namespace {

// What COM sees of the object, kept standard-layout so that an interface
// pointer converts back to the object.
struct TKiruInterfaces {
  IKiruMsgMonitorStatus Iface;  // plain or aggregated function table
  IUnknown Inner;               // an aggregated object's own IUnknown
  IUnknown* Outer;              // the controlling unknown; null for a plain object
  LONG Ref;                     // apartment-threaded: plain arithmetic
};

// Lifetime: the module lock is taken before the message is made and given
// back after it is gone; Release to 0 deletes the object.
struct CKiruMsgMonitorStatus : TKiruInterfaces {
  explicit CKiruMsgMonitorStatus(IUnknown* outer);

  TModuleLock ModuleLock;
  TKiruMessage Message;
};

// Iface is the first member of a standard-layout struct, so both share one address; a field placed
// ahead of it would break every call through the table.
CKiruMsgMonitorStatus* FromIface(IKiruMsgMonitorStatus* iface) {
  return static_cast<CKiruMsgMonitorStatus*>(reinterpret_cast<TKiruInterfaces*>(iface));
}

// Inner sits after Iface, so its offset is subtracted first: where pointers take 8 bytes, an Inner
// at address 1008 belongs to an object at 1000.
CKiruMsgMonitorStatus* FromInner(IUnknown* inner) {
  return static_cast<CKiruMsgMonitorStatus*>(reinterpret_cast<TKiruInterfaces*>(
      reinterpret_cast<char*>(inner) - offsetof(TKiruInterfaces, Inner)));
}

bool IsOwnInterface(REFIID riid) {
  return IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
         IsEqualIID(riid, IID_IKiruMsgMonitorStatus);
}

ULONG AddRefObject(CKiruMsgMonitorStatus* object) {
  return ++object->Ref;
}

ULONG ReleaseObject(CKiruMsgMonitorStatus* object) {
  // The count is copied to a local because the object no longer exists after the delete, when the
  // value still has to be returned.
  const LONG ref = --object->Ref;
  if (ref == 0)
    delete object;
  return ref;
}

// IUnknown of a plain object: every interface is the one function table.
HRESULT STDMETHODCALLTYPE PlainQueryInterface(IKiruMsgMonitorStatus* iface, REFIID riid, void** object) {
  if (!object)
    return E_POINTER;
  if (!IsOwnInterface(riid)) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = iface;
  AddRefObject(FromIface(iface));
  return S_OK;
}

ULONG STDMETHODCALLTYPE PlainAddRef(IKiruMsgMonitorStatus* iface) {
  return AddRefObject(FromIface(iface));
}

ULONG STDMETHODCALLTYPE PlainRelease(IKiruMsgMonitorStatus* iface) {
  return ReleaseObject(FromIface(iface));
}

// IUnknown of an aggregated object's function table goes to the outer unknown.
HRESULT STDMETHODCALLTYPE OuterQueryInterface(IKiruMsgMonitorStatus* iface, REFIID riid, void** object) {
  IUnknown* outer = FromIface(iface)->Outer;
  return IUnknown_QueryInterface(outer, riid, object);
}

// Ref is not touched on this path; in an aggregate it counts only references to the inner unknown.
ULONG STDMETHODCALLTYPE OuterAddRef(IKiruMsgMonitorStatus* iface) {
  IUnknown* outer = FromIface(iface)->Outer;
  return IUnknown_AddRef(outer);
}

ULONG STDMETHODCALLTYPE OuterRelease(IKiruMsgMonitorStatus* iface) {
  IUnknown* outer = FromIface(iface)->Outer;
  return IUnknown_Release(outer);
}

// The inner unknown of an aggregated object: IUnknown is itself, the other two
// interfaces are the function table (whose references go to the outer unknown).
HRESULT STDMETHODCALLTYPE InnerQueryInterface(IUnknown* inner, REFIID riid, void** object) {
  if (!object)
    return E_POINTER;
  CKiruMsgMonitorStatus* self = FromInner(inner);
  // IUnknown has to be tested before IsOwnInterface, which accepts it too and would hand out the
  // outer-directed table instead of the inner unknown.
  if (IsEqualIID(riid, IID_IUnknown)) {
    *object = inner;
    AddRefObject(self);
    return S_OK;
  }
  if (IsOwnInterface(riid)) {
    *object = &self->Iface;
    // The call goes through the table, so the reference lands on the outer unknown; AddRefObject
    // here would raise a count that the caller's Release never lowers.
    IKiruMsgMonitorStatus_AddRef(&self->Iface);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE InnerAddRef(IUnknown* inner) {
  return AddRefObject(FromInner(inner));
}

ULONG STDMETHODCALLTYPE InnerRelease(IUnknown* inner) {
  return ReleaseObject(FromInner(inner));
}

// IDispatch, through the registered type information.
HRESULT STDMETHODCALLTYPE GetTypeInfoCount(IKiruMsgMonitorStatus*, UINT* count) {
  if (!count)
    return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE GetTypeInfo(IKiruMsgMonitorStatus*, UINT index, LCID lcid, ITypeInfo** info) {
  if (index != 0)
    return DISP_E_BADINDEX;
  // Loading the member table allocates, and a C++ exception must not cross the COM boundary, so it
  // becomes an HRESULT.
  try {
    return TarnikModule.TypeInfo().Get(lcid, info);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT STDMETHODCALLTYPE GetIDsOfNames(IKiruMsgMonitorStatus*, REFIID, LPOLESTR* names, UINT count,
                                        LCID lcid, DISPID* ids) {
  try {
    return TarnikModule.TypeInfo().GetIDsOfNames(names, count, lcid, ids);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT STDMETHODCALLTYPE Invoke(IKiruMsgMonitorStatus* iface, DISPID id, REFIID, LCID lcid, WORD flags,
                                 DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                 UINT* argumentError) {
  try {
    return TarnikModule.TypeInfo().Invoke(iface, id, lcid, flags, params, result, exception, argumentError);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// The accessors: each is one call on the message. BSTRs are converted here,
// at the boundary; running out of memory is the only failure.
template <auto Read, class T>
HRESULT STDMETHODCALLTYPE Get(IKiruMsgMonitorStatus* iface, T* value) {
  if (!value)
    return E_POINTER;
  *value = T();
  // By now the caller's value is zero or null, so a failure below leaves nothing stale to read or
  // free.
  try {
    TKiruMessage& message = FromIface(iface)->Message;
    // Decided at compile time for each slot: T comes from the slot's function pointer type, so a
    // BSTR property takes the converting branch and a number the plain one.
    if constexpr (std::is_same_v<T, BSTR>) {
      *value = TComAuxi::StrA2BSTR((message.*Read)());
      return *value ? S_OK : E_OUTOFMEMORY;
    } else {
      *value = (message.*Read)();
      return S_OK;
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

template <auto Write, class T>
HRESULT STDMETHODCALLTYPE Put(IKiruMsgMonitorStatus* iface, T value) {
  try {
    TKiruMessage& message = FromIface(iface)->Message;
    if constexpr (std::is_same_v<T, BSTR>)
      (message.*Write)(TComAuxi::BSTR2StrA(value));
    else
      (message.*Write)(value);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

using TVtbl = IKiruMsgMonitorStatusVtbl;

// The two function tables differ only in where IUnknown goes.
constexpr TVtbl MakeVtbl(decltype(TVtbl::QueryInterface) queryInterface, decltype(TVtbl::AddRef) addRef,
                         decltype(TVtbl::Release) release) {
  using M = TKiruMessage;
  // The entries fill the slots by position, so their order must match IKiruMsgMonitorStatusVtbl
  // and, for Invoke, the registered type library. Two properties of the same type swapped here
  // would still compile and quietly answer for each other.
  return {
      queryInterface,
      addRef,
      release,
      GetTypeInfoCount,
      GetTypeInfo,
      GetIDsOfNames,
      Invoke,
      Get<&M::GetFunctions>,
      Get<&M::GetNotResult>,
      Put<&M::PutNotResult>,
      Get<&M::GetSelfDefSrcID>,
      Get<&M::GetMsgValid>,
      Get<&M::GetMsgID>,
      Get<&M::GetSrcID>,
      Put<&M::PutSrcID>,
      Get<&M::GetDestID>,
      Get<&M::GetBodySize>,
      Get<&M::GetBody>,
      Get<&M::GetMsgNo>,
      Put<&M::PutMsgNo>,
      Get<&M::GetResult>,
      Put<&M::PutResult>,
      Get<&M::GetError>,
      Put<&M::PutError>,
      Put<&M::PutClear>,
      Get<&M::GetMonitorNaming>,
      Put<&M::PutMonitorNaming>,
      Get<&M::GetScreenCount>,
      Put<&M::PutScreenCount>,
      Get<&M::GetFullScreenNo>,
      Put<&M::PutFullScreenNo>,
      Get<&M::GetIGNORE_SCREENCOUNT>,
      Get<&M::GetIGNORE_FULLSCREEN>,
      Get<&M::GetNONE_FULLSCREEN>,
      Get<&M::GetRetScreenCount>,
      Get<&M::GetRetFullScreenNo>,
      Get<&M::GetRetScreenBookmark>,
      Put<&M::PutRetScreenBookmark>,
      Get<&M::GetRetScreenStatus>,
      Get<&M::GetRetScreenStatusDesp>,
      Get<&M::GetRetScreenCameraNaming>,
      Get<&M::GetRetScreenVideoStatusDesp>,
      Get<&M::GetRetCPUUtilization>,
      Get<&M::GetRetMemUtilization>,
      Get<&M::GetRetTotalMem>,
  };
}

constexpr TVtbl kPlainVtbl = MakeVtbl(PlainQueryInterface, PlainAddRef, PlainRelease);
constexpr TVtbl kAggregatedVtbl = MakeVtbl(OuterQueryInterface, OuterAddRef, OuterRelease);
constexpr IUnknownVtbl kInnerVtbl = {InnerQueryInterface, InnerAddRef, InnerRelease};

// Ref starts at 0, not 1, since the creating query adds the first reference. The base with the
// tables is set up before ModuleLock and Message.
CKiruMsgMonitorStatus::CKiruMsgMonitorStatus(IUnknown* outer)
    : TKiruInterfaces{{outer ? &kAggregatedVtbl : &kPlainVtbl}, {&kInnerVtbl}, outer, 0} {}

}  // namespace

HRESULT CreateKiruMsgMonitorStatus(IUnknown* outer, REFIID riid, void** object) {
  CKiruMsgMonitorStatus* created = nullptr;
  try {
    created = new CKiruMsgMonitorStatus(outer);
  } catch (const std::bad_alloc&) {
    // If the message fails to construct, the finished ModuleLock member is destroyed and gives its
    // lock back, so the module can still unload.
    return E_OUTOFMEMORY;
  }
  // An aggregate is queried through Inner, since the outer object must receive the inner unknown;
  // Iface would pass the query back to the outer object.
  const HRESULT hr = outer ? IUnknown_QueryInterface(&created->Inner, riid, object)
                           : IKiruMsgMonitorStatus_QueryInterface(&created->Iface, riid, object);
  // A failed query leaves the count at 0, and Release would take it to -1 without deleting, so the
  // object is deleted directly.
  if (FAILED(hr))
    delete created;
  return hr;
}

HRESULT UpdateKiruMsgMonitorStatusRegistry(bool registering) {
  return TarnikModule.UpdateRegistryFromResource(IDR_KIRUMSGMONITORSTATUS, registering);
}
