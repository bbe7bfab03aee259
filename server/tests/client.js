// A script client of tarnik.dll: creates the object by both ProgIDs, sets a
// request and reads the composed outputs, the constants and the default texts.
// 64-bit properties (Body, Result, Error) are left to the compiled tests.
var checks = 0, failures = 0;

function check(what, got, want) {
  ++checks;
  if (got !== want) {
    ++failures;
    WScript.Echo("FAIL " + what + ": got " + got + ", want " + want);
  }
}

var unknown = "\u672A\u77E5";  // 未知
var progIds = ["tarnik.KiruMsgMonitor.1", "tarnik.KiruMsgMonitorSt"];

for (var i = 0; i < progIds.length; ++i) {
  var id = progIds[i] + ": ";
  var o = new ActiveXObject(progIds[i]);
  check(id + "Functions", o.Functions, 128);
  check(id + "MsgID", o.MsgID, 5108);
  check(id + "SelfDefSrcID", o.SelfDefSrcID, false);
  check(id + "IGNORE_SCREENCOUNT", o.IGNORE_SCREENCOUNT, 0);
  check(id + "IGNORE_FULLSCREEN", o.IGNORE_FULLSCREEN, -2);
  check(id + "NONE_FULLSCREEN", o.NONE_FULLSCREEN, -1);
  check(id + "RetCPUUtilization", o.RetCPUUtilization, unknown);
  check(id + "RetMemUtilization", o.RetMemUtilization, unknown);
  check(id + "RetTotalMem", o.RetTotalMem, unknown);
  check(id + "RetScreenStatusDesp", o.RetScreenStatusDesp, unknown);
  check(id + "RetScreenStatus", o.RetScreenStatus, -1);
  check(id + "empty MsgValid", o.MsgValid, false);
  check(id + "empty BodySize", o.BodySize, 0);

  o.SrcID = "C01";
  o.MonitorNaming = "1001:192.0.2.10:7";
  o.ScreenCount = 4;
  o.FullScreenNo = 2;
  check(id + "MsgValid", o.MsgValid, true);
  check(id + "DestID", o.DestID, "1001");
  check(id + "BodySize", o.BodySize, 259);
  check(id + "ScreenCount", o.ScreenCount, 4);

  o.ScreenCount = 5;
  check(id + "rejected ScreenCount", o.ScreenCount, 0);
  check(id + "BodySize without SetSplit", o.BodySize, 219);
  o.SrcID = "\u76D1\u89C6";  // 监视, through code page 936 and back
  check(id + "SrcID", o.SrcID, "\u76D1\u89C6");
  o.NotResult = true;
  check(id + "NotResult", o.NotResult, true);
  o.MsgNo = 42;
  check(id + "MsgNo", o.MsgNo, 42);

  o.Clear = 0;
  check(id + "cleared BodySize", o.BodySize, 0);
  check(id + "cleared MonitorNaming", o.MonitorNaming, "");
  o.MonitorNaming = "bad::naming";
  check(id + "invalid naming", o.MsgValid, false);
}

if (failures == 0)
  WScript.Echo("all " + checks + " checks passed");
WScript.Quit(failures);
