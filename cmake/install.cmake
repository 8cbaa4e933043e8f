# What `cmake --install` puts where, and the ZIP of that tree (cpack).
set(KALTROVIN_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/kaltrovin)

if(WIN32)
  # Windows keeps DLLs beside the programs. A host developer links with the import library (or
  # makes another from the .def) and finds declarations for other languages beside the README.
  install(TARGETS Kaltrovin LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${KALTROVIN_IMPORT_LIBRARY} DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(
    FILES ${KALTROVIN_DEF}
    DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RENAME Kaltrovin.def)
  install(FILES bindings/kaltrovin_dll.pas bindings/kaltrovin_dll.bas bindings/kaltrovin.py
          DESTINATION ${KALTROVIN_DOC_DIR})
else()
  # The module goes into a directory of its own: hosts load it by path, nothing links against it.
  install(TARGETS Kaltrovin LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/kaltrovin)
endif()
install(FILES include/kaltrovin.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# How to write a profile, and an example to start from.
install(FILES README.md examples/plova.ini examples/board.drl examples/board-tools.txt
        DESTINATION ${KALTROVIN_DOC_DIR})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kaltrovin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(WIN32)
  set(CPACK_SYSTEM_NAME win32)
endif()
include(CPack)
