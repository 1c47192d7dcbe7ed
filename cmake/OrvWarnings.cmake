# orv_warnings: the compiler warnings every target of the project is built with.
# Each target links it PRIVATE, so the flags stay on our own code and never
# reach a consumer or a third-party target.
add_library(orv_warnings INTERFACE)
# A dropped Status or Result is a refusal nobody handled: an error, not a warning.
target_compile_options(orv_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter -Werror=unused-result)
