# Writes the desktop entry in place, run by `cmake --install`: the entry
# names the launcher by its installed path, known only then.  It is made in
# memory and written straight to its place, never into the build folder.
# Given: QV_BIN_DIR (the bin folder, relative to the prefix or absolute),
# QV_DATA_DIR (likewise the share folder) and QV_TEMPLATE.
if(NOT IS_ABSOLUTE "${QV_BIN_DIR}")
  set(QV_BIN_DIR "${CMAKE_INSTALL_PREFIX}/${QV_BIN_DIR}")
endif()
if(NOT IS_ABSOLUTE "${QV_DATA_DIR}")
  set(QV_DATA_DIR "${CMAKE_INSTALL_PREFIX}/${QV_DATA_DIR}")
endif()
# The path is quoted: a " ` $ or \ in it takes a backslash before it, and
# then every backslash is doubled, as the entry's string values need.
string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" QV_EXEC "${QV_BIN_DIR}/quorvel")
string(REPLACE "\\" "\\\\" QV_EXEC "${QV_EXEC}")
file(READ "${QV_TEMPLATE}" QV_ENTRY)
string(CONFIGURE "${QV_ENTRY}" QV_ENTRY @ONLY)
set(QV_ENTRY_PATH "${QV_DATA_DIR}/applications/org.quorvel.quorvel.desktop")
message(STATUS "Installing: $ENV{DESTDIR}${QV_ENTRY_PATH}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${QV_DATA_DIR}/applications")
file(WRITE "$ENV{DESTDIR}${QV_ENTRY_PATH}" "${QV_ENTRY}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${QV_ENTRY_PATH}")
