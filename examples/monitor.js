// A script client of tarnik.dll in JScript. Run it with the 32-bit script host:
//   C:\windows\syswow64\cscript.exe //nologo monitor.js
//
// Scripts use every property but the three 64-bit ones, Body, Result and
// Error: the script engines of Windows have no 64-bit integer type and raise
// an error, and Wine's JScript stops the script without a word. So a script
// composes a request and checks it, and reads every value of a reply that a
// component able to pass memory addresses has handed to the same object.
var msg = new ActiveXObject("tarnik.KiruMsgMonitor.1");

function show(name, value) {
  WScript.Echo("  " + name + " = " + value);
}

WScript.Echo("Constants");
show("Functions", msg.Functions);
show("MsgID", msg.MsgID);
show("IGNORE_SCREENCOUNT", msg.IGNORE_SCREENCOUNT);
show("IGNORE_FULLSCREEN", msg.IGNORE_FULLSCREEN);
show("NONE_FULLSCREEN", msg.NONE_FULLSCREEN);
show("SelfDefSrcID", msg.SelfDefSrcID);

WScript.Echo("A request for 16 windows with window 3 full-screen");
msg.SrcID = "C01";
msg.MonitorNaming = "1001:192.0.2.10:7";
msg.ScreenCount = 16;
msg.FullScreenNo = 3;
// The first read of MsgValid, DestID, BodySize or Body composes the body.
if (!msg.MsgValid) WScript.Echo("  the naming was refused");
show("MsgValid", msg.MsgValid);
show("DestID", msg.DestID);
show("BodySize", msg.BodySize);

WScript.Echo("Values out of range are stored as the ones that leave their command out");
msg.ScreenCount = 5;
msg.FullScreenNo = 16;
show("ScreenCount", msg.ScreenCount);
show("FullScreenNo", msg.FullScreenNo);
show("BodySize", msg.BodySize);

WScript.Echo("A refused naming keeps the last good body: test MsgValid before sending");
msg.MonitorNaming = "1001:192.0.2.10";
show("MsgValid", msg.MsgValid);
show("BodySize", msg.BodySize);
show("DestID", msg.DestID);

WScript.Echo("Client values, stored as written");
msg.NotResult = true;
msg.MsgNo = 42;
show("NotResult", msg.NotResult);
show("MsgNo", msg.MsgNo);
show("SrcID", msg.SrcID);
show("MonitorNaming", msg.MonitorNaming);

WScript.Echo("The reply side, walked by bookmark (no reply here: the defaults)");
show("RetScreenCount", msg.RetScreenCount);
show("RetFullScreenNo", msg.RetFullScreenNo);
for (var i = 0; i < Math.max(msg.RetScreenCount, 1); i++) {
  msg.RetScreenBookmark = i;
  show("RetScreenBookmark", msg.RetScreenBookmark);
  show("  RetScreenStatus", msg.RetScreenStatus);
  show("  RetScreenStatusDesp", msg.RetScreenStatusDesp);
  show("  RetScreenCameraNaming", "\"" + msg.RetScreenCameraNaming + "\"");
  show("  RetScreenVideoStatusDesp", "\"" + msg.RetScreenVideoStatusDesp + "\"");
}
show("RetCPUUtilization", msg.RetCPUUtilization);
show("RetMemUtilization", msg.RetMemUtilization);
show("RetTotalMem", msg.RetTotalMem);

WScript.Echo("Clear resets the object for the next exchange");
msg.Clear = 0;
show("MonitorNaming", "\"" + msg.MonitorNaming + "\"");
show("MsgValid", msg.MsgValid);
show("BodySize", msg.BodySize);

WScript.Echo("monitor.js: done");
