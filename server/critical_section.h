#pragma once

#include <windows.h>

// A critical section that remembers whether it could be created; the module
// refuses to load when one could not.
class TCriticalSection {
public:
  TCriticalSection() : Created(InitializeCriticalSectionAndSpinCount(&Section, 0) != FALSE) {}
  ~TCriticalSection() {
    if (Created)
      DeleteCriticalSection(&Section);
  }
  TCriticalSection(const TCriticalSection&) = delete;
  TCriticalSection& operator=(const TCriticalSection&) = delete;

  bool IsCreated() const { return Created; }
  void Enter() { EnterCriticalSection(&Section); }
  void Leave() { LeaveCriticalSection(&Section); }

private:
  CRITICAL_SECTION Section;
  bool Created;
};

// Holds a critical section for the rest of a scope.
class TCriticalSectionLock {
public:
  explicit TCriticalSectionLock(TCriticalSection& section) : Section(section) { Section.Enter(); }
  ~TCriticalSectionLock() { Section.Leave(); }
  TCriticalSectionLock(const TCriticalSectionLock&) = delete;
  TCriticalSectionLock& operator=(const TCriticalSectionLock&) = delete;

private:
  TCriticalSection& Section;
};
