/*
 * Holds the process-wide state of the COM server and does the work behind the DLL's exports. A
 * class request builds the class object once under ClassTableLock and then queries the kept
 * pointer. Registration runs embedded scripts and the type library calls, stopping at the first
 * failure. The destructor gives back the type information and the class object.
 */
#include "server/tarnik_module.h"

#include <new>
#include <string>
#include <vector>

#include "server/class_factory.h"
#include "server/com_ptr.h"
#include "server/kiru_msg_monitor_status.h"
#include "server/registry_script.h"
#include "server/resource.h"
#include "server/tarnik.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

CtarnikModule TarnikModule;

namespace {

// The address of this linker symbol is the module's load address, which is what an HINSTANCE
// holds, so no handle has to be saved in the entry function.
HINSTANCE ModuleInstance() {
  return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(ModuleInstance(), &path[0], static_cast<DWORD>(path.size()));
    // A returned length equal to the buffer size means the path was cut off, so the buffer
    // doubles, from 260 to 520 and on. A failure returns 0 and gives an empty path.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// Registration runs in the system default locale; the caller's is restored
// on every way out.
class TSystemThreadLocale {
public:
  TSystemThreadLocale() { SetThreadLocale(LOCALE_SYSTEM_DEFAULT); }
  ~TSystemThreadLocale() { SetThreadLocale(Saved); }
  TSystemThreadLocale(const TSystemThreadLocale&) = delete;
  TSystemThreadLocale& operator=(const TSystemThreadLocale&) = delete;

private:
  // Initialized before the constructor body runs, so it reads the caller's locale before
  // SetThreadLocale replaces it.
  const LCID Saved = GetThreadLocale();
};

}  // namespace

// InitFailed can ask both critical sections because the class declares them, and so constructs
// them, before it; reordering the members would break this.
CtarnikModule::CtarnikModule()
    : LibID(LIBID_tarnikLib),
      AppID(APPID_tarnik),
      InitFailed(!ModuleLock.IsCreated() || !ClassTableLock.IsCreated()),
      ClassEntry{&CLSID_KiruMsgMonitorStatus, UpdateKiruMsgMonitorStatusRegistry, CreateClassFactory,
                 CreateKiruMsgMonitorStatus, nullptr} {}

CtarnikModule::~CtarnikModule() {
  KiruTypeInfo.Release();
  if (ClassEntry.ClassObject) {
    IClassFactory_Release(ClassEntry.ClassObject);
    ClassEntry.ClassObject = nullptr;
  }
}

HRESULT CtarnikModule::GetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(clsid, *ClassEntry.Clsid))
    return CLASS_E_CLASSNOTAVAILABLE;
  IClassFactory* classObject = nullptr;
  {
    // Two threads asking at once could otherwise both build a class object, and one would be lost.
    TCriticalSectionLock lock(ClassTableLock);
    if (!ClassEntry.ClassObject) {
      const HRESULT hr = ClassEntry.CreateClassObject(ClassEntry.CreateObject, &ClassEntry.ClassObject);
      if (FAILED(hr))
        return hr;
    }
    classObject = ClassEntry.ClassObject;
  }
  // The query can run outside the lock because the table keeps its reference until termination.
  return IClassFactory_QueryInterface(classObject, riid, object);
}

HRESULT CtarnikModule::RegisterServer() {
  try {
    TSystemThreadLocale locale;
    HRESULT hr = UpdateRegistryFromResource(IDR_APPID, true);
    if (SUCCEEDED(hr))
      hr = ClassEntry.UpdateRegistry(true);
    if (SUCCEEDED(hr))
      hr = UpdateTypeLib(true);
    return hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CtarnikModule::UnregisterServer() {
  try {
    TSystemThreadLocale locale;
    HRESULT hr = ClassEntry.UpdateRegistry(false);
    if (SUCCEEDED(hr))
      hr = UpdateTypeLib(false);
    if (SUCCEEDED(hr))
      hr = UpdateRegistryFromResource(IDR_APPID, false);
    return hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CtarnikModule::UpdateRegistryFromResource(UINT id, bool registering) {
  const HINSTANCE instance = ModuleInstance();
  const HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), L"REGISTRY");
  const HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
  const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  if (!bytes)
    return HRESULT_FROM_WIN32(GetLastError());
  const int size = static_cast<int>(SizeofResource(instance, resource));

  // The size is passed because resource data has no terminating null to rely on; the first call
  // counts the characters and the second converts them.
  std::wstring script(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, bytes, size, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes, size, &script[0], static_cast<int>(script.size()));
  const std::vector<TScriptVariable> variables = {
      {L"APPID", RegistryForm(AppID)},
      {L"CLSID", RegistryForm(*ClassEntry.Clsid)},
      {L"LIBID", RegistryForm(LibID)},
      {L"MODULE", ModulePath()},
  };
  return RunRegistryScript(script, variables, registering);
}

// The type library is the module's "TYPELIB" 1, which LoadTypeLibEx finds by
// the module's path.
HRESULT CtarnikModule::UpdateTypeLib(bool registering) {
  std::wstring path = ModulePath();
  TComPtr<ITypeLib> library;
  // REGKIND_NONE loads without registering, which leaves any registry change to the explicit calls
  // below.
  HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.Put());
  if (FAILED(hr))
    return hr;
  if (registering) {
    std::wstring helpDirectory = path.substr(0, path.find_last_of(L'\\'));
    return RegisterTypeLib(library.Get(), &path[0], &helpDirectory[0]);
  }
  TLIBATTR* attributes = nullptr;
  hr = ITypeLib_GetLibAttr(library.Get(), &attributes);
  if (FAILED(hr))
    return hr;
  hr = UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                         attributes->lcid, attributes->syskind);
  // Released only now, since UnRegisterTypeLib reads its fields.
  ITypeLib_ReleaseTLibAttr(library.Get(), attributes);
  return hr;
}
