# Writes the man pages in place, run by `cmake --install`: they name the
# installed paths, known only then, and carry the release's version and date
# in their footers.  Made in memory and written straight to their place,
# never into the build folder.  Given: QV_PAGES (source pages, each
# SOURCE=SECTION), QV_MAN_DIR, QV_LAUNCHER_DIR, QV_DATA, QV_DOCS, QV_GAME,
# QV_MAKER_DATA (each relative to the prefix or absolute), QV_VERSION,
# QV_DATE and QV_RECORD_ON (whether the uninstall command is installed).
foreach(var QV_MAN_DIR QV_LAUNCHER_DIR QV_DATA QV_DOCS QV_GAME QV_MAKER_DATA)
  if(NOT IS_ABSOLUTE "${${var}}")
    set(${var} "${CMAKE_INSTALL_PREFIX}/${${var}}")
  endif()
endforeach()
set(QV_LAUNCHER "${QV_LAUNCHER_DIR}/quorvel")
set(QV_UNINSTALL_ENTRY "")
if(QV_RECORD_ON)
  get_filename_component(QV_GAME_FOLDER "${QV_GAME}" DIRECTORY)
  set(QV_UNINSTALL_ENTRY ".TP
.I ${QV_GAME_FOLDER}/uninstall
Removes the installation made with
.BR \"cmake \\-\\-install\" :
every file it installed and the folders it made.")
endif()
foreach(page ${QV_PAGES})
  string(REPLACE "=" ";" page "${page}")
  list(GET page 0 source)
  list(GET page 1 section)
  get_filename_component(name "${source}" NAME)
  file(READ "${source}" text)
  string(CONFIGURE "${text}" text @ONLY)
  set(path "${QV_MAN_DIR}/man${section}/${name}")
  message(STATUS "Installing: $ENV{DESTDIR}${path}")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${QV_MAN_DIR}/man${section}")
  file(WRITE "$ENV{DESTDIR}${path}" "${text}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${path}")
endforeach()
