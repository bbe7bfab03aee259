#pragma once

// Resource ids shared by tarnik.rc and the code.
#define IDS_PROJNAME 100
#define IDR_APPID 101
#define IDR_KIRUMSGMONITORSTATUS 102
