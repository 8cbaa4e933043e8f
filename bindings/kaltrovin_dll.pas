{ Kaltrovin.dll for Delphi: the module's one function, as include/kaltrovin.h declares it.

  Pass every name as bytes in the ANSI code page, for example PAnsiChar(AnsiString(Name)), or nil;
  the fourth value is ignored. The procedure returns nothing: a failure shows an error box, and
  the conversion then stops where it was.

  uses kaltrovin_dll;
  ...
  Kaltrovin(PAnsiChar(AnsiString(DrillFile)), PAnsiChar(AnsiString(TargetFile)),
            PAnsiChar(AnsiString(ToolTableFile)), 0, PAnsiChar(AnsiString(SettingsFile))); }
unit kaltrovin_dll;

interface

procedure Kaltrovin(DrillFile, TargetFile, ToolTableFile: PAnsiChar; Unused: Integer;
  SettingsFile: PAnsiChar); stdcall; external 'Kaltrovin.dll' name 'Kaltrovin';

implementation

end.
