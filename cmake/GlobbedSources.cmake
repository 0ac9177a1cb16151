# Targets whose sources are found by a glob stay correct in an incremental
# build: a file added or removed re-runs the configure (CONFIGURE_DEPENDS), and
# the target's moc step re-runs whenever its list of sources changes.
#
# Under Ninja the moc step ("Automatic MOC for target X") only depends on the
# files moc read the last time it ran (AUTOGEN_TARGET_DEPENDS files are only
# ordered before it, not compared). A header it has never seen - a new
# Q_OBJECT class added with its .cpp - leaves that step up to date, so the new
# class gets no moc output and the link fails on a missing vtable until
# something moc already knows changes too.
#
# dov_glob_sources(<var> [RECURSE] <dir>...)
#   Every .cpp and .h under the folders, headers included so moc sees a header
#   even when no .cpp of the same name sits beside it.
# dov_moc_follows_sources(<target>)
#   Called once the target's sources are set: when the list differs from the
#   one of the last configure, the moc step's stamp is removed so the next
#   build runs it (it only regenerates what is out of date).

function(dov_glob_sources out)
  cmake_parse_arguments(PARSE_ARGV 1 arg "RECURSE" "" "")
  set(patterns)
  foreach(dir ${arg_UNPARSED_ARGUMENTS})
    list(APPEND patterns ${dir}/*.cpp ${dir}/*.h)
  endforeach()
  if(arg_RECURSE)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${patterns})
  else()
    file(GLOB found CONFIGURE_DEPENDS ${patterns})
  endif()
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(dov_moc_follows_sources target)
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  list(JOIN sources "\n" listed)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_sources.txt)
  set(before "")
  if(EXISTS ${list_file})
    file(READ ${list_file} before)
  endif()
  if(NOT before STREQUAL listed)
    file(WRITE ${list_file} "${listed}")
    get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
    if(NOT autogen_dir)
      set(autogen_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen)
    endif()
    file(REMOVE ${autogen_dir}/timestamp)
  endif()
endfunction()
