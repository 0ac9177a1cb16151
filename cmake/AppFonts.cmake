# The client's typefaces: the icon font (solid and regular) and the five text
# families, fetched once by npm into fonts/node_modules at the versions of
# fonts/package-lock.json, then built into the program as resources with their
# licences beside them. A changed lock file fetches again on the next build.
set(DOV_FONT_DIR ${CMAKE_CURRENT_LIST_DIR}/../fonts)
get_filename_component(DOV_FONT_DIR ${DOV_FONT_DIR} ABSOLUTE)
set(dov_font_lock ${DOV_FONT_DIR}/package-lock.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dov_font_lock} ${DOV_FONT_DIR}/package.json)

function(dov_fetch_fonts)
  file(SHA256 ${dov_font_lock} wanted)
  set(stamp ${DOV_FONT_DIR}/node_modules/.dovrelant-lock-sha256)
  # Several build folders of one checkout may configure at once.
  file(LOCK ${DOV_FONT_DIR} DIRECTORY GUARD FUNCTION TIMEOUT 600)
  set(have "")
  if(EXISTS ${stamp})
    file(READ ${stamp} have)
  endif()
  if(have STREQUAL wanted)
    return()
  endif()
  find_program(DOV_NPM npm)
  if(NOT DOV_NPM)
    message(FATAL_ERROR "The fonts need npm to be fetched: run `bash setup.sh build`, which installs it.")
  endif()
  message(STATUS "Fetching the fonts of ${dov_font_lock}")
  execute_process(COMMAND ${DOV_NPM} ci --ignore-scripts --no-audit --no-fund
                  WORKING_DIRECTORY ${DOV_FONT_DIR} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "npm could not fetch the fonts (exit ${rc}).")
  endif()
  file(WRITE ${stamp} ${wanted})
endfunction()
dov_fetch_fonts()

# Resource name -> file under node_modules.
set(dov_font_files
  fa-solid-900.ttf                    @fortawesome/fontawesome-free/webfonts/fa-solid-900.ttf
  fa-regular-400.ttf                  @fortawesome/fontawesome-free/webfonts/fa-regular-400.ttf
  LICENSE-FontAwesome.txt             @fortawesome/fontawesome-free/LICENSE.txt
  Montserrat-Regular.ttf              @expo-google-fonts/montserrat/400Regular/Montserrat_400Regular.ttf
  Montserrat-Bold.ttf                 @expo-google-fonts/montserrat/700Bold/Montserrat_700Bold.ttf
  LICENSE-Montserrat.txt              @expo-google-fonts/montserrat/LICENSE_FONT
  Poppins-Regular.ttf                 @expo-google-fonts/poppins/400Regular/Poppins_400Regular.ttf
  Poppins-Bold.ttf                    @expo-google-fonts/poppins/700Bold/Poppins_700Bold.ttf
  LICENSE-Poppins.txt                 @expo-google-fonts/poppins/LICENSE_FONT
  MartelSans-Regular.ttf              @expo-google-fonts/martel-sans/400Regular/MartelSans_400Regular.ttf
  MartelSans-Bold.ttf                 @expo-google-fonts/martel-sans/700Bold/MartelSans_700Bold.ttf
  LICENSE-MartelSans.txt              @expo-google-fonts/martel-sans/LICENSE_FONT
  Nunito-Regular.ttf                  @expo-google-fonts/nunito/400Regular/Nunito_400Regular.ttf
  Nunito-Bold.ttf                     @expo-google-fonts/nunito/700Bold/Nunito_700Bold.ttf
  LICENSE-Nunito.txt                  @expo-google-fonts/nunito/LICENSE_FONT
  OpenSans-Regular.ttf                @expo-google-fonts/open-sans/400Regular/OpenSans_400Regular.ttf
  OpenSans-Bold.ttf                   @expo-google-fonts/open-sans/700Bold/OpenSans_700Bold.ttf
  LICENSE-OpenSans.txt                @expo-google-fonts/open-sans/LICENSE_FONT
)

# Adds the fonts to `target` under ":/fonts/".
function(dov_add_font_resources target)
  set(files "")
  set(list ${dov_font_files})
  while(list)
    list(POP_FRONT list alias path)
    set(file ${DOV_FONT_DIR}/node_modules/${path})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "Font file missing after the fetch: ${file}")
    endif()
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${alias})
    list(APPEND files ${file})
  endwhile()
  qt_add_resources(${target} dovrelant_fonts PREFIX "/fonts" FILES ${files})
endfunction()
