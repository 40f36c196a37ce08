# Writes zovrt.def, the export list of zovrt.dll, from runtime/libzovrt.map (the one list of what
# the runtime exports, written for the Linux linker) and the symbol tables of the runtime's
# objects: every global symbol of the objects whose name the map lists is exported, the map's
# C++ signatures matched against the demangled symbols. On 32-bit Windows size_t is unsigned int
# where the Linux map says unsigned long; the two are one type to the match. A name the map lists
# and no object defines (a Linux-only part such as the FLTK display probe) is not exported.
#   cmake -DNM=... -DMAP=libzovrt.map -DOUT=zovrt.def -DLIBRARY=zovrt.dll -DOBJECTS=a.obj|b.obj -P windows_def.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var NM MAP OUT LIBRARY OBJECTS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "windows_def.cmake: ${var} is not set")
  endif()
endforeach()

# One spelling of a signature for the match; square brackets are kept out of CMake's lists.
function(normalise text out)
  string(REPLACE "unsigned long" "unsigned int" text "${text}")
  string(REPLACE "[" "@LB@" text "${text}")
  string(REPLACE "]" "@RB@" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The map's names: the quoted C++ signatures, and the plain C names (every other word but the
# map's own keywords and node names, which name no symbol).
file(READ ${MAP} map)
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" map "${map}")  # comments
set(wanted "")
string(REGEX MATCHALL "\"[^\"]+\"" quoted "${map}")
foreach(q ${quoted})
  string(REGEX REPLACE "^\"(.*)\"$" "\\1" name "${q}")
  if(NOT name STREQUAL "C++")
    normalise("${name}" name)
    list(APPEND wanted "${name}")
  endif()
endforeach()
string(REGEX REPLACE "\"[^\"]+\"" "" plain "${map}")
string(REGEX REPLACE "[A-Za-z0-9_]+[ \t\n]*{" "{" plain "${plain}")   # a node's name
string(REGEX REPLACE "}[ \t\n]*[A-Za-z0-9_]+[ \t\n]*;" "};" plain "${plain}")  # the node it inherits
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" names "${plain}")
list(REMOVE_ITEM names global local extern)
list(APPEND wanted ${names})
if(NOT wanted)
  message(FATAL_ERROR "windows_def.cmake: no names found in ${MAP}")
endif()

string(REPLACE "|" ";" OBJECTS "${OBJECTS}")

# The objects' global symbols, raw and demangled (nm lists both in the same order).
execute_process(COMMAND ${NM} -g --defined-only ${OBJECTS} OUTPUT_VARIABLE raw COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${NM} -g --defined-only -C ${OBJECTS} OUTPUT_VARIABLE shown COMMAND_ERROR_IS_FATAL ANY)
foreach(text raw shown)
  string(REPLACE ";" "@SC@" ${text} "${${text}}")
  string(REPLACE "[" "@LB@" ${text} "${${text}}")
  string(REPLACE "]" "@RB@" ${text} "${${text}}")
endforeach()
string(REPLACE "\n" ";" raw "${raw}")
string(REPLACE "\n" ";" shown "${shown}")
list(LENGTH raw count)
list(LENGTH shown count_shown)
if(NOT count EQUAL count_shown)
  message(FATAL_ERROR "windows_def.cmake: nm listed the symbols differently with and without -C")
endif()

set(exports "")
set(found "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET raw ${i} r)
  list(GET shown ${i} s)
  # "00000000 T _symbol" / "00000000 T demangled name"
  if(NOT r MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) _(.+)$")
    continue()
  endif()
  set(type ${CMAKE_MATCH_1})
  set(symbol ${CMAKE_MATCH_2})
  string(REGEX REPLACE "^[0-9a-fA-F]+ [A-Za-z] " "" name "${s}")
  normalise("${name}" name)
  list(FIND wanted "${name}" at)
  if(at EQUAL -1 OR symbol IN_LIST exports)
    continue()
  endif()
  list(APPEND exports ${symbol})
  list(APPEND found "${name}")
  if(type MATCHES "^[DdBbRrCcGgSs]$")
    string(APPEND def "  ${symbol} DATA\n")
  else()
    string(APPEND def "  ${symbol}\n")
  endif()
endforeach()

foreach(name ${wanted})
  if(NOT "${name}" IN_LIST found)
    string(REPLACE "@LB@" "[" name "${name}")
    string(REPLACE "@RB@" "]" name "${name}")
    message(STATUS "${LIBRARY}: ${name} is not defined in the Windows build; not exported")
  endif()
endforeach()
file(WRITE ${OUT}.new "; The exports of ${LIBRARY}, made from runtime/libzovrt.map by cmake/windows_def.cmake.\nLIBRARY ${LIBRARY}\nEXPORTS\n${def}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.new ${OUT})
file(REMOVE ${OUT}.new)
