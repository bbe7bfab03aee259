' A script client of tarnik.dll: creates the object by both ProgIDs, sets a
' request and reads the composed outputs, the constants and the default texts.
' 64-bit properties (Body, Result, Error) are left to the compiled tests, and
' the unsigned 32-bit ones (Functions, BodySize) are compared through CLng.
Option Explicit

Dim checks, failures
checks = 0
failures = 0

Sub Check(what, got, want)
  checks = checks + 1
  If got <> want Then
    failures = failures + 1
    WScript.Echo "FAIL " & what & ": got " & got & ", want " & want
  End If
End Sub

Dim unknown, progId, id, o
' Chr makes a character from its code in the ANSI code page 936 (GB2312).
unknown = Chr(&HCEB4) & Chr(&HD6AA)  ' 未知

For Each progId In Array("tarnik.KiruMsgMonitor.1", "tarnik.KiruMsgMonitorSt")
  id = progId & ": "
  Set o = CreateObject(progId)
  Check id & "Functions", CLng(o.Functions), 128
  Check id & "MsgID", o.MsgID, 5108
  Check id & "IGNORE_SCREENCOUNT", o.IGNORE_SCREENCOUNT, 0
  Check id & "IGNORE_FULLSCREEN", o.IGNORE_FULLSCREEN, -2
  Check id & "NONE_FULLSCREEN", o.NONE_FULLSCREEN, -1
  Check id & "RetCPUUtilization", o.RetCPUUtilization, unknown
  Check id & "RetMemUtilization", o.RetMemUtilization, unknown
  Check id & "RetTotalMem", o.RetTotalMem, unknown
  Check id & "RetScreenStatusDesp", o.RetScreenStatusDesp, unknown
  Check id & "empty MsgValid", CInt(o.MsgValid), 0
  Check id & "empty BodySize", CLng(o.BodySize), 0

  o.SrcID = "C01"
  o.MonitorNaming = "1001:192.0.2.10:7"
  o.ScreenCount = 4
  o.FullScreenNo = 2
  ' MsgValid is the 16-bit value 1, not True (-1).
  Check id & "MsgValid", CInt(o.MsgValid), 1
  Check id & "DestID", o.DestID, "1001"
  Check id & "BodySize", CLng(o.BodySize), 259
  Check id & "FullScreenNo", o.FullScreenNo, 2

  o.FullScreenNo = 16
  Check id & "rejected FullScreenNo", o.FullScreenNo, -2
  Check id & "BodySize without FullScreen", CLng(o.BodySize), 214
  o.MonitorNaming = Chr(&HBCE0) & ":1:192.0.2.10:7"  ' 监, through the server's conversions and back
  Check id & "MonitorNaming", o.MonitorNaming, Chr(&HBCE0) & ":1:192.0.2.10:7"

  o.Clear = 7
  Check id & "cleared BodySize", CLng(o.BodySize), 0
  Check id & "cleared SrcID", o.SrcID, ""
  Set o = Nothing
Next

If failures = 0 Then WScript.Echo "all " & checks & " checks passed"
WScript.Quit failures
