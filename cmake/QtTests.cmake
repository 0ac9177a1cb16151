# How every QtTest program is registered with ctest: offscreen, with a home
# folder of its own under the build folder (its config, data, cache and
# runtime folders inside it) so no test touches the user's files, and a label:
# `quick`, or `long` for a suite that takes a minute or more, so that
#   ctest --test-dir build -L quick
# runs the quick ones while working.
#
#   dov_add_qt_test(<name> [LONG] [TIMEOUT <seconds>] [COMMAND <program> [<arg>...]])
#
# COMMAND is the target of the same name unless given; TIMEOUT is 300.
function(dov_add_qt_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "LONG" "TIMEOUT" "COMMAND")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "dov_add_qt_test(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_COMMAND)
    set(arg_COMMAND ${name})
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  if(arg_LONG)
    set(label long)
  else()
    set(label quick)
  endif()

  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  # Qt takes a runtime folder only when it exists and only its owner may
  # enter it; otherwise it warns on every start and picks one of its own.
  file(MAKE_DIRECTORY ${home}/run)
  file(CHMOD ${home}/run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${arg_TIMEOUT}
    LABELS ${label}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_CACHE_HOME=${home}/.cache;XDG_RUNTIME_DIR=${home}/run")
endfunction()
