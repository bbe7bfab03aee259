#pragma once

#include <windows.h>
#include <oaidl.h>

#include <vector>

#include "server/com_auxi.h"
#include "server/com_ptr.h"
#include "server/critical_section.h"

// The type information of IKiruMsgMonitorStatus, shared by every object of
// the process. It is loaded from the registered type library by the first
// call that needs it, under the module's lock; a failed load is tried again by
// the next call. Loaded once, it stays until Release at module termination,
// so readers use it without the lock.
class TKiruTypeInfo {
public:
  explicit TKiruTypeInfo(TCriticalSection& moduleLock) : ModuleLock(moduleLock) {}
  TKiruTypeInfo(const TKiruTypeInfo&) = delete;
  TKiruTypeInfo& operator=(const TKiruTypeInfo&) = delete;

  // The type information with a reference added for the caller.
  HRESULT Get(LCID lcid, ITypeInfo** info);
  // A single name is first looked up exactly in the member table, then, like
  // every other request, by the type information, which ignores case.
  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, LCID lcid, DISPID* ids);
  // Calls the member through the function table of the interface at instance.
  HRESULT Invoke(void* instance, DISPID id, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError);
  void Release();

private:
  struct TMemberName {
    TComAuxi::TBstr Name;
    UINT Length;
    DISPID Id;
  };

  HRESULT EnsureLoaded(LCID lcid);
  HRESULT Load(LCID lcid);

  TCriticalSection& ModuleLock;
  TComPtr<ITypeInfo> Info;
  std::vector<TMemberName> Names;
};
