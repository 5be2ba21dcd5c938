# Plants includes in a room and compiles them as the room's own sources are
# compiled (in its folder of links, with its include folders): every header
# of a room it does not use must be out of reach however the include is
# spelt, and the rooms it uses in reach.
#
#   cmake -DCXX=compiler -DROOM=room -DUSES="a;b" -DROOMS="all;rooms"
#         -DINCLUDES="dirs" -DSTAGE=<build>/rooms -P layer_probe.cmake
set(folder ${STAGE}/${ROOM}/${ROOM})
set(probe ${folder}/.layer_probe.cpp)
set(flags -std=c++20 -fsyntax-only)
foreach(dir ${INCLUDES})
  list(APPEND flags -I${dir})
endforeach()

# A header of the room, the first by name.
function(room_header room out)
  file(GLOB headers RELATIVE ${STAGE}/${room} ${STAGE}/${room}/${room}/*.h)
  list(SORT headers)
  list(GET headers 0 first)
  set(${out} ${first} PARENT_SCOPE)
endfunction()

set(faults "")
function(compile line out)
  file(WRITE ${probe} "${line}\nint probe;\n")
  execute_process(COMMAND ${CXX} ${flags} ${probe} RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE text)
  file(REMOVE ${probe})
  set(${out} "${status}" PARENT_SCOPE)
  set(compile_text "${text}" PARENT_SCOPE)
endfunction()

set(checked 0)
foreach(other ${ROOMS})
  if(other STREQUAL ROOM)
    continue()
  endif()
  room_header(${other} header)
  list(FIND USES ${other} used)
  if(used GREATER -1)
    compile("#include \"${header}\"" status)
    if(NOT status EQUAL 0)
      list(APPEND faults "${ROOM} uses ${other}, yet \"${header}\" does not compile there:\n${compile_text}")
    endif()
    continue()
  endif()
  foreach(spelling "\"${header}\"" "<${header}>" "\"../${header}\"" "\"${ROOM}/../${header}\"")
    compile("#include ${spelling}" status)
    if(status EQUAL 0)
      list(APPEND faults "${ROOM} reaches ${other}: #include ${spelling} compiles")
    elseif(NOT compile_text MATCHES "No such file or directory|file not found")
      list(APPEND faults "#include ${spelling} in ${ROOM} fails, but not for want of the file:\n${compile_text}")
    endif()
    math(EXPR checked "${checked} + 1")
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" all)
  message(FATAL_ERROR "${all}")
endif()
message(STATUS "${ROOM}: ${checked} includes of rooms above or beside it refused, the rooms it uses in reach")
