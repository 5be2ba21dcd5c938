# Writes and installs the desktop entry, run by `cmake --install`: the entry
# names the launcher by its installed path, known only then.  Given:
# QV_BIN_DIR (the bin folder, relative to the prefix or absolute),
# QV_DATA_DIR (likewise the share folder), QV_TEMPLATE and QV_OUTPUT.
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
configure_file("${QV_TEMPLATE}" "${QV_OUTPUT}" @ONLY)
file(INSTALL "${QV_OUTPUT}" DESTINATION "${QV_DATA_DIR}/applications")
