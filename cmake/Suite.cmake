# Helpers shared by every folder of the suite.

add_library(suite_options INTERFACE)
target_include_directories(suite_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_options(suite_options INTERFACE
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-unused-parameter
    $<$<BOOL:${SUITE_WERROR}>:-Werror>)
target_compile_definitions(suite_options INTERFACE
    QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY
    SUITE_SHARE_NAME="radiosuite")
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU")
    # GCC 12 warns falsely inside Qt's and the standard library's headers.
    target_compile_options(suite_options INTERFACE -Wshadow=local)
    target_compile_options(suite_options INTERFACE -Wno-array-bounds -Wno-stringop-overflow -Wno-maybe-uninitialized)
endif()

if(SUITE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
if(SUITE_FUZZ)
    add_compile_options(-fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address)
endif()

# suite_add_library(NAME [SHARED] SOURCES ... [LINKS ...])
# A static library (or shared with SHARED) of one subsystem; includes start at the repo root.
function(suite_add_library name)
    cmake_parse_arguments(A "SHARED" "" "SOURCES;LINKS" ${ARGN})
    if(A_SHARED)
        add_library(${name} SHARED ${A_SOURCES})
    else()
        add_library(${name} STATIC ${A_SOURCES})
    endif()
    target_link_libraries(${name} PUBLIC suite_options ${A_LINKS})
endfunction()

# suite_version_definitions(TARGET PUBLIC|PRIVATE PREFIX VERSION)
# PREFIX_VERSION="M.m.r" and PREFIX_VERSION_MAJOR, _MINOR and _PATCH as numbers.
function(suite_version_definitions target scope prefix version)
    string(REPLACE "." ";" parts "${version}")
    list(GET parts 0 major)
    list(GET parts 1 minor)
    list(GET parts 2 patch)
    target_compile_definitions(${target} ${scope} ${prefix}_VERSION="${version}" ${prefix}_VERSION_MAJOR=${major}
                                                  ${prefix}_VERSION_MINOR=${minor} ${prefix}_VERSION_PATCH=${patch})
endfunction()

# suite_program_version(OUT NAME): the program's version (SUITE_VERSION_NAME, else the suite's).
function(suite_program_version out name)
    if(DEFINED SUITE_VERSION_${name})
        set(${out} ${SUITE_VERSION_${name}} PARENT_SCOPE)
    else()
        set(${out} ${PROJECT_VERSION} PARENT_SCOPE)
    endif()
endfunction()

# suite_add_program(NAME SOURCES ... [LINKS ...])
# The program gets its version as SUITE_VERSION (and SUITE_VERSION_MAJOR, ...).
function(suite_add_program name)
    cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE suite_options ${A_LINKS})
    suite_program_version(version ${name})
    suite_version_definitions(${name} PRIVATE SUITE ${version})
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# suite_add_test(NAME SOURCES ... [LINKS ...] [DBUS] [LABELS ...])
# One GoogleTest executable; the shared main() gives an offscreen QApplication and a
# temporary HOME per test. DBUS runs the whole executable under dbus-run-session.
function(suite_add_test name)
    if(NOT SUITE_TESTS)
        return()
    endif()
    cmake_parse_arguments(A "DBUS" "" "SOURCES;LINKS;LABELS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE suite_options suite_test_support ${A_LINKS})
    set(env
        "QT_QPA_PLATFORM=offscreen"
        "LC_ALL=C"
        "SUITE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
        "SUITE_BINARY_DIR=${CMAKE_BINARY_DIR}"
        "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    if(A_DBUS)
        # Every test of the executable runs in its own session bus.
        add_test(NAME ${name} COMMAND dbus-run-session -- $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS "dbus;${A_LABELS}" TIMEOUT 300)
    else()
        gtest_discover_tests(${name}
            TEST_PREFIX "${name}."
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60)
        # Discovery hands each element of a list property over as an argument of its own (and drops
        # an empty one), so the properties are set afterwards on the tests it found.
        # The shared main() sets the C number locale itself. Under LC_ALL=C, LeakSanitizer's exit check
        # crashes on a bad dynamic-TLS entry in the picture-saving tests, so these keep the caller's locale.
        list(REMOVE_ITEM env "LC_ALL=C")
        set(env_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
        file(WRITE "${env_file}"
             "if(DEFINED ${name}_TESTS)\n"
             "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\"\n"
             "                       LABELS \"${A_LABELS}\" TIMEOUT 120)\n"
             "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_file}")
    endif()
endfunction()

# suite_add_bench(NAME SOURCES ... [LINKS ...]) : a Google Benchmark program under bench/.
function(suite_add_bench name)
    if(NOT SUITE_BENCH)
        return()
    endif()
    cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE suite_options benchmark::benchmark ${A_LINKS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# suite_add_fuzzer(NAME SOURCES ... [LINKS ...] [CORPUS dir])
# A libFuzzer target; the corpus folder (under fuzz/corpus/NAME by default) is replayed by CTest.
function(suite_add_fuzzer name)
    if(NOT SUITE_FUZZ)
        return()
    endif()
    cmake_parse_arguments(A "" "CORPUS" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE suite_options ${A_LINKS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    if(NOT A_CORPUS)
        set(A_CORPUS ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    endif()
    add_dependencies(fuzzers ${name})
    add_test(NAME fuzz_replay_${name} COMMAND ${name} -runs=0 ${A_CORPUS})
    set_tests_properties(fuzz_replay_${name} PROPERTIES LABELS fuzz ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
endfunction()

# suite_add_subsystem(NAME [LINKS ...] [UI_LINKS ...] [TEST_LINKS ...] [DBUS_TESTS])
# The usual shape of a subsystem folder:
#   *.cpp (but main.cpp)  -> logic library NAME (Qt6::Core and LINKS; never Widgets)
#   ui/*.cpp              -> forms library NAME_ui (NAME, Qt6::Widgets and UI_LINKS)
#   tests/*_test.cpp      -> test executable NAME_tests (NAME, NAME_ui if any, TEST_LINKS)
function(suite_add_subsystem name)
    cmake_parse_arguments(A "DBUS_TESTS" "" "LINKS;UI_LINKS;TEST_LINKS" ${ARGN})
    file(GLOB logic_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER logic_sources EXCLUDE REGEX "/main\\.cpp$")
    if(NOT logic_sources)
        set(logic_sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    suite_add_library(${name} SOURCES ${logic_sources} LINKS Qt6::Core ${A_LINKS})
    file(GLOB ui_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
    set(test_links ${name})
    if(ui_sources)
        suite_add_library(${name}_ui SOURCES ${ui_sources} LINKS ${name} Qt6::Widgets ${A_UI_LINKS})
        list(APPEND test_links ${name}_ui)
    endif()
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    if(test_sources)
        if(A_DBUS_TESTS)
            suite_add_test(${name}_tests DBUS SOURCES ${test_sources} LINKS ${test_links} ${A_TEST_LINKS})
        else()
            suite_add_test(${name}_tests SOURCES ${test_sources} LINKS ${test_links} ${A_TEST_LINKS})
        endif()
    endif()
endfunction()
