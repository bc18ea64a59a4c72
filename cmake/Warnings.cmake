add_library(kantrelo_warnings INTERFACE)
target_compile_options(kantrelo_warnings INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# The test command builds with this on: a new warning fails the build there.
option(KANTRELO_WERROR "Treat compiler warnings as errors" OFF)
if(KANTRELO_WERROR)
  target_compile_options(kantrelo_warnings INTERFACE -Werror)
endif()
