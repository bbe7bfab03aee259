/*
 * Parses a registry script into a tree of keys and values and applies that tree under
 * HKEY_CLASSES_ROOT. RunRegistryScript lets TScriptParser read the whole text first, so a syntax
 * error is found before the registry is touched; then Register or Unregister walks the tree
 * recursively in script order. Inside the parser, Next cuts and expands one token at a time, and
 * ParseItems calls itself for each nested brace block, all moving the shared position Pos.
 */
#include "server/registry_script.h"

#include "server/reg_key.h"

#include <objbase.h>

#include <cwctype>

namespace {

enum class TKeyMark { None, ForceRemove, NoRemove };

// One item of a parsed script: a key with its items, or a named value of the
// enclosing key.
struct TScriptItem {
  bool IsValue = false;
  TKeyMark Mark = TKeyMark::None;
  std::wstring Name;
  bool HasData = false;
  std::wstring Data;  // REG_SZ; for a key, its default value
  std::vector<TScriptItem> Items;
};

struct TToken {
  std::wstring Text;
  bool Quoted = false;

  // A quoted '{' or 'val' is plain text, so quoting lets a key carry a name that would otherwise
  // be syntax.
  bool Is(const wchar_t* word) const { return !Quoted && Text == word; }
};

class TScriptParser {
public:
  TScriptParser(const std::wstring& script, const std::vector<TScriptVariable>& variables)
      : Script(script), Variables(variables) {}

  // The items under HKEY_CLASSES_ROOT; false on any syntax error.
  bool Parse(std::vector<TScriptItem>& items) {
    TToken token;
    while (Next(token)) {
      if (!token.Is(L"HKCR") || !Next(token) || !token.Is(L"{") || !ParseItems(items))
        return false;
    }
    // Next returns false both at the end and on a malformed token; only at the end has Pos reached
    // the script's size. An empty script passes and yields no items.
    return Pos == Script.size();
  }

private:
  // Items up to and including the closing brace.
  bool ParseItems(std::vector<TScriptItem>& items) {
    for (TToken token;;) {
      if (!Next(token))
        return false;
      if (token.Is(L"}"))
        return true;
      TScriptItem item;
      if (token.Is(L"val")) {
        item.IsValue = true;
        if (!NextName(item.Name) || !Accept(L"=") || !ParseData(item))
          return false;
      } else {
        if (token.Is(L"ForceRemove"))
          item.Mark = TKeyMark::ForceRemove;
        else if (token.Is(L"NoRemove"))
          item.Mark = TKeyMark::NoRemove;
        // After a mark the name is the following token; without one the token just read is the
        // name itself.
        if (item.Mark != TKeyMark::None ? !NextName(item.Name) : !AsName(token, item.Name))
          return false;
        if (Accept(L"=") && !ParseData(item))
          return false;
        if (Accept(L"{") && !ParseItems(item.Items))
          return false;
      }
      items.push_back(std::move(item));
    }
  }

  // 's' text, after the '='
  bool ParseData(TScriptItem& item) {
    TToken token;
    item.HasData = Next(token) && token.Is(L"s") && Next(token) && !IsPunctuation(token);
    item.Data = std::move(token.Text);
    return item.HasData;
  }

  bool NextName(std::wstring& name) {
    TToken token;
    return Next(token) && AsName(token, name);
  }

  static bool AsName(TToken& token, std::wstring& name) {
    if (IsPunctuation(token) || token.Text.empty())
      return false;
    name = std::move(token.Text);
    return true;
  }

  static bool IsPunctuation(const TToken& token) {
    return token.Is(L"{") || token.Is(L"}") || token.Is(L"=");
  }

  // Takes the next token when it is the given bare word.
  bool Accept(const wchar_t* word) {
    const size_t saved = Pos;
    TToken token;
    if (Next(token) && token.Is(word))
      return true;
    // Putting the token back lets the caller's next read see it; a malformed one then fails there
    // again.
    Pos = saved;
    return false;
  }

  // The next token with its variables replaced; false at the end of the
  // script and on a malformed token (Pos is then left short of the end).
  bool Next(TToken& token) {
    while (Pos < Script.size() && std::iswspace(Script[Pos]))
      ++Pos;
    if (Pos == Script.size())
      return false;
    const size_t start = Pos;
    std::wstring raw;
    token.Quoted = Script[Pos] == L'\'';
    if (token.Quoted) {
      for (++Pos;; ++Pos) {
        if (Pos == Script.size()) {
          Pos = start;  // unterminated quote
          return false;
        }
        if (Script[Pos] == L'\'') {
          // A doubled quote stands for one: 'it''s' gives it's, as the first of the pair is
          // skipped and the second appended.
          if (Pos + 1 < Script.size() && Script[Pos + 1] == L'\'')
            ++Pos;
          else
            break;
        }
        raw += Script[Pos];
      }
      ++Pos;
    } else {
      // A bare token ends only at whitespace, so key{ is one token and a brace needs space around
      // it.
      while (Pos < Script.size() && !std::iswspace(Script[Pos]))
        raw += Script[Pos++];
    }
    // Replacement comes after the cut, so a module path with spaces stays one token.
    if (!Substitute(raw, token.Text)) {
      Pos = start;
      return false;
    }
    return true;
  }

