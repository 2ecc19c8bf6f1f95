# The helper every libFuzzer target is declared with (PARLIX_BUILD_FUZZERS, the fuzz preset).

# parlix_add_fuzzer(<name> SOURCES <file>... [DEPS <target>...])
# Makes the executable parlix_fuzz_<name> linked with libFuzzer's main, adds it to the
# parlix_fuzzers target, and registers a CTest case that replays its seed corpus
# (tests/fuzz/corpus/<name>/) and its saved crash inputs (tests/fuzz/regressions/<name>/) once,
# so every crash found stays fixed. The libraries are built with -fsanitize=fuzzer-no-link by the
# preset; only these executables bring libFuzzer's own main.
function(parlix_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(target parlix_fuzz_${name})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  add_dependencies(parlix_fuzzers ${target})
  set(inputs ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name} ${PROJECT_SOURCE_DIR}/tests/fuzz/regressions/${name})
  add_test(NAME fuzz_${name}_replay COMMAND ${target} -runs=0 -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/replay-${name}- ${inputs})
  set_tests_properties(fuzz_${name}_replay PROPERTIES LABELS fuzz ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endfunction()
