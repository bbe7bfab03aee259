#pragma once

#include <utility>

// Owns one reference on a COM interface, of the C binding (the server) or of
// the C++ binding (the tests).
template <class T>
class TComPtr {
public:
  TComPtr() = default;
  ~TComPtr() { Reset(); }
  TComPtr(TComPtr&& other) noexcept : Ptr(std::exchange(other.Ptr, nullptr)) {}
  TComPtr& operator=(TComPtr&& other) noexcept {
    std::swap(Ptr, other.Ptr);
    return *this;
  }
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;

  T* Get() const { return Ptr; }
  T* operator->() const { return Ptr; }
  explicit operator bool() const { return Ptr != nullptr; }
  // For an out-parameter that hands over a reference; drops the one held.
  T** Put() {
    Reset();
    return &Ptr;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  void Reset() {
    if (T* held = std::exchange(Ptr, nullptr)) {
#ifdef CINTERFACE
      held->lpVtbl->Release(held);
#else
      held->Release();
#endif
    }
  }

private:
  T* Ptr = nullptr;
};
