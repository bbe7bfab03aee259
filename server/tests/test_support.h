#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "message/tests/reply_builder.h"
#include "server/com_auxi.h"
#include "server/com_ptr.h"
#include "server/registry_script.h"
#include "server/tarnik.h"

// Automation strings are owned by the server's own holder.
using TComAuxi::TBstr;

inline BSTR NewBstr(const std::wstring& text) {
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

inline std::wstring BstrText(BSTR text) {
  return std::wstring(text, SysStringLen(text));
}

// One accessor of the function table called with its result checked.
template <class T>
T Read(IKiruMsgMonitorStatus* object, HRESULT (STDMETHODCALLTYPE IKiruMsgMonitorStatus::*get)(T*)) {
  T value{};
  EXPECT_EQ(S_OK, (object->*get)(&value));
  return value;
}

// A BSTR read is never null, also for an empty text.
inline std::wstring ReadText(IKiruMsgMonitorStatus* object,
                             HRESULT (STDMETHODCALLTYPE IKiruMsgMonitorStatus::*get)(BSTR*)) {
  TBstr text;
  EXPECT_EQ(S_OK, (object->*get)(text.Put()));
  EXPECT_NE(nullptr, text.Get());
  return BstrText(text.Get());
}

inline void PutText(IKiruMsgMonitorStatus* object, HRESULT (STDMETHODCALLTYPE IKiruMsgMonitorStatus::*put)(BSTR),
                    const std::wstring& text) {
  TBstr value(NewBstr(text));
  EXPECT_EQ(S_OK, (object->*put)(value.Get()));
}

// Owns a VARIANT.
struct TVariant : VARIANT {
  TVariant() { VariantInit(this); }
  ~TVariant() { VariantClear(this); }
  TVariant(const TVariant&) = delete;
  TVariant& operator=(const TVariant&) = delete;
};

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
TComPtr<IKiruMsgMonitorStatus> CreateObject();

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
  TComPtr<IClassFactory> ClassFactory() const;
  TComPtr<IKiruMsgMonitorStatus> CreateObject() const;

private:
  std::wstring Path;
  HMODULE Module = nullptr;
  HRESULT(STDAPICALLTYPE* CanUnloadNowFn)() = nullptr;
  HRESULT(STDAPICALLTYPE* GetClassObjectFn)(REFCLSID, REFIID, void**) = nullptr;
};

inline const char* AtAddress(LONGLONG address) {
  return reinterpret_cast<const char*>(Int64ToAddress(address));
}
