# One static library per source folder. Sources are picked up from the folder (and its sub-folders that hold no
# CMakeLists.txt of their own), so adding a module needs no build edit.

set(TARVIN_WARNINGS -Wall -Wextra)
if(TARVIN_WARNINGS_AS_ERRORS)
  list(APPEND TARVIN_WARNINGS -Werror)
endif()

# AUTOMOC's step (Ninja) runs again only when a file it scanned last time changed, so a header added to or taken
# from a target's globbed list would leave its moc output stale: an undefined vtable at link time. The list is kept
# beside the target; when it differs from the last configure, the step's stamp goes and the step runs again.
function(tarvin_autogen_follows_sources target)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(bin ${target} BINARY_DIR)
  list(SORT srcs)
  list(JOIN srcs "\n" text)
  set(list_file "${bin}/${target}_autogen_sources.txt")
  set(old "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${list_file}" "${text}")
    file(REMOVE "${bin}/${target}_autogen/timestamp")
  endif()
endfunction()

# Precompiled headers: the Qt, GoogleTest and standard headers most files include, parsed once per build instead of
# once per file (a file of the views compiles in 2.1 s instead of 3.9 s). One header for the libraries, programs and
# benchmarks, one for the tests (with GoogleTest); every target of a kind reuses the first one's, so their flags and
# the macros defined for both must be the same (g++ passes over a header made under another definition). Off with a
# compiler launcher, whose cache would need settings of its own for them and already saves the parsing, and with
# clang (the fuzz build), for which it is not set up.
if(CMAKE_CXX_COMPILER_LAUNCHER OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(tarvin_pch_default OFF)
else()
  set(tarvin_pch_default ON)
endif()
option(TARVIN_PRECOMPILED_HEADERS "Precompile the common Qt and standard headers (g++ without a launcher)"
       ${tarvin_pch_default})
set(TARVIN_PCH_code
  <QAction> <QApplication> <QByteArray> <QCheckBox> <QComboBox> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash>
  <QLabel> <QLineEdit> <QList> <QMenu> <QMessageBox> <QObject> <QPointer> <QPushButton> <QRegularExpression>
  <QScopeGuard> <QString> <QStringList> <QTimer> <QVBoxLayout> <QVariant> <QWidget>
  <algorithm> <functional> <map> <memory> <string> <vector>)
set(TARVIN_PCH_tests ${TARVIN_PCH_code} <QTemporaryDir> <gtest/gtest.h> <gmock/gmock.h>)

# tarvin_precompiled_headers(<target> code|tests)  gives the target the precompiled header of its kind.
function(tarvin_precompiled_headers target kind)
  if(NOT TARVIN_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY tarvin_pch_owner_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    set_property(GLOBAL PROPERTY tarvin_pch_owner_${kind} ${target})
    target_precompile_headers(${target} PRIVATE ${TARVIN_PCH_${kind}})
  endif()
endfunction()

function(tarvin_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.qrc")
  set(kept "")
  foreach(f IN LISTS found)
    file(RELATIVE_PATH rel "${dir}" "${f}")
    get_filename_component(sub "${rel}" DIRECTORY)
    set(skip FALSE)
    # A sub-folder with its own CMakeLists.txt is a library of its own.
    while(sub)
      if(EXISTS "${dir}/${sub}/CMakeLists.txt")
        set(skip TRUE)
        break()
      endif()
      get_filename_component(sub "${sub}" DIRECTORY)
    endwhile()
    if(NOT skip)
      list(APPEND kept "${f}")
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# tarvin_library(<name> [DEPS libs...] [PRIVATE_DEPS libs...])  builds the current folder into the static library
# <name>. DEPS are the libraries its headers include (linked PUBLIC), PRIVATE_DEPS those only its sources include;
# scripts/check-links holds the lists to the includes.
function(tarvin_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  tarvin_sources(srcs "${CMAKE_CURRENT_SOURCE_DIR}")
  list(FILTER srcs INCLUDE REGEX "\\.(cpp|h|qrc)$")
  set(has_cpp FALSE)
  foreach(f IN LISTS srcs)
    if(f MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(NOT has_cpp)
    # A layer not built yet: an empty library keeps the link graph whole.
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp" "// This layer has no modules yet.\n")
    list(APPEND srcs "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${TARVIN_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  tarvin_autogen_follows_sources(${name})
  tarvin_precompiled_headers(${name} code)
endfunction()

# tarvin_tests(<name> DEPS libs...)  builds every *.cpp of the current folder into one GoogleTest program.
function(tarvin_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${TARVIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tarvin_testsupport tarvin_testmain GTest::gtest GTest::gmock
                        Qt6::Test)
  tarvin_autogen_follows_sources(${name})
  tarvin_precompiled_headers(${name} tests)
  target_compile_definitions(${name} PRIVATE
    TARVIN_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    TARVIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TARVIN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Parameterised cases are named by their suite's name generator, never by the bytes of their value.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    # One variable per property: gtest_discover_tests splits a list value apart.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "TARVIN_ARTIFACTS=set:${CMAKE_BINARY_DIR}/artifacts")
  # Runs after the discovered tests are defined: on a build folder without timings the suites' tests take turns,
  # and the long ones get their costs and start first.
  set(order "${CMAKE_CURRENT_BINARY_DIR}/${name}_order.cmake")
  file(WRITE "${order}"
       "if(NOT EXISTS \"${CMAKE_BINARY_DIR}/Testing/Temporary/CTestCostData.txt\")\n"
       "  set(tarvin_order_tests \${${name}_TESTS})\n"
       "  include(\"${CMAKE_SOURCE_DIR}/tests/TestOrder.cmake\")\n"
       "endif()\n"
       "include(\"${CMAKE_SOURCE_DIR}/tests/LongTests.cmake\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${order}")
endfunction()

# tarvin_benchmark(<file.cpp> DEPS libs...)  one Google Benchmark program per file.
function(tarvin_benchmarks)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(src IN LISTS srcs)
    get_filename_component(stem "${src}" NAME_WE)
    add_executable(bench_${stem} "${src}")
    target_compile_options(bench_${stem} PRIVATE ${TARVIN_WARNINGS})
    target_link_libraries(bench_${stem} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    tarvin_precompiled_headers(bench_${stem} code)
  endforeach()
endfunction()
