// The registrar on scripts of its own, under scratch keys of the classes root.
#include <gtest/gtest.h>

#include "server/registry_script.h"
#include "server/tests/test_support.h"

namespace {

const std::vector<TScriptVariable> kVariables = {{L"NAME", L"value"}, {L"OTHER", L"x"}};

class RegistryScriptTest : public testing::Test {
protected:
  // Clears first as well, so that keys left by an interrupted run cannot affect a test. Deleting a
  // key that is not there only returns an error, which is ignored.
  void SetUp() override { TearDown(); }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"tarnikScriptTest");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"tarnikScriptTest2");
  }

  // Also creates missing parents on the path. A failed ASSERT leaves only this helper, not the
  // test that called it.
  static void CreateKey(const std::wstring& path) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    RegCloseKey(key);
  }
};

// Doubled characters stand for one: 'It''s %NAME%' becomes It's value, and '100%%' becomes 100%.
// The script also mixes quoted and bare names, blocks on one line and a second root block.
const wchar_t kScript[] =
    L"HKCR\r\n"
    L"{\r\n"
    L"\tNoRemove tarnikScriptTest\r\n"
    L"\t{\r\n"
    L"\t\t'Key One' = s 'It''s %NAME%'\r\n"
    L"\t\t{\r\n"
    L"\t\t\tval Named = s '100%%'\r\n"
    L"\t\t\tSub\r\n"
    L"\t\t}\r\n"
    L"\t\tForceRemove Forced = s %OTHER% { Inner }\r\n"
    L"\t\tval Top = s 'v'\r\n"
    L"\t}\r\n"
    L"}\r\n"
    L"HKCR { tarnikScriptTest2 }\r\n";

TEST_F(RegistryScriptTest, RegistersAndUnregistersEveryItem) {
  // Old lies under the ForceRemove key and must vanish on registration. Other is unknown to the
  // script and must outlive unregistration, because its parent is marked NoRemove.
  CreateKey(L"tarnikScriptTest\\Forced\\Old");
  CreateKey(L"tarnikScriptTest\\Other");
  ASSERT_EQ(S_OK, RunRegistryScript(kScript, kVariables, true));
  EXPECT_EQ(L"It's value", ReadString(L"tarnikScriptTest\\Key One").value_or(L"<missing>"));
  EXPECT_EQ(L"100%", ReadString(L"tarnikScriptTest\\Key One", L"Named").value_or(L"<missing>"));
  EXPECT_TRUE(KeyExists(L"tarnikScriptTest\\Key One\\Sub"));
  EXPECT_EQ(L"x", ReadString(L"tarnikScriptTest\\Forced").value_or(L"<missing>"));
  EXPECT_TRUE(KeyExists(L"tarnikScriptTest\\Forced\\Inner"));
  EXPECT_FALSE(KeyExists(L"tarnikScriptTest\\Forced\\Old"));
  EXPECT_EQ(L"v", ReadString(L"tarnikScriptTest", L"Top").value_or(L"<missing>"));
  EXPECT_TRUE(KeyExists(L"tarnikScriptTest2"));

  // Registering again over the keys it wrote changes nothing.
  ASSERT_EQ(S_OK, RunRegistryScript(kScript, kVariables, true));
  // The forced key is cleared on each registration, so Inner has to be written anew.
  EXPECT_TRUE(KeyExists(L"tarnikScriptTest\\Forced\\Inner"));

  ASSERT_EQ(S_OK, RunRegistryScript(kScript, kVariables, false));
  EXPECT_TRUE(KeyExists(L"tarnikScriptTest"));
  EXPECT_TRUE(KeyExists(L"tarnikScriptTest\\Other"));
  EXPECT_FALSE(KeyExists(L"tarnikScriptTest\\Key One"));
  EXPECT_FALSE(KeyExists(L"tarnikScriptTest\\Forced"));
  // Top sits on a key that is kept, so it has to be deleted as a value of its own.
  EXPECT_FALSE(ReadString(L"tarnikScriptTest", L"Top"));
  EXPECT_FALSE(KeyExists(L"tarnikScriptTest2"));

  // Nothing left to remove is no failure.
  EXPECT_EQ(S_OK, RunRegistryScript(kScript, kVariables, false));
}

// Even the valid part ahead of a mistake may leave nothing behind: one script has a complete block
// followed by a stray HKCR, and its key must still be absent.
TEST_F(RegistryScriptTest, MalformedScriptsWriteNothing) {
  const wchar_t* const scripts[] = {
      L"HKLM { tarnikScriptTest2 }",
      L"HKCR { tarnikScriptTest2",
      L"HKCR { tarnikScriptTest2 } }",
      L"HKCR tarnikScriptTest2",
      L"HKCR { tarnikScriptTest2 } HKCR",
      L"HKCR { tarnikScriptTest2 a = s }",
      L"HKCR { tarnikScriptTest2 a = d '1' }",
      L"HKCR { tarnikScriptTest2 a = s 'open }",
      L"HKCR { tarnikScriptTest2 a = s '%NOPE%' }",
      L"HKCR { tarnikScriptTest2 a = s '%NAME' }",
      L"HKCR { tarnikScriptTest2 { val = s 'x' } }",
      L"HKCR { tarnikScriptTest2 { val a s 'x' } }",
      L"HKCR { tarnikScriptTest2 ForceRemove }",
      L"HKCR { tarnikScriptTest2 NoRemove { } }",
      L"HKCR { tarnikScriptTest2 '' }",
  };
  for (const wchar_t* script : scripts) {
    // The checks are not fatal and print the script, so one run shows every script that is wrongly
    // accepted.
    EXPECT_EQ(REGSCRIPT_E_SYNTAX, RunRegistryScript(script, kVariables, true)) << script;
    EXPECT_FALSE(KeyExists(L"tarnikScriptTest2")) << script;
  }
}

TEST_F(RegistryScriptTest, VariablesAreReplacedInsideTokensOnly) {
  // A value holding quotes and braces stays one literal name.
  const std::vector<TScriptVariable> variables = {{L"NAME", L"{it's} = s"}};
  // If the value were inserted before the script is split into tokens, its quote would open a
  // literal and its braces would count as blocks. Here it serves as both data and key name.
  ASSERT_EQ(S_OK, RunRegistryScript(L"HKCR { tarnikScriptTest = s %NAME% { %NAME% } }", variables, true));
  EXPECT_EQ(L"{it's} = s", ReadString(L"tarnikScriptTest").value_or(L"<missing>"));
  EXPECT_TRUE(KeyExists(L"tarnikScriptTest\\{it's} = s"));
}

}  // namespace
