#pragma once

#include <windows.h>
#include <unknwn.h>

#include "server/tarnik_module.h"

// Makes the class object that creates objects through create. The caller
// receives its first reference, the one the class table keeps.
HRESULT CreateClassFactory(TObjectCreator create, IClassFactory** classObject);
