// Defines the GUIDs that the generated header declares.
#include <windows.h>
#include <initguid.h>

#include "server/tarnik.h"
