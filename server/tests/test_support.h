#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "message/tests/reply_builder.h"
#include "server/com_auxi.h"
#include "server/tarnik.h"

// Owns one reference on a COM interface.
template <class T>
class TRef {
public:
  TRef() = default;
  ~TRef() { Reset(); }
  TRef(TRef&& other) noexcept : Ptr(std::exchange(other.Ptr, nullptr)) {}
  TRef& operator=(TRef&& other) noexcept {
    std::swap(Ptr, other.Ptr);
    return *this;
  }
  TRef(const TRef&) = delete;
  TRef& operator=(const TRef&) = delete;

  T* Get() const { return Ptr; }
  T* operator->() const { return Ptr; }
  explicit operator bool() const { return Ptr != nullptr; }
  T** Put() {
    Reset();
    return &Ptr;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  void Reset() {
    if (T* held = std::exchange(Ptr, nullptr))
      held->Release();
  }

private:
  T* Ptr = nullptr;
};

// Automation strings are owned by the server's own holder.
using TComAuxi::TBstr;

inline BSTR NewBstr(const std::wstring& text) {
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

inline std::wstring BstrText(BSTR text) {
  return std::wstring(text, SysStringLen(text));
}

// Owns a VARIANT.
struct TVariant : VARIANT {
  TVariant() { VariantInit(this); }
  ~TVariant() { VariantClear(this); }
  TVariant(const TVariant&) = delete;
  TVariant& operator=(const TVariant&) = delete;
};

// The registry form of a GUID: braces, upper-case hexadecimal.
std::wstring RegistryForm(const GUID& guid);

// tarnik.dll, which the build puts next to the test program.
std::wstring ServerPath();
std::wstring ServerDirectory();

// Runs a program to its end; its exit code, or ~0u when it could not start.
DWORD RunProgram(const std::wstring& commandLine);
// regsvr32 on tarnik.dll with the given options ("/s", "/u /s").
DWORD RunRegsvr32(const std::wstring& options);

// Under HKEY_CLASSES_ROOT.
bool KeyExists(const std::wstring& path);
std::optional<std::wstring> ReadString(const std::wstring& path, const wchar_t* name = nullptr);

// A new object made by COM from the registered class.
TRef<IKiruMsgMonitorStatus> CreateObject();

// A private copy of tarnik.dll loaded on its own, so that its module state
// (lock count, cached class object, type information) starts from nothing.
// Every reference into it must be released before it goes.
class TFreshServer {
public:
  TFreshServer();
  ~TFreshServer();
  TFreshServer(const TFreshServer&) = delete;
  TFreshServer& operator=(const TFreshServer&) = delete;

  HRESULT CanUnloadNow() const { return CanUnloadNowFn(); }
  HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object) const {
    return GetClassObjectFn(clsid, riid, object);
  }
  TRef<IClassFactory> ClassFactory() const;
  TRef<IKiruMsgMonitorStatus> CreateObject() const;

private:
  std::wstring Path;
  HMODULE Module = nullptr;
  HRESULT(STDAPICALLTYPE* CanUnloadNowFn)() = nullptr;
  HRESULT(STDAPICALLTYPE* GetClassObjectFn)(REFCLSID, REFIID, void**) = nullptr;
};

inline const char* AtAddress(LONGLONG address) {
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<uint64_t>(address)));
}
