# One static library per engine module and game subsystem.
#
#   ka_add_module(<target> [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
#
# Sources are the .cpp files of the calling directory. Dependencies are PRIVATE unless a public
# header needs them, so that app -> game -> engine is enforced by what each library links.
set(KA_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# The dev and asan presets turn warnings into errors, so the build stays warning-free.
option(KA_WERROR "Treat compiler warnings in our own code as errors" OFF)
if(KA_WERROR)
  list(APPEND KA_WARNINGS -Werror)
endif()

function(ka_warnings target)
  target_compile_options(${target} PRIVATE ${KA_WARNINGS})
endfunction()

function(ka_add_module target)
  cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # Headers only (so far): an interface library keeps the graph whole.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC_DEPS} ${ARG_PRIVATE_DEPS})
    set_property(GLOBAL APPEND PROPERTY KA_MODULES ${target})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  ka_warnings(${target})
  set_property(GLOBAL APPEND PROPERTY KA_MODULES ${target})
endfunction()

# Adds every subdirectory of the calling directory that has a CMakeLists.txt.
function(ka_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

#   ka_program_command(<var> <target>)
# The command line that starts a program target from a test: its file, behind the emulator in a cross
# build (the tests run the game and tools through a shell).
function(ka_program_command var target)
  set(command "$<TARGET_FILE:${target}>")
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    set(command "${emulator} ${command}")
  endif()
  set(${var} "${command}" PARENT_SCOPE)
endfunction()

#   ka_add_test(<name> SOURCES ... LIBS ...)
# A GoogleTest program registered with CTest; tests see the content root and the support fixtures.
function(ka_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ka_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KA_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
  ka_warnings(${name})
  # Parameter values stay out of the CTest names (a value printed as bytes holds heap addresses); cases are
  # named by their generators instead.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()
