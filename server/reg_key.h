#pragma once

#include <windows.h>

// An open registry key, closed when the holder goes.
class TRegKey {
public:
  TRegKey() = default;
  ~TRegKey() {
    if (Key)
      RegCloseKey(Key);
  }
  TRegKey(const TRegKey&) = delete;
  TRegKey& operator=(const TRegKey&) = delete;

  HKEY Get() const { return Key; }
  // For the out-parameter of RegCreateKeyEx and RegOpenKeyEx; the holder is empty then.
  HKEY* Put() { return &Key; }

private:
  HKEY Key = nullptr;
};
