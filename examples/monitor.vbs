' A script client of tarnik.dll in VBScript. Run it with the 32-bit script host:
'   C:\windows\syswow64\cscript.exe //nologo monitor.vbs
'
' Scripts use every property but the three 64-bit ones, Body, Result and
' Error: the script engines of Windows have no 64-bit integer type and raise
' an error, and Wine's JScript stops the script without a word. So a script
' composes a request and checks it, and reads every value of a reply that a
' component able to pass memory addresses has handed to the same object.
Option Explicit

Dim msg, i
Set msg = CreateObject("tarnik.KiruMsgMonitor.1")

Sub Show(name, value)
  WScript.Echo "  " & name & " = " & value
End Sub

' VBScript writes booleans as words of the system's language; CInt shows the
' number: MsgValid is 1 when true, and NotResult keeps what was written.
WScript.Echo "Constants"
Show "Functions", msg.Functions
Show "MsgID", msg.MsgID
Show "IGNORE_SCREENCOUNT", msg.IGNORE_SCREENCOUNT
Show "IGNORE_FULLSCREEN", msg.IGNORE_FULLSCREEN
Show "NONE_FULLSCREEN", msg.NONE_FULLSCREEN
Show "SelfDefSrcID", CInt(msg.SelfDefSrcID)

WScript.Echo "A request for 16 windows with window 3 full-screen"
msg.SrcID = "C01"
msg.MonitorNaming = "1001:192.0.2.10:7"
msg.ScreenCount = 16
msg.FullScreenNo = 3
' The first read of MsgValid, DestID, BodySize or Body composes the body.
' MsgValid is 1 when true, and VBScript's Not is bitwise (Not 1 is -2, which
' counts as true): compare with 0 instead.
If msg.MsgValid = 0 Then WScript.Echo "  the naming was refused"
Show "MsgValid", CInt(msg.MsgValid)
Show "DestID", msg.DestID
Show "BodySize", msg.BodySize

WScript.Echo "Values out of range are stored as the ones that leave their command out"
msg.ScreenCount = 5
msg.FullScreenNo = 16
Show "ScreenCount", msg.ScreenCount
Show "FullScreenNo", msg.FullScreenNo
Show "BodySize", msg.BodySize

WScript.Echo "A refused naming keeps the last good body: test MsgValid before sending"
msg.MonitorNaming = "1001:192.0.2.10"
Show "MsgValid", CInt(msg.MsgValid)
Show "BodySize", msg.BodySize
Show "DestID", msg.DestID

WScript.Echo "Client values, stored as written"
msg.NotResult = True
msg.MsgNo = 42
Show "NotResult", CInt(msg.NotResult)
Show "MsgNo", msg.MsgNo
Show "SrcID", msg.SrcID
Show "MonitorNaming", msg.MonitorNaming

WScript.Echo "The reply side, walked by bookmark (no reply here: the defaults)"
Show "RetScreenCount", msg.RetScreenCount
Show "RetFullScreenNo", msg.RetFullScreenNo
i = 0
Do
  msg.RetScreenBookmark = i
  Show "RetScreenBookmark", msg.RetScreenBookmark
  Show "  RetScreenStatus", msg.RetScreenStatus
  Show "  RetScreenStatusDesp", msg.RetScreenStatusDesp
  Show "  RetScreenCameraNaming", """" & msg.RetScreenCameraNaming & """"
  Show "  RetScreenVideoStatusDesp", """" & msg.RetScreenVideoStatusDesp & """"
  i = i + 1
Loop While i < msg.RetScreenCount
Show "RetCPUUtilization", msg.RetCPUUtilization
Show "RetMemUtilization", msg.RetMemUtilization
Show "RetTotalMem", msg.RetTotalMem

WScript.Echo "Clear resets the object for the next exchange"
msg.Clear = 0
Show "MonitorNaming", """" & msg.MonitorNaming & """"
Show "MsgValid", CInt(msg.MsgValid)
Show "BodySize", msg.BodySize

WScript.Echo "monitor.vbs: done"
