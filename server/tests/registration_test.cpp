// Registration by regsvr32 and by the exports, the type library's records,
// the loading of type information, and the resources of the DLL.
#include <gtest/gtest.h>

#include "server/tests/test_support.h"

namespace {

const std::wstring kClsid = RegistryForm(CLSID_KiruMsgMonitorStatus);
const std::wstring kAppId = RegistryForm(APPID_tarnik);
const std::wstring kLibId = RegistryForm(LIBID_tarnikLib);
const std::wstring kIid = RegistryForm(IID_IKiruMsgMonitorStatus);
// Built from kClsid, so it must stay below it: constants at namespace scope in one file are
// initialized in the order of their definitions.
const std::wstring kClassKey = L"CLSID\\" + kClsid;

struct TEntry {
  std::wstring Key;
  const wchar_t* Value;  // null for the default value
  std::wstring Data;
};

// Every entry that the two registry scripts and the type library write.
std::vector<TEntry> RegisteredEntries() {
  // The version subkey 1.0 matches the major 1 and minor 0 that the type information test passes
  // to UnRegisterTypeLib.
  const std::wstring library = L"TypeLib\\" + kLibId + L"\\1.0";
  return {
      {L"AppID\\" + kAppId, nullptr, L"tarnik"},
      {L"AppID\\tarnik.DLL", L"AppID", kAppId},
      {L"tarnik.KiruMsgMonitor.1", nullptr, L"KiruMsgMonitorStatus Class"},
      {L"tarnik.KiruMsgMonitor.1\\CLSID", nullptr, kClsid},
      {L"tarnik.KiruMsgMonitorSt", nullptr, L"KiruMsgMonitorStatus Class"},
      {L"tarnik.KiruMsgMonitorSt\\CLSID", nullptr, kClsid},
      {L"tarnik.KiruMsgMonitorSt\\CurVer", nullptr, L"tarnik.KiruMsgMonitor.1"},
      {kClassKey, nullptr, L"KiruMsgMonitorStatus Class"},
      {kClassKey + L"\\ProgID", nullptr, L"tarnik.KiruMsgMonitor.1"},
      {kClassKey + L"\\VersionIndependentProgID", nullptr, L"tarnik.KiruMsgMonitorSt"},
      {kClassKey + L"\\InprocServer32", nullptr, ServerPath()},
      {kClassKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
      {kClassKey, L"AppID", kAppId},
      {kClassKey + L"\\TypeLib", nullptr, kLibId},
      {library, nullptr, L"tarnik 1.0 Type Library"},
      {library + (sizeof(void*) == 4 ? L"\\0\\win32" : L"\\0\\win64"), nullptr, ServerPath()},
      {library + L"\\HELPDIR", nullptr, ServerDirectory()},
      {L"Interface\\" + kIid, nullptr, L"IKiruMsgMonitorStatus"},
      {L"Interface\\" + kIid + L"\\TypeLib", nullptr, kLibId},
  };
}

// Keys that unregistration removes.
std::vector<std::wstring> RemovedKeys() {
  // A key cannot exist without its parent, so only the topmost keys are listed: the absence of
  // kClassKey also proves that ProgID, InprocServer32 and its other subkeys are gone.
  return {L"AppID\\" + kAppId, L"AppID\\tarnik.DLL", L"tarnik.KiruMsgMonitor.1", L"tarnik.KiruMsgMonitorSt",
          kClassKey, L"TypeLib\\" + kLibId, L"Interface\\" + kIid};
}

// A value that cannot be read becomes the text <missing> and fails as a mismatch naming its key.
// The checks are not fatal, so one run reports every wrong entry.
void ExpectRegistered() {
  for (const TEntry& entry : RegisteredEntries())
    EXPECT_EQ(entry.Data, ReadString(entry.Key, entry.Value).value_or(L"<missing>"))
        << entry.Key << " " << (entry.Value ? entry.Value : L"(default)");
  // The table compares string data; this key is tested for its presence alone, so it stands
  // outside the table.
  EXPECT_TRUE(KeyExists(kClassKey + L"\\Programmable"));
}

// GetModuleHandleW adds no reference, while LoadLibraryW does. Nothing here releases that
// reference, so a module loaded by this function stays in the process and the export addresses
// taken from it remain valid.
HMODULE LoadedServer() {
  return GetModuleHandleW(ServerPath().c_str()) ? GetModuleHandleW(ServerPath().c_str())
                                                  : LoadLibraryW(ServerPath().c_str());
}

// Fits only exports that take no arguments and return an HRESULT. A missing export gives E_FAIL,
// which the callers' comparison with S_OK reports.
HRESULT CallExport(const char* name) {
  const auto function = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
      reinterpret_cast<void (*)()>(GetProcAddress(LoadedServer(), name)));
  return function ? function() : E_FAIL;
}

TEST(RegistrationTest, Regsvr32WritesEveryEntry) {
  ASSERT_EQ(0u, RunRegsvr32(L"/s"));
  ExpectRegistered();
}

TEST(RegistrationTest, UnregistrationRemovesAllButTheSharedRoots) {
  ASSERT_EQ(0u, RunRegsvr32(L"/u /s"));
  for (const std::wstring& key : RemovedKeys())
    EXPECT_FALSE(KeyExists(key)) << key;
  // Only the server's own keys below these roots may go; the roots hold the entries of other
  // servers too.
  EXPECT_TRUE(KeyExists(L"CLSID"));
  EXPECT_TRUE(KeyExists(L"AppID"));
  // Registers again because the other tests rely on the registration made once at program start.
  // It also shows that registration works when none of the keys exist.
  ASSERT_EQ(0u, RunRegsvr32(L"/s"));
  ExpectRegistered();
}

// Plants three kinds of leftovers: a nested subkey, a foreign subkey with a value, and a value on
// the class key itself. Merely overwriting the known entries would leave all three, so
// registration has to clear the class key first.
TEST(RegistrationTest, ReregistrationClearsAStaleClassKey) {
  HKEY stale = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, (kClassKey + L"\\Programmable\\Stale").c_str(), 0,
                                           nullptr, 0, KEY_WRITE, nullptr, &stale, nullptr));
  RegCloseKey(stale);
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, (kClassKey + L"\\LocalServer32").c_str(), 0,
                                           nullptr, 0, KEY_WRITE, nullptr, &stale, nullptr));
  const wchar_t data[] = L"stale";
  // The size is in bytes and includes the terminating null, as REG_SZ data requires: 6 characters
  // of 2 bytes make 12.
  RegSetValueExW(stale, L"Stale", 0, REG_SZ, reinterpret_cast<const BYTE*>(data), sizeof data);
  RegCloseKey(stale);
  ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CLASSES_ROOT, kClassKey.c_str(), L"Stale", REG_SZ, data,
                                           sizeof data));

  ASSERT_EQ(0u, RunRegsvr32(L"/s"));
  EXPECT_FALSE(KeyExists(kClassKey + L"\\LocalServer32"));
  EXPECT_FALSE(KeyExists(kClassKey + L"\\Programmable\\Stale"));
  EXPECT_FALSE(ReadString(kClassKey, L"Stale"));
  ExpectRegistered();
}

