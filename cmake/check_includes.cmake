# The include directions of the sources, read from their #include lines; run by tests/includes.cmake:
#   cmake -DROOT=<source tree> -P check_includes.cmake              checks the tree, fails on a wrong one
#   cmake -DROOT=<scratch folder> -DSELF_TEST=ON -P check_includes.cmake
#                                                                    writes a small tree with one wrong
#                                                                    include per rule and checks that
#                                                                    exactly those are reported
# A rule: the files under a folder must not include what a regular expression matches. The rules
# keep runtime/common below everything, the window model below its backends, the table driver and
# the profile reader beside the window runtime, the runtime below the product, and each
# third-party library in its one folder.
cmake_minimum_required(VERSION 3.25)

# One rule a line, five fields apart by "@": the folder whose files it covers; the includes they must
# not have (a regular expression over the text between the quotes or angle brackets); of those, the
# ones allowed all the same (a regular expression, or empty); a folder inside the first that is
# exempt (or empty); why. An empty folder means every source folder; a folder names a folder, or
# files by their name's start when it ends in "*".
set(ZOV_INCLUDE_RULES
  "runtime/common@^runtime/@^runtime/common/@@runtime/common depends on no other runtime folder"
  "runtime/window@^runtime/ui/@@@the window model owns the backend seam: runtime/ui includes runtime/window, never the reverse"
  "runtime/table@^runtime/(window|ui)/@@@the table driver sits beside the window runtime, not above it"
  "runtime/profile@^runtime/@^runtime/(common|profile)/|^runtime/printer/devices\\.h$@@the profile reader sits beside the window runtime and the table driver: it includes runtime/common and the printers' answer for [Devices] (runtime/printer/devices.h) only"
  "runtime@^runtime/zovrt\\.h$@@@runtime/zovrt.h gathers the runtime for the product, the runtime includes its parts"
  "runtime@^(data|destination|faxentry|purge|resources|tools)/@@@the runtime never includes the product or the command"
  "tools@^runtime/ui/@@@the zov command reaches the backends through runtime/window/backend.h"
  "@^(FL|X11)/@@runtime/ui/fltk@FLTK and X11 only in runtime/ui/fltk"
  "@^(commctrl|commdlg|windowsx)\\.h$@@runtime/ui/win32@Win32 windows (common controls and dialogs) only in runtime/ui/win32"
  "@^sqlite3\\.h$@@runtime/table/sqlite@SQLite only in runtime/table/sqlite"
  "@^libpq-fe\\.h$@@runtime/table/postgres@libpq only in runtime/table/postgres"
  "@^cups/@@runtime/printer@libcups only in runtime/printer")

# The source folders whose files are read.
set(ZOV_INCLUDE_FOLDERS runtime data destination faxentry purge resources tools)

