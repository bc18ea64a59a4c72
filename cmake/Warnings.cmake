add_library(kantrelo_warnings INTERFACE)
target_compile_options(kantrelo_warnings INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
