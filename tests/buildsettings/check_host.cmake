# One host setting moves every address: configured with DOV_HOST alone, the
# generated settings name that host everywhere and 127.0.0.1 nowhere.
# Run as: cmake -DWORK=<folder> -P check_host.cmake
set(host "https://backoffice.example.org")
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${WORK} -DDOV_HOST=${host}/
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring with DOV_HOST failed")
endif()
file(READ "${WORK}/generated/BuildSettingsValues.h" values)
if(values MATCHES "127\\.0\\.0\\.1")
  message(FATAL_ERROR "an address stayed on 127.0.0.1:\n${values}")
endif()
foreach(expected "apiBase = \"${host}/API/VESTRA/KORBE/API/\"" "versionEndpoint = \"${host}/API/dovrelant.php\""
                 "imageBase = \"${host}/IMGDATA/\"" "apiHostRoot = \"${host}/\"")
  string(FIND "${values}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing ${expected}:\n${values}")
  endif()
endforeach()
# An address set on its own keeps its value.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${WORK}
                        -DDOV_CHAT_API_BASE=https://api.telegram.org/ RESULT_VARIABLE rc OUTPUT_QUIET)
file(READ "${WORK}/generated/BuildSettingsValues.h" values)
string(FIND "${values}" "chatApiBase = \"https://api.telegram.org/\"" at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "DOV_CHAT_API_BASE was not kept:\n${values}")
endif()
