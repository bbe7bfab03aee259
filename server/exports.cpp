// The entry function and the four exports of tarnik.dll.
#include <windows.h>
#include <olectl.h>

#include "server/tarnik_module.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // Returning FALSE on process attach makes the load fail, so no export runs on a module without
  // its locks.
  if (reason == DLL_PROCESS_ATTACH)
    return TarnikModule.HasInitFailed() ? FALSE : TRUE;
  return TRUE;
}

STDAPI DllCanUnloadNow() {
  // A living CKiruMsgMonitorStatus holds one lock, which keeps the answer at S_FALSE.
  return TarnikModule.GetLockCount() == 0 ? S_OK : S_FALSE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object) {
  return TarnikModule.GetClassObject(clsid, riid, object);
}

STDAPI DllRegisterServer() {
  return TarnikModule.RegisterServer();
}

STDAPI DllUnregisterServer() {
  return TarnikModule.UnregisterServer();
}
