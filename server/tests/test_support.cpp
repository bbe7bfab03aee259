/*
 * Prepares the registered server for the whole test program and gives the tests two ways to reach
 * it. A global environment registers the DLL through regsvr32, then opens an apartment on the main
 * thread, before any test runs. The free CreateObject goes through COM and so depends on that
 * registration, while TFreshServer loads a private copy of the DLL and calls its exports directly.
 * The DLL is expected beside the test program, since each path is derived from the program's own.
 */
#include "server/tests/test_support.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  // The returned length excludes the terminating null, so the resize trims the buffer to the path
  // itself.
  path.resize(GetModuleFileNameW(nullptr, &path[0], MAX_PATH));
  return path;
}

// Registers the server in the test prefix and gives the main thread its apartment.
class TServerEnvironment : public testing::Environment {
public:
  void SetUp() override {
    ASSERT_EQ(0u, RunRegsvr32(L"/s"));
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  }
  void TearDown() override { CoUninitialize(); }
};

// Runs during static initialization, so the environment is known to gtest before main starts the
// tests. gtest takes ownership of the object.
testing::Environment* const environment = testing::AddGlobalTestEnvironment(new TServerEnvironment);

}  // namespace

std::wstring ServerDirectory() {
  const std::wstring program = ProgramPath();
  return program.substr(0, program.find_last_of(L'\\'));
}

std::wstring ServerPath() {
  return ServerDirectory() + L"\\tarnik.dll";
}

DWORD RunProgram(const std::wstring& commandLine) {
  // CreateProcessW may write into the command line, so it gets a copy that can be modified.
  std::wstring line = commandLine;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return ~0u;
  // Without the wait, the exit code could be read while the program still runs.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = ~0u;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

DWORD RunRegsvr32(const std::wstring& options) {
  // The regsvr32 of the test program's own width.
  const wchar_t* const regsvr32 = sizeof(void*) == 4 ? L"C:\\windows\\syswow64\\regsvr32.exe"
                                                      : L"C:\\windows\\system32\\regsvr32.exe";
  // The quotes keep a server path with spaces in one argument.
  return RunProgram(regsvr32 + (L" " + options) + L" \"" + ServerPath() + L"\"");
}

bool KeyExists(const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

// Gives no value when the entry is missing, is not a REG_SZ, or exceeds 1023 characters plus the
// null. RegGetValueW ensures the termination that the conversion relies on.
std::optional<std::wstring> ReadString(const std::wstring& path, const wchar_t* name) {
  wchar_t data[1024];
  DWORD size = sizeof data;
  if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), name, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(data);
}

TComPtr<IKiruMsgMonitorStatus> CreateObject() {
  TComPtr<IKiruMsgMonitorStatus> object;
  EXPECT_EQ(S_OK, CoCreateInstance(CLSID_KiruMsgMonitorStatus, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IKiruMsgMonitorStatus, object.PutVoid()));
  return object;
}

TFreshServer::TFreshServer() {
  static std::atomic<int> copies{0};
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // Process id and counter make each name unique, as in tarnik_1234_2.dll for the second copy in
  // process 1234, so Windows loads each copy as a separate module.
  Path = std::wstring(temp) + L"tarnik_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
         std::to_wstring(++copies) + L".dll";
  if (!CopyFileW(ServerPath().c_str(), Path.c_str(), FALSE))
    ADD_FAILURE() << "cannot copy tarnik.dll, error " << GetLastError();
  Module = LoadLibraryW(Path.c_str());
  if (!Module) {
    ADD_FAILURE() << "cannot load the copy, error " << GetLastError();
    return;
  }
  CanUnloadNowFn = reinterpret_cast<decltype(CanUnloadNowFn)>(
      reinterpret_cast<void (*)()>(GetProcAddress(Module, "DllCanUnloadNow")));
  GetClassObjectFn = reinterpret_cast<decltype(GetClassObjectFn)>(
      reinterpret_cast<void (*)()>(GetProcAddress(Module, "DllGetClassObject")));
}

TFreshServer::~TFreshServer() {
  // The file cannot be deleted while it is mapped, so the module goes first. Pointers obtained
  // from it must be released before this, which holds when they are declared after the server.
  if (Module)
    FreeLibrary(Module);
  DeleteFileW(Path.c_str());
}

TComPtr<IClassFactory> TFreshServer::ClassFactory() const {
  TComPtr<IClassFactory> factory;
  EXPECT_EQ(S_OK, GetClassObject(CLSID_KiruMsgMonitorStatus, IID_IClassFactory, factory.PutVoid()));
  return factory;
}

TComPtr<IKiruMsgMonitorStatus> TFreshServer::CreateObject() const {
  TComPtr<IKiruMsgMonitorStatus> object;
  EXPECT_EQ(S_OK, ClassFactory()->CreateInstance(nullptr, IID_IKiruMsgMonitorStatus, object.PutVoid()));
  return object;
}
