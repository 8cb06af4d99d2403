# Build settings shared by every target, and the helpers that add tests.

if(ZV_WIN)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
  add_compile_options(-Wall -Wextra -ffunction-sections -fdata-sections)
  # One self-contained file per program: the C and C++ runtimes are linked in statically.
  add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--gc-sections)
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    add_link_options(-s)
  endif()
else()
  add_compile_options(-Wall -Wextra)
  # The whole host tree runs with the sanitizers; fuzzer-no-link adds the coverage the fuzzers need
  # without changing how ordinary programs start.
  set(ZV_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  if(ZV_FUZZ)
    list(APPEND ZV_SAN_FLAGS -fsanitize=fuzzer-no-link)
  endif()
  add_compile_options(${ZV_SAN_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# GoogleTest from Debian's sources, built with this tree's compiler and flags.
macro(zv_setup_gtest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/_gtest EXCLUDE_FROM_ALL)
  if(ZV_WIN)
    target_compile_options(gtest PRIVATE -w)
    target_compile_options(gtest_main PRIVATE -w)
  endif()
endmacro()

# zv_add_test(NAME <name> SOURCES <files...> [LIBS <libs...>] [GUI])
# One CTest entry per test program: on Windows each start of Wine costs about a second.
# GUI marks a Windows test that needs a display (the Wine wrapper provides Xvfb).
function(zv_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} gtest_main gtest)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 600)
  if(T_GUI)
    set_tests_properties(${T_NAME} PROPERTIES LABELS gui)
  endif()
endfunction()

# zv_win_program(<target>): a Windows GUI program with a wide-character entry point (wWinMain).
function(zv_win_program target)
  target_link_options(${target} PRIVATE -municode -mwindows)
endfunction()

# zv_add_fuzzer(NAME <name> SOURCES <files...> [LIBS <libs...>] CORPUS <dir> [RUNS <n>])
# A libFuzzer target (host only). The test run replays the committed seed corpus and then fuzzes
# for a bounded number of runs, so a crash fails the tests. New inputs go to a scratch folder in
# the build tree, never into the committed seeds.
function(zv_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS;RUNS" "SOURCES;LIBS" ${ARGN})
  if(ZV_WIN OR NOT ZV_FUZZ)
    return()
  endif()
  if(NOT F_RUNS)
    set(F_RUNS 20000)
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}-corpus)
  add_test(NAME ${F_NAME}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   $<TARGET_FILE:${F_NAME}> -runs=${F_RUNS} -max_len=65536 -seed=1 -print_final_stats=0
                   ${scratch} ${F_CORPUS})
  set_tests_properties(${F_NAME} PROPERTIES TIMEOUT 300 LABELS fuzz)
  file(MAKE_DIRECTORY ${scratch})
endfunction()
