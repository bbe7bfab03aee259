#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A replacement variable of a registry script: %Name% in the script stands
// for Value; %% stands for a single %.
struct TScriptVariable {
  const wchar_t* Name;
  std::wstring Value;
};

// A GUID in registry form, as the scripts' GUID variables carry it: braces,
// upper-case hexadecimal digits.
std::wstring RegistryForm(const GUID& guid);

// A script that names no known root, breaks the grammar or uses an unknown
// variable. Nothing has been written when this is returned.
constexpr HRESULT REGSCRIPT_E_SYNTAX = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_WIN32, ERROR_INVALID_DATA);

// Runs a registry script under HKEY_CLASSES_ROOT. The script is a sequence of
// whitespace-separated tokens, a token in single quotes ('' for a quote)
// being taken literally:
//   script := { 'HKCR' '{' items '}' }
//   items  := { key | value }
//   key    := [ 'ForceRemove' | 'NoRemove' ] name [ '=' 's' text ] [ '{' items '}' ]
//   value  := 'val' name '=' 's' text
// Registering creates every key (a ForceRemove key is first deleted with its
// subtree) and writes the string values, '=' on a key giving its default
// value. Unregistering deletes every key with its subtree, except that a
// NoRemove key stays and only the items inside it are removed. The first
// registry failure stops the run and is returned; keys already written stay.
HRESULT RunRegistryScript(const std::wstring& script, const std::vector<TScriptVariable>& variables,
                          bool registering);
