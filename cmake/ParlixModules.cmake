# The two helpers every module and test suite is declared with, so each declaration reads the same.

# parlix_add_module(<name> [QT] [DIRS <dir>...] [DEPS <target>...])
# Makes the static library parlix_<name> from the .cpp files of its folders (relative to src/;
# default: the folder named <name>). Headers are included as "module/file.h" from src/.
# A module without QT is part of the UI-free core and must not include a Qt header.
function(parlix_add_module name)
  cmake_parse_arguments(ARG "QT" "" "DIRS;DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS ${name})
  endif()
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/src/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  set(target parlix_${name})
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} Threads::Threads)
  else()
    # A module that holds only headers so far.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} Threads::Threads)
  endif()
  if(NOT ARG_QT)
    set_property(GLOBAL APPEND PROPERTY PARLIX_CORE_DIRS ${ARG_DIRS})
  endif()
endfunction()

# parlix_add_test(<module> [QT] [DEPS <target>...])
# Makes the executable parlix_<module>_tests from tests/<module>/*_test.cpp, links tests/support,
# and registers every test case with CTest under the label <module>. QT suites get a main that
# starts a QApplication on the offscreen platform. An engine part's suite is named by its folder
# ("engine/protocol": parlix_engine_protocol_tests, label engine/protocol).
function(parlix_add_test module)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${module}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" suite ${module})
  set(target parlix_${suite}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} parlix_test_support GTest::gtest GTest::gmock)
  if(ARG_QT)
    target_link_libraries(${target} PRIVATE parlix_test_qt_main Qt6::Test)
  else()
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    PROPERTIES LABELS ${module} ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PARLIX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# parlix_add_engine_part(<part> [PARTS <part>...] [DEPS <target>...])
# Makes the static library parlix_engine_<part> from src/engine/<part>/. PARTS names the engine
# parts it uses (each linked as parlix_engine_<part>), DEPS any other targets. The parts a part
# may include headers of are exactly itself and its PARTS: a test (engine_parts) and the
# configure step both fail when a file includes "engine/<other part>/...".
function(parlix_add_engine_part part)
  cmake_parse_arguments(ARG "" "" "PARTS;DEPS" ${ARGN})
  set(part_targets "")
  foreach(used IN LISTS ARG_PARTS)
    list(APPEND part_targets parlix_engine_${used})
  endforeach()
  parlix_add_module(engine_${part} DIRS engine/${part} DEPS ${part_targets} ${ARG_DEPS})
  string(JOIN "," allowed ${part} ${ARG_PARTS})
  set_property(GLOBAL APPEND PROPERTY PARLIX_ENGINE_PARTS "${part}:${allowed}")
  set(SOURCE_DIR ${PROJECT_SOURCE_DIR}/src)
  set(ENGINE_PARTS "${part}:${allowed}")
  include(${PROJECT_SOURCE_DIR}/cmake/CheckEngineParts.cmake)
endfunction()
