# cmake -DCHECK=<CheckLayers.cmake> -DWORK=<scratch folder> -P CheckLayersCases.cmake
# Runs the layer check on a small sound tree, which must pass, and on copies
# of it with one fault each, which must fail naming that fault.
cmake_minimum_required(VERSION 3.25)

set(failed "")

# Writes the sound tree to `root`: device below comm below app, each with its
# library, and an interface library over the window's.
function(write_sound_tree root)
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/src/device/Value.h" "#pragma once\n#include <vector>\n")
  file(WRITE "${root}/src/comm/Link.h" "#pragma once\n#include \"device/Value.h\"\n")
  file(WRITE "${root}/src/comm/Link.cpp" "#include \"Link.h\"\n#include \"../device/Value.h\"\n#include <device/Value.h>\n")
  file(WRITE "${root}/src/app/MainForm.h" "#pragma once\n#include \"comm/Link.h\"\n")
  file(WRITE "${root}/src/CMakeLists.txt" [=[
set(CORE_LIBRARIES kantrelo_device kantrelo_comm)
kantrelo_folder_library(kantrelo_device DIRS device LINKS Threads::Threads)
kantrelo_folder_library(kantrelo_comm DIRS comm LINKS kantrelo_device)
kantrelo_folder_library(kantrelo_app QT DIRS app LINKS ${CORE_LIBRARIES} Qt6::Widgets)
add_library(kantrelo_gui INTERFACE)
target_link_libraries(kantrelo_gui INTERFACE kantrelo_app)
]=])
endfunction()

# check(<name> <expected message> [FILE <path> <text>...] [LINK <cmake text>])
# An empty expected message means the check must pass.
function(check name expected)
  cmake_parse_arguments(A "" "LINK" "FILE" ${ARGN})
  set(root "${WORK}/${name}")
  write_sound_tree("${root}")
  while(A_FILE)
    list(POP_FRONT A_FILE path content)
    file(WRITE "${root}/${path}" "${content}\n")
  endwhile()
  if(A_LINK)
    file(APPEND "${root}/src/CMakeLists.txt" "${A_LINK}\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -P ${CHECK}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "")
    if(NOT code EQUAL 0)
      string(APPEND failed "${name}: the sound tree failed:\n${out}\n")
    endif()
  elseif(code EQUAL 0 OR NOT out MATCHES "${expected}")
    string(APPEND failed "${name}: expected a failure matching '${expected}', got ${code}:\n${out}\n")
  endif()
  set(failed "${failed}" PARENT_SCOPE)
  file(REMOVE_RECURSE "${root}")
endfunction()

check(sound "")
check(quoted_from_root "comm/Bad.cpp \\(comm\\) includes app/MainForm.h \\(app\\)"
  FILE src/comm/Bad.cpp "#include \"app/MainForm.h\"")
check(quoted_relative "comm/Bad.cpp \\(comm\\) includes app/MainForm.h \\(app\\)"
  FILE src/comm/Bad.cpp "#include \"../app/MainForm.h\"")
check(angled "device/Bad.h \\(device\\) includes app/MainForm.h \\(app\\)"
  FILE src/device/Bad.h "#include <app/MainForm.h>")
check(outside_src "device/Bad.h \\(device\\) includes ../../tools/Tool.h, a file outside src/"
  FILE src/device/Bad.h "#include \"../../tools/Tool.h\"" tools/Tool.h "#pragma once")
check(unlisted_folder "extra/Odd.h: its folder is not in the layering table"
  FILE src/extra/Odd.h "#pragma once")
check(folder_links_higher "kantrelo_device \\(device\\) links kantrelo_app \\(app\\)"
  LINK "target_link_libraries(kantrelo_device PRIVATE kantrelo_app)")
check(folder_function_links_higher "kantrelo_lib \\(lib\\) links kantrelo_comm \\(comm\\)"
  LINK "kantrelo_folder_library(kantrelo_lib DIRS lib LINKS kantrelo_comm)")
check(links_higher_through_a_list "kantrelo_device \\(device\\) links kantrelo_app \\(app\\)"
  LINK "set(UPPER_LIBRARIES kantrelo_app)\ntarget_link_libraries(kantrelo_device PRIVATE \${UPPER_LIBRARIES})")
check(links_higher_through_interface "kantrelo_comm \\(comm\\) links kantrelo_gui \\(app\\)"
  LINK "target_link_libraries(kantrelo_comm PUBLIC kantrelo_gui)")

if(failed)
  message(FATAL_ERROR "${failed}")
endif()
