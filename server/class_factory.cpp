#include "server/class_factory.h"

#include <atomic>
#include <new>

namespace {

// The class object. Clients on any thread share it, so its count is atomic.
// The first reference belongs to the class table; while clients hold more,
// the class object holds one lock on the module.
struct CClassFactory {
  IClassFactory Iface;
  std::atomic<LONG> Ref;
  TObjectCreator Create;
};

CClassFactory* FromIface(IClassFactory* iface) {
  return reinterpret_cast<CClassFactory*>(iface);
}

HRESULT STDMETHODCALLTYPE QueryInterface(IClassFactory* iface, REFIID riid, void** object) {
  if (!object)
    return E_POINTER;
  if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = iface;
  IClassFactory_AddRef(iface);
  return S_OK;
}

ULONG STDMETHODCALLTYPE AddRef(IClassFactory* iface) {
  const LONG ref = ++FromIface(iface)->Ref;
  if (ref == 2)
    TarnikModule.Lock();
  return ref;
}

ULONG STDMETHODCALLTYPE Release(IClassFactory* iface) {
  CClassFactory* self = FromIface(iface);
  const LONG ref = --self->Ref;
  if (ref == 1)
    TarnikModule.Unlock();
  else if (ref == 0)
    delete self;
  return ref;
}

HRESULT STDMETHODCALLTYPE CreateInstance(IClassFactory* iface, IUnknown* outer, REFIID riid, void** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  if (outer && !IsEqualIID(riid, IID_IUnknown))
    return CLASS_E_NOAGGREGATION;
  return FromIface(iface)->Create(outer, riid, object);
}

HRESULT STDMETHODCALLTYPE LockServer(IClassFactory*, BOOL lock) {
  if (lock)
    TarnikModule.Lock();
  else
    TarnikModule.Unlock();
  return S_OK;
}

constexpr IClassFactoryVtbl kVtbl = {QueryInterface, AddRef, Release, CreateInstance, LockServer};

}  // namespace

HRESULT CreateClassFactory(TObjectCreator create, IClassFactory** classObject) {
  CClassFactory* created = new (std::nothrow) CClassFactory{{&kVtbl}, {1}, create};
  if (!created)
    return E_OUTOFMEMORY;
  *classObject = &created->Iface;
  return S_OK;
}
