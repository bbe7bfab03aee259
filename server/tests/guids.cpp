// Defines the GUIDs that the generated header declares; the system's own
// come from the uuid library, so their headers are read before initguid.h.
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <initguid.h>

#include "server/tarnik.h"
