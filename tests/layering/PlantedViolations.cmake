# The layering check must refuse each planted violation below: a tree of one clean file plus the plant
# is checked, and the check has to fail and name the planted file.
# Usage: cmake -DCHECK=<CheckLayering.cmake> -DWORK=<scratch dir> -P PlantedViolations.cmake
set(cases
    # case name | file planted | its text
    "fighter-includes-level|src/game/fighter/planted.cpp|#include \"game/level/game_play_manager.h\""
    "control-includes-level|src/game/control/planted.h|#include \"game/level/hud_script.h\""
    "level-includes-menu|src/game/level/planted.cpp|#include \"game/menu/main_menu.h\""
    "data-includes-effects|src/game/data/planted.cpp|#include \"game/effects/flicker.h\""
    "fighter-links-level|src/game/fighter/CMakeLists.txt|ka_add_module(ka_game_fighter PRIVATE_DEPS ka_game_level)"
    "private-header-of-another-subsystem|src/game/level/planted.cpp|#include \"game/fighter/private/secret.h\""
    "engine-includes-game|src/engine/core/planted.cpp|#include \"game/data/config.h\"")
set(failures "")
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 planted)
  list(GET parts 2 text)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  # A clean neighbour: a later subsystem including an earlier one is allowed.
  file(WRITE ${root}/src/game/level/clean.cpp "#include \"game/fighter/character_control.h\"\n")
  file(WRITE ${root}/${planted} "${text}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(rc EQUAL 0)
    list(APPEND failures "${name}: the check passed")
  elseif(NOT out MATCHES "${planted}")
    list(APPEND failures "${name}: the check failed without naming ${planted}:\n${out}")
  elseif(out MATCHES "clean.cpp")
    list(APPEND failures "${name}: the check refused the clean file too:\n${out}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" message)
  message(FATAL_ERROR "${message}")
endif()
message(STATUS "layering check: every planted violation refused")