TEST(RegistrationTest, ExportsRestoreTheThreadLocale) {
  const LCID english = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
  // An explicit locale gives the later comparisons a known value, whatever the exports set while
  // they run.
  ASSERT_TRUE(SetThreadLocale(english));
  // Called in this process because the thread locale inside a separate regsvr32 process could not
  // be observed from here.
  EXPECT_EQ(S_OK, CallExport("DllUnregisterServer"));
  EXPECT_EQ(english, GetThreadLocale());
  EXPECT_FALSE(KeyExists(kClassKey));
  EXPECT_EQ(S_OK, CallExport("DllRegisterServer"));
  EXPECT_EQ(english, GetThreadLocale());
  ExpectRegistered();
  // The following tests run on the same thread, so it goes back to the user's default.
  SetThreadLocale(LOCALE_USER_DEFAULT);
}

// Type information comes from the registered library; while it is missing the
// calls that need it fail, and the next call after registration succeeds.
TEST(RegistrationTest, TypeInformationLoadIsRetriedAfterAFailure) {
  // A copy under another path is a separate module with its own globals, so type information
  // loaded by an earlier test cannot hide the failure expected here.
  TFreshServer server;
  TComPtr<IKiruMsgMonitorStatus> object = server.CreateObject();
  // Removes the type library's registration only. The system kind must match the width of this
  // process, as the library is registered separately for win32 and win64.
  ASSERT_EQ(S_OK, UnRegisterTypeLib(LIBID_tarnikLib, 1, 0, LANG_NEUTRAL, sizeof(void*) == 4 ? SYS_WIN32 : SYS_WIN64));

  wchar_t name[] = L"ScreenCount";
  LPOLESTR names[] = {name};
  DISPID id = 0;
  EXPECT_EQ(TYPE_E_LIBNOTREGISTERED, object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
  TComPtr<ITypeInfo> info;
  EXPECT_EQ(TYPE_E_LIBNOTREGISTERED, object->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Put()));
  EXPECT_EQ(nullptr, info.Get());

  ASSERT_EQ(0u, RunRegsvr32(L"/s"));
  // Asks the same object that failed before, which proves that the failure was not remembered.
  EXPECT_EQ(S_OK, object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
  EXPECT_EQ(15, id);
}

const LANGID kChinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

// The length comes from SizeofResource, so binary data with embedded nulls is copied whole. The
// copy stays usable after the module is freed. The text <missing> contains none of the strings
// that the tests search for.
std::string ResourceText(HMODULE module, const wchar_t* type, const wchar_t* id, LANGID language) {
  const HRSRC resource = FindResourceExW(module, type, id, language);
  if (!resource)
    return "<missing>";
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, resource)));
  return std::string(bytes, SizeofResource(module, resource));
}