  bool Substitute(const std::wstring& raw, std::wstring& text) const {
    text.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != L'%') {
        text += raw[i];
        continue;
      }
      // In 100%% the search from the first % finds the second right away, the name between them is
      // empty and the result is 100%; a lone % has no partner and fails.
      const size_t end = raw.find(L'%', i + 1);
      if (end == std::wstring::npos)
        return false;
      const std::wstring name = raw.substr(i + 1, end - i - 1);
      if (name.empty()) {
        text += L'%';
      } else {
        const TScriptVariable* found = nullptr;
        for (const TScriptVariable& variable : Variables)
          if (name == variable.Name)
            found = &variable;
        if (!found)
          return false;
        text += found->Value;
      }
      // Continues after the closing %, so a % inside a replaced value is not expanded again.
      i = end;
    }
    return true;
  }

  const std::wstring& Script;
  const std::vector<TScriptVariable>& Variables;
  size_t Pos = 0;
};

HRESULT FromWin32(LSTATUS status) {
  // ERROR_SUCCESS maps to S_OK, so callers can pass a status through without testing it.
  return HRESULT_FROM_WIN32(static_cast<unsigned long>(status));
}

// Deletes a key with its subtree; a key that is not there is no failure.
HRESULT DeleteTree(HKEY parent, const std::wstring& name) {
  const LSTATUS status = RegDeleteTreeW(parent, name.c_str());
  return status == ERROR_FILE_NOT_FOUND ? S_OK : FromWin32(status);
}

HRESULT SetString(HKEY key, const wchar_t* name, const std::wstring& data) {
  // The size of a REG_SZ includes the terminating null: abc takes (3 + 1) * 2 = 8 bytes.
  const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
  return FromWin32(
      RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), bytes));
}

HRESULT Register(HKEY parent, const std::vector<TScriptItem>& items) {
  for (const TScriptItem& item : items) {
    HRESULT hr = S_OK;
    if (item.IsValue) {
      hr = SetString(parent, item.Name.c_str(), item.Data);
    } else {
      if (item.Mark == TKeyMark::ForceRemove)
        hr = DeleteTree(parent, item.Name);
      TRegKey key;
      // An existing key is opened rather than refused, so registering again works and, without
      // ForceRemove, the key's other content stays.
      if (SUCCEEDED(hr))
        hr = FromWin32(RegCreateKeyExW(parent, item.Name.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                       nullptr, key.Put(), nullptr));
      if (SUCCEEDED(hr) && item.HasData)
        hr = SetString(key.Get(), nullptr, item.Data);
      if (SUCCEEDED(hr))
        hr = Register(key.Get(), item.Items);
    }
    if (FAILED(hr))
      return hr;
  }
  return S_OK;
}

HRESULT Unregister(HKEY parent, const std::vector<TScriptItem>& items) {
  for (const TScriptItem& item : items) {
    HRESULT hr = S_OK;
    if (item.IsValue) {
      const LSTATUS status = RegDeleteValueW(parent, item.Name.c_str());
      hr = status == ERROR_FILE_NOT_FOUND ? S_OK : FromWin32(status);
    } else if (item.Mark == TKeyMark::NoRemove) {
      TRegKey key;
      const LSTATUS status = RegOpenKeyExW(parent, item.Name.c_str(), 0, KEY_READ | KEY_WRITE, key.Put());
      if (status == ERROR_SUCCESS)
        hr = Unregister(key.Get(), item.Items);
      else if (status != ERROR_FILE_NOT_FOUND)
        hr = FromWin32(status);
    } else {
      // This also takes subkeys the script never named, so a key shared with other software needs
      // NoRemove.
      hr = DeleteTree(parent, item.Name);
    }
    if (FAILED(hr))
      return hr;
  }
  return S_OK;
}

}  // namespace

std::wstring RegistryForm(const GUID& guid) {
  // 32 digits, 4 hyphens and 2 braces make 38 characters, plus the terminating null.
  wchar_t text[39];
  StringFromGUID2(guid, text, 39);
  return text;
}

HRESULT RunRegistryScript(const std::wstring& script, const std::vector<TScriptVariable>& variables,
                          bool registering) {
  std::vector<TScriptItem> items;
  if (!TScriptParser(script, variables).Parse(items))
    return REGSCRIPT_E_SYNTAX;
  return registering ? Register(HKEY_CLASSES_ROOT, items) : Unregister(HKEY_CLASSES_ROOT, items);
}
