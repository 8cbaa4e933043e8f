"""Kaltrovin.dll for Python (a 32-bit Python on Windows), through ctypes.

The module's one function, as include/kaltrovin.h declares it: stdcall, so ctypes.WinDLL. Names
are bytes in the ANSI code page, or None; the fourth value is ignored. The function returns
nothing: a failure shows an error box, and the conversion then stops where it was.

    import kaltrovin
    convert = kaltrovin.load(r"C:\\Program Files\\Kaltrovin\\bin\\Kaltrovin.dll")
    convert("board.drl", "board.plv", "board-tools.txt", r"C:\\work\\plova.ini")
"""
import ctypes


def load(path="Kaltrovin.dll"):
    """Loads the module and returns a function that converts one drill file.

    Give the full path where the module is not on the DLL search path (since Python 3.8 that
    leaves out PATH and the current directory). A name given as str is encoded in the ANSI
    code page ("mbcs"), as bytes it is passed as it stands.
    """
    function = ctypes.WinDLL(path).Kaltrovin
    function.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32,
                         ctypes.c_char_p]
    function.restype = None

    def ansi(name):
        return name.encode("mbcs") if isinstance(name, str) else name

    def convert(drill_file, target_file, tool_table_file, settings_file):
        function(ansi(drill_file), ansi(target_file), ansi(tool_table_file), 0, ansi(settings_file))

    return convert