# True in out_var when file (a path relative to the root) lies under place (see the rules).
function(zov_file_under file place out_var)
  set(${out_var} FALSE PARENT_SCOPE)
  if(place STREQUAL "")
    set(${out_var} TRUE PARENT_SCOPE)
    return()
  endif()
  if(place MATCHES "^(.*)\\*$")
    set(head_wanted "${CMAKE_MATCH_1}")
  else()
    set(head_wanted "${place}/")
  endif()
  string(LENGTH "${head_wanted}" n)
  string(SUBSTRING "${file}" 0 ${n} head)
  if(head STREQUAL head_wanted)
    set(${out_var} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Sets out_var to one line per wrong include found under root.
function(zov_find_wrong_includes root out_var)
  set(found)
  foreach(folder ${ZOV_INCLUDE_FOLDERS})
    file(GLOB_RECURSE files RELATIVE ${root} ${root}/${folder}/*.cpp ${root}/${folder}/*.h ${root}/${folder}/*.c)
    foreach(file ${files})
      file(STRINGS ${root}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
      foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" included "${line}")
        foreach(rule ${ZOV_INCLUDE_RULES})
          string(REPLACE "@" ";" parts "${rule}")
          list(GET parts 0 under)
          list(GET parts 1 forbidden)
          list(GET parts 2 allowed)
          list(GET parts 3 exempt)
          list(GET parts 4 why)
          zov_file_under("${file}" "${under}" inside)
          if(NOT inside OR NOT included MATCHES "${forbidden}")
            continue()
          endif()
          if(NOT allowed STREQUAL "" AND included MATCHES "${allowed}")
            continue()
          endif()
          if(NOT exempt STREQUAL "")
            zov_file_under("${file}" "${exempt}" spared)
            if(spared)
              continue()
            endif()
          endif()
          list(APPEND found "${file}: includes \"${included}\" (${why})")
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

if(NOT ROOT)
  message(FATAL_ERROR "check_includes.cmake: pass -DROOT=<folder>")
endif()

if(SELF_TEST)
  # One wrong include per rule kind, and beside each a right one that must pass.
  set(tree
    "runtime/common/bad.h|runtime/window/runtime.h|bad"
    "runtime/common/good.h|runtime/common/text.h|good"
    "runtime/window/bad.cpp|runtime/ui/automation/automation.h|bad"
    "runtime/window/good.cpp|runtime/window/model.h|good"
    "runtime/table/sqlite/bad.cpp|runtime/window/runtime.h|bad"
    "runtime/table/good.cpp|runtime/profile/profile.h|good"
    "runtime/profile/bad.cpp|runtime/window/internal.h|bad"
    "runtime/profile/table_bad.cpp|runtime/table/driver.h|bad"
    "runtime/profile/good.cpp|runtime/printer/devices.h|good"
    "runtime/printer/printer_good.cpp|runtime/window/runtime.h|good"
    "runtime/ui/bad.cpp|data/exports.h|bad"
    "runtime/ui/good.cpp|runtime/window/backend.h|good"
    "runtime/printer/umbrella_bad.cpp|runtime/zovrt.h|bad"
    "faxentry/good.cpp|runtime/zovrt.h|good"
    "purge/bad.cpp|FL/Fl.H|bad"
    "runtime/ui/fltk/good.cpp|FL/Fl.H|good"
    "runtime/window/commctrl_bad.cpp|commctrl.h|bad"
    "runtime/ui/win32/good.cpp|commdlg.h|good"
    "tools/bad.cpp|runtime/ui/fltk/display_probe.h|bad"
    "runtime/windows/good.cpp|runtime/ui/backend.h|good"
    "runtime/table/postgres/bad.cpp|sqlite3.h|bad"
    "runtime/table/sqlite/good.cpp|sqlite3.h|good")
  file(REMOVE_RECURSE ${ROOT})
  set(expected)
  foreach(entry ${tree})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 file)
    list(GET parts 1 included)
    list(GET parts 2 kind)
    file(WRITE ${ROOT}/${file} "// a fixture\n#include <string>\n  #  include \"${included}\"  // why\n")
    if(kind STREQUAL "bad")
      list(APPEND expected ${file})
    endif()
  endforeach()
  zov_find_wrong_includes(${ROOT} found)
  set(reported)
  foreach(line ${found})
    string(REGEX REPLACE ":.*$" "" file "${line}")
    list(APPEND reported ${file})
  endforeach()
  list(SORT expected)
  list(SORT reported)
  if(NOT reported STREQUAL expected)
    string(REPLACE ";" "\n  " found_text "${found}")
    message(FATAL_ERROR "the include check reported\n  ${found_text}\nbut the wrong includes are in: ${expected}")
  endif()
  list(LENGTH expected count)
  message(STATUS "the include check reports each of the ${count} wrong includes of its fixture and nothing else")
  return()
endif()

zov_find_wrong_includes(${ROOT} found)
if(found)
  string(REPLACE ";" "\n  " found_text "${found}")
  message(FATAL_ERROR "wrong includes:\n  ${found_text}")
endif()
message(STATUS "includes run the right way")