TEST(ResourceTest, ResourcesCarryTheirIdsAndLanguages) {
  // Mapped as data, the DLL does not run its entry point; only its resources are needed.
  const HMODULE module = LoadLibraryExW(ServerPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(nullptr, module);
  const std::string appId = ResourceText(module, L"REGISTRY", MAKEINTRESOURCEW(101), kChinese);
  EXPECT_NE(std::string::npos, appId.find("NoRemove AppID")) << appId;
  const std::string classScript = ResourceText(module, L"REGISTRY", MAKEINTRESOURCEW(102), kChinese);
  EXPECT_NE(std::string::npos, classScript.find("tarnik.KiruMsgMonitor.1")) << classScript;
  EXPECT_EQ("MSFT", ResourceText(module, L"TYPELIB", MAKEINTRESOURCEW(1), kChinese).substr(0, 4));
  // String resources are stored in blocks of 16 numbered from 1. Id 100 gives 100 / 16 + 1 = 7,
  // the block for ids 96 to 111.
  EXPECT_NE(nullptr, FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(100 / 16 + 1), kChinese));
  EXPECT_NE(nullptr, FindResourceExW(module, RT_VERSION, MAKEINTRESOURCEW(1), kChinese));
  const std::string manifest =
      ResourceText(module, RT_MANIFEST, MAKEINTRESOURCEW(2), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
  EXPECT_NE(std::string::npos, manifest.find("<assembly")) << manifest;
  // An absent manifest would satisfy this check too, so it counts only together with the one
  // before it.
  EXPECT_EQ(std::string::npos, manifest.find("<dependency")) << manifest;

  wchar_t name[32] = {};
  // LoadStringW returns the number of characters without the terminating null, 6 for tarnik.
  EXPECT_EQ(6, LoadStringW(module, 100, name, 32));
  EXPECT_EQ(std::wstring(L"tarnik"), name);
  FreeLibrary(module);
}

TEST(ResourceTest, VersionResourceNamesTheDll) {
  const std::wstring path = ServerPath();
  DWORD handle = 0;
  // The size is 0 when there is no version information, which leaves the block empty and stops the
  // test below.
  std::vector<BYTE> block(GetFileVersionInfoSizeW(path.c_str(), &handle));
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  // VerQueryValueW returns pointers into the block, so the block must outlive them and none of
  // them is freed.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
  EXPECT_EQ(0x00010000u, fixed->dwFileVersionMS);
  EXPECT_EQ(0x00000001u, fixed->dwFileVersionLS);
  EXPECT_EQ(0x00010000u, fixed->dwProductVersionMS);
  EXPECT_EQ(0x00000001u, fixed->dwProductVersionLS);
  EXPECT_EQ(static_cast<DWORD>(VFT_DLL), fixed->dwFileType);

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                             &size));
  // Language and code page together name the string table: 0x0409 and 1252, which is 0x04E4, give
  // the 040904e4 in the paths below.
  EXPECT_EQ(0x0409, translation[0]);
  EXPECT_EQ(1252, translation[1]);

  const std::pair<const wchar_t*, const wchar_t*> strings[] = {
      {L"FileVersion", L"1.0.0.1"},       {L"ProductVersion", L"1.0.0.1"},
      {L"InternalName", L"tarnik.dll"},   {L"OriginalFilename", L"tarnik.dll"},
  };
  for (const auto& [field, expected] : strings) {
    wchar_t* text = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), (std::wstring(L"\\StringFileInfo\\040904e4\\") + field).c_str(),
                               reinterpret_cast<void**>(&text), &size))
        << field;
    EXPECT_EQ(std::wstring(expected), text) << field;
  }
  // For these fields only the presence is required; their text is not compared.
  for (const wchar_t* field : {L"CompanyName", L"FileDescription", L"LegalCopyright", L"ProductName"}) {
    wchar_t* text = nullptr;
    EXPECT_TRUE(VerQueryValueW(block.data(), (std::wstring(L"\\StringFileInfo\\040904e4\\") + field).c_str(),
                               reinterpret_cast<void**>(&text), &size))
        << field;
  }
}

}  // namespace
