# The installation's two book-ends, run by `cmake --install`.
#
# QV_RECORD_STEP begin (first of all): removes CMake's manifest of an earlier
# installation from the build folder QV_BUILD_DIR (it is written anew at the
# end; one left by root would stop the build folder's owner), and, when
# QV_RECORD_ON, notes which of the folders QV_INSTALL_DIRS (relative to the
# prefix) are there before anything is installed.
#
# QV_RECORD_STEP end (last of all): writes the record that the uninstall
# command reads, QV_RECORD_DIR/installed.txt, one line a file ("f PATH") and
# one a folder this installation made ("d PATH"), deepest first; and says
# when QV_BIN_DIR is not on the PATH.
#
# The folders are looked at where they really are, without DESTDIR: a
# staged installation (tools/quickstart.sh install) is copied into place
# right after.
cmake_policy(VERSION 3.20)
if(QV_RECORD_STEP STREQUAL "begin")
  if(CMAKE_INSTALL_COMPONENT)
    file(REMOVE "${QV_BUILD_DIR}/install_manifest_${CMAKE_INSTALL_COMPONENT}.txt")
  else()
    file(REMOVE "${QV_BUILD_DIR}/install_manifest.txt")
  endif()
  set(QV_DIRS_BEFORE)
  foreach(dir ${QV_INSTALL_DIRS})
    if(IS_DIRECTORY "${CMAKE_INSTALL_PREFIX}/${dir}")
      list(APPEND QV_DIRS_BEFORE "${CMAKE_INSTALL_PREFIX}/${dir}")
    endif()
  endforeach()
  if(NOT IS_DIRECTORY "${CMAKE_INSTALL_PREFIX}")
    set(QV_PREFIX_MADE ON)
  endif()
  return()
endif()

if(NOT IS_ABSOLUTE "${QV_BIN_DIR}")
  set(QV_BIN_DIR "${CMAKE_INSTALL_PREFIX}/${QV_BIN_DIR}")
endif()
if(NOT IS_ABSOLUTE "${QV_RECORD_DIR}")
  set(QV_RECORD_DIR "${CMAKE_INSTALL_PREFIX}/${QV_RECORD_DIR}")
endif()

# A package's build installs into DESTDIR for its package manager: no word
# about the PATH there (but for the staged installation of the quick start).
if("$ENV{DESTDIR}" STREQUAL "" OR "$ENV{QUORVEL_STAGED_INSTALL}" STREQUAL "1")
  string(REPLACE ":" ";" QV_PATH "$ENV{PATH}")
  set(QV_ON_PATH OFF)
  file(REAL_PATH "${QV_BIN_DIR}" QV_BIN_REAL)
  foreach(dir ${QV_PATH})
    if(IS_ABSOLUTE "${dir}" AND IS_DIRECTORY "${dir}")
      file(REAL_PATH "${dir}" dir)
      if(dir STREQUAL QV_BIN_REAL)
        set(QV_ON_PATH ON)
      endif()
    endif()
  endforeach()
  if(NOT QV_ON_PATH)
    message(NOTICE "
Note: ${QV_BIN_DIR} is not on your PATH, so the command `quorvel` is not
found yet.  Start the game with ${QV_BIN_DIR}/quorvel, or add the folder to
PATH (on Debian ~/.profile adds ~/.local/bin at the next login once it
exists).
")
  endif()
endif()

if(NOT QV_RECORD_ON)
  return()
endif()

set(QV_RECORD "${QV_RECORD_DIR}/installed.txt")
# The manifest's paths are those without DESTDIR.
set(QV_FILES "${QV_RECORD}" ${CMAKE_INSTALL_MANIFEST_FILES})
list(REMOVE_DUPLICATES QV_FILES)

# The folders made: every folder of an installed file up to the prefix that
# was not there before, or that an earlier installation's record names.
set(QV_MADE)
if(EXISTS "${QV_RECORD}")
  file(STRINGS "${QV_RECORD}" QV_OLD_LINES REGEX "^d ")
  foreach(line ${QV_OLD_LINES})
    string(SUBSTRING "${line}" 2 -1 dir)
    list(APPEND QV_MADE "${dir}")
  endforeach()
endif()
string(LENGTH "${CMAKE_INSTALL_PREFIX}/" QV_PREFIX_LENGTH)
foreach(file ${QV_FILES})
  get_filename_component(dir "${file}" DIRECTORY)
  while(TRUE)
    string(SUBSTRING "${dir}/" 0 ${QV_PREFIX_LENGTH} head)
    if(dir STREQUAL CMAKE_INSTALL_PREFIX OR NOT head STREQUAL "${CMAKE_INSTALL_PREFIX}/")
      break()
    endif()
    list(FIND QV_DIRS_BEFORE "${dir}" before)
    if(before EQUAL -1)
      list(APPEND QV_MADE "${dir}")
    endif()
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
if(QV_PREFIX_MADE)
  list(APPEND QV_MADE "${CMAKE_INSTALL_PREFIX}")
endif()
list(REMOVE_DUPLICATES QV_MADE)
list(SORT QV_MADE)
list(REVERSE QV_MADE)

set(QV_TEXT "")
foreach(file ${QV_FILES})
  string(APPEND QV_TEXT "f ${file}\n")
endforeach()
foreach(dir ${QV_MADE})
  string(APPEND QV_TEXT "d ${dir}\n")
endforeach()
message(STATUS "Installing: $ENV{DESTDIR}${QV_RECORD}")
file(WRITE "$ENV{DESTDIR}${QV_RECORD}" "${QV_TEXT}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${QV_RECORD}")
