#pragma once

// The request body that the building calls of a composition write for SrcID
// "C01", the naming "1001:192.0.2.10:7", split count 4 and full-screen window 2:
// 259 bytes, every line ending in CR LF. The builder, message, server and tool
// tests all check their output against it.
inline constexpr char kWorkedExampleRequest[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n"
    "<Message ClientID=\"C01\">\r\n"
    "<Naming>1001:192.0.2.10:7</Naming>\r\n"
    "<SetSplit DisplayID=\"1001\" Count=\"4\"/>\r\n"
    "<FullScreen DisplayID=\"1001\" ScreenNo=\"2\"/>\r\n"
    "<QueryScreen DisplayID=\"1001\" ScreenNo=\"-1\"/>\r\n"
    "<System/>\r\n"
    "</Message>\r\n";
