# Warnings are errors everywhere in the project.
add_compile_options(-Wall -Wextra -Werror)
# GCC 12 reports overlaps that cannot happen inside std::string concatenation when optimising
# (a known false positive of that version); the warning stays on, it only no longer fails the build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-error=restrict)
endif()
