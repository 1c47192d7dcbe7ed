# orv_warnings: the compiler warnings every target of the project is built with.
# Each target links it PRIVATE, so the flags stay on our own code and never
# reach a consumer or a third-party target.
add_library(orv_warnings INTERFACE)
target_compile_options(orv_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
