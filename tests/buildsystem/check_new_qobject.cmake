# A Q_OBJECT class added to an already built folder of globbed sources links
# in the next incremental build, without deleting anything in the build folder.
# Run as: cmake -DWORK=<folder> -DMODULE=<GlobbedSources.cmake> -DGENERATOR=<generator> -P check_new_qobject.cmake
file(REMOVE_RECURSE "${WORK}")
set(project "${WORK}/project")
set(build "${WORK}/build")
file(MAKE_DIRECTORY "${project}/src/nested")

file(WRITE "${project}/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.22)
project(globbed LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Qt6 REQUIRED COMPONENTS Core)
set(CMAKE_AUTOMOC ON)
include(\"${MODULE}\")
dov_glob_sources(sources RECURSE \${CMAKE_CURRENT_SOURCE_DIR}/src)
add_executable(globbed \${sources})
target_link_libraries(globbed PRIVATE Qt6::Core)
dov_moc_follows_sources(globbed)
")
file(WRITE "${project}/src/main.cpp" "int main() { return 0; }\n")
file(WRITE "${project}/src/nested/Old.h" "#pragma once\n#include <QObject>\nclass Old : public QObject\n{\n    Q_OBJECT\n};\n")
file(WRITE "${project}/src/nested/Old.cpp" "#include \"Old.h\"\nstatic Old *make() { return new Old; }\nvoid *oldOne = make();\n")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed:\n${out}")
  endif()
endfunction()

run("configuring" ${CMAKE_COMMAND} -S "${project}" -B "${build}" -G "${GENERATOR}")
run("the first build" ${CMAKE_COMMAND} --build "${build}")

# The new class only: no file moc has read before changes.
file(WRITE "${project}/src/nested/Fresh.h" "#pragma once\n#include <QObject>\nclass Fresh : public QObject\n{\n    Q_OBJECT\n};\n")
file(WRITE "${project}/src/nested/Fresh.cpp" "#include \"Fresh.h\"\nstatic Fresh *make() { return new Fresh; }\nvoid *freshOne = make();\n")
run("the incremental build with a new Q_OBJECT class" ${CMAKE_COMMAND} --build "${build}")

# And a header-only one beside them.
file(WRITE "${project}/src/nested/Lone.h" "#pragma once\n#include <QObject>\nclass Lone : public QObject\n{\n    Q_OBJECT\n};\n")
file(WRITE "${project}/src/nested/UsesLone.cpp" "#include \"Lone.h\"\nvoid *loneOne = new Lone;\n")
run("the incremental build with a header-only Q_OBJECT class" ${CMAKE_COMMAND} --build "${build}")
