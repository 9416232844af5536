if(MOSARO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# Fuzzing: every target gets coverage instrumentation and both sanitizers; the harnesses link libFuzzer.
if(MOSARO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MOSARO_FUZZ needs clang (CXX=clang++ CC=clang)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined
                      -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/coverage_ignore.txt)
  # Diagnostics only clang gives, on code that is sound as written (a conversion that is
  # never used for one handle kind, framework Create overloads hiding the base's, members and
  # constants one build configuration leaves unused, both operands of & evaluated on purpose).
  add_compile_options(-Wno-class-conversion -Wno-overloaded-virtual -Wno-unused-private-field
                      -Wno-unused-const-variable -Wno-bitwise-instead-of-logical)
  add_link_options(-fsanitize=address,undefined)
endif()
