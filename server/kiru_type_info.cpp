/*
 * Loads the type information of one COM interface on first use and answers name lookups and
 * late-bound calls from it. Get, GetIDsOfNames and Invoke first pass through EnsureLoaded, which
 * takes the lock and runs Load until it has succeeded once. After that Info and Names are only
 * read, until Release empties them.
 */
#include "server/kiru_type_info.h"

#include <cwchar>

#include "server/tarnik.h"

namespace {

constexpr WORD kLibMajorVersion = 1;
constexpr WORD kLibMinorVersion = 0;

}  // namespace

HRESULT TKiruTypeInfo::Get(LCID lcid, ITypeInfo** info) {
  if (!info)
    return E_POINTER;
  *info = nullptr;
  const HRESULT hr = EnsureLoaded(lcid);
  if (FAILED(hr))
    return hr;
  // The member keeps its own reference, so the caller's Release cannot free the shared pointer.
  ITypeInfo_AddRef(Info.Get());
  *info = Info.Get();
  return S_OK;
}

HRESULT TKiruTypeInfo::GetIDsOfNames(LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
  if (!names || !ids)
    return E_POINTER;
  const HRESULT hr = EnsureLoaded(lcid);
  if (FAILED(hr))
    return hr;
  if (count == 1 && names[0]) {
    const size_t length = std::wcslen(names[0]);
    for (const TMemberName& member : Names) {
      // Lengths are compared first, so wmemcmp never reads past a shorter name and a name does not
      // match a longer one that starts with it.
      if (member.Length == length && std::wmemcmp(member.Name.Get(), names[0], length) == 0) {
        ids[0] = member.Id;
        return S_OK;
      }
    }
  }
  return ITypeInfo_GetIDsOfNames(Info.Get(), names, count, ids);
}

HRESULT TKiruTypeInfo::Invoke(void* instance, DISPID id, LCID lcid, WORD flags, DISPPARAMS* params,
                              VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  const HRESULT hr = EnsureLoaded(lcid);
  if (FAILED(hr))
    return hr;
  return ITypeInfo_Invoke(Info.Get(), instance, id, flags, params, result, exception, argumentError);
}

void TKiruTypeInfo::Release() {
  Names.clear();
  Info.Reset();
}

HRESULT TKiruTypeInfo::EnsureLoaded(LCID lcid) {
  TCriticalSectionLock lock(ModuleLock);
  // Info doubles as the loaded flag; once it is set, the lcid of later calls is ignored.
  return Info ? S_OK : Load(lcid);
}

HRESULT TKiruTypeInfo::Load(LCID lcid) {
  TComPtr<ITypeLib> library;
  HRESULT hr = LoadRegTypeLib(LIBID_tarnikLib, kLibMajorVersion, kLibMinorVersion, lcid, library.Put());
  TComPtr<ITypeInfo> info;
  if (SUCCEEDED(hr))
    hr = ITypeLib_GetTypeInfoOfGuid(library.Get(), IID_IKiruMsgMonitorStatus, info.Put());
  TYPEATTR* attributes = nullptr;
  if (SUCCEEDED(hr))
    hr = ITypeInfo_GetTypeAttr(info.Get(), &attributes);
  if (FAILED(hr))
    return hr;
  // Copied out because attributes must not be read after its release.
  const UINT functionCount = attributes->cFuncs;
  ITypeInfo_ReleaseTypeAttr(info.Get(), attributes);

  // A property's get and put come one after the other with the same DISPID;
  // the table keeps the name once.
  std::vector<TMemberName> names;
  for (UINT i = 0; i < functionCount; ++i) {
    FUNCDESC* function = nullptr;
    hr = ITypeInfo_GetFuncDesc(info.Get(), i, &function);
    if (FAILED(hr))
      return hr;
    const DISPID id = function->memid;
    ITypeInfo_ReleaseFuncDesc(info.Get(), function);
    // Functions with DISPIDs 3, 3, 4 give two entries, for 3 and 4.
    if (!names.empty() && names.back().Id == id)
      continue;
    TComAuxi::TBstr name;
    hr = ITypeInfo_GetDocumentation(info.Get(), id, name.Put(), nullptr, nullptr, nullptr);
    if (FAILED(hr))
      return hr;
    const UINT length = SysStringLen(name.Get());
    names.push_back({std::move(name), length, id});
  }
  // Both members are set only when the whole table is built, so a failure above leaves Info empty
  // and the next call loads afresh.
  Names = std::move(names);
  Info = std::move(info);
  return S_OK;
}
