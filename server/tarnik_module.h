#pragma once

#include <windows.h>
#include <unknwn.h>

#include <atomic>

#include "server/critical_section.h"
#include "server/kiru_type_info.h"

// Makes an object of a class queried for riid: plain, or with outer the
// inner object of an aggregate.
using TObjectCreator = HRESULT (*)(IUnknown* outer, REFIID riid, void** object);

// An entry of the class table.
struct TClassEntry {
  const CLSID* Clsid;
  HRESULT (*UpdateRegistry)(bool registering);
  HRESULT (*CreateClassObject)(TObjectCreator create, IClassFactory** classObject);
  TObjectCreator CreateObject;
  IClassFactory* ClassObject;  // made on the first request, kept until termination
};

// The state of the in-process server, one per process. Construction happens
// before the entry function runs; destruction is the module's termination.
class CtarnikModule {
public:
  CtarnikModule();
  ~CtarnikModule();
  CtarnikModule(const CtarnikModule&) = delete;
  CtarnikModule& operator=(const CtarnikModule&) = delete;

  // Set when a critical section could not be created; the DLL then refuses to load.
  bool HasInitFailed() const { return InitFailed; }

  void Lock() { ++LockCount; }
  void Unlock() { --LockCount; }
  LONG GetLockCount() const { return LockCount; }

  HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object);
  HRESULT RegisterServer();
  HRESULT UnregisterServer();
  // Runs one of the module's "REGISTRY" resources with the replacement
  // variables APPID, CLSID, LIBID and MODULE.
  HRESULT UpdateRegistryFromResource(UINT id, bool registering);

  TKiruTypeInfo& TypeInfo() { return KiruTypeInfo; }

private:
  HRESULT UpdateTypeLib(bool registering);

  std::atomic<LONG> LockCount{0};
  TCriticalSection ModuleLock;  // guards the loading of the type information
  TCriticalSection ClassTableLock;
  const GUID& LibID;
  const GUID& AppID;
  const bool InitFailed;
  TClassEntry ClassEntry;
  TKiruTypeInfo KiruTypeInfo{ModuleLock};
};

extern CtarnikModule TarnikModule;

// One lock on the module for the holder's lifetime.
class TModuleLock {
public:
  TModuleLock() { TarnikModule.Lock(); }
  ~TModuleLock() { TarnikModule.Unlock(); }
  TModuleLock(const TModuleLock&) = delete;
  TModuleLock& operator=(const TModuleLock&) = delete;
};
