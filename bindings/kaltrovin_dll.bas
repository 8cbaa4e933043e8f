Attribute VB_Name = "KaltrovinDll"
' Kaltrovin.dll for Visual Basic 6: the module's one function, as include/kaltrovin.h declares it.
'
' A String passed ByVal reaches the module as its text in the ANSI code page, as the module
' expects its names; vbNullString passes no name. The fourth value is ignored. The Sub returns
' nothing: a failure shows an error box, and the conversion then stops where it was.
'
'   Kaltrovin "board.drl", "board.plv", "board-tools.txt", 0, App.Path & "\plova.ini"
Option Explicit

Public Declare Sub Kaltrovin Lib "Kaltrovin.dll" (ByVal drillFile As String, _
    ByVal targetFile As String, ByVal toolTableFile As String, ByVal unused As Long, _
    ByVal settingsFile As String)
