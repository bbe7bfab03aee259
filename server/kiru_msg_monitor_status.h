#pragma once

#include <windows.h>
#include <unknwn.h>

// Makes a CKiruMsgMonitorStatus and queries it for riid: a plain object, or,
// with an outer unknown, the inner object of an aggregate (riid is then
// IID_IUnknown). The object is destroyed again when the query fails.
HRESULT CreateKiruMsgMonitorStatus(IUnknown* outer, REFIID riid, void** object);

// Runs the class's registry script.
HRESULT UpdateKiruMsgMonitorStatusRegistry(bool registering);
