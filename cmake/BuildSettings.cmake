# Build settings of the client: chosen when the program is built, never typed by
# the user. One host setting, DOV_HOST, gives every address; each can still be
# set on its own. The defaults point at the stand-in server that
# `bash setup.sh run` starts on 127.0.0.1, which answers all of them.
set(DOV_HOST "http://127.0.0.1:8765" CACHE STRING "Root address of the business server; every address follows from it")
string(REGEX REPLACE "/+$" "" dov_host "${DOV_HOST}")

# Build folders configured before DOV_HOST kept each address in the cache on
# its own; the ones still on the old demo host follow DOV_HOST again.
if(DEFINED CACHE{DOV_DEMO_HOST})
  foreach(v DOV_API_BASE DOV_IMAGE_BASE DOV_API_HOST_ROOT DOV_VERSION_ENDPOINT DOV_REPORTS_URL DOV_REPORTS_HELP_URL
            DOV_INVOICE_VIEW_URL DOV_CHAT_API_BASE DOV_TILE_URL_TEMPLATE DOV_GEOCODER_BASE)
    if(DEFINED CACHE{${v}} AND "$CACHE{${v}}" MATCHES "^http://127\\.0\\.0\\.1:8765/")
      unset(${v} CACHE)
    endif()
  endforeach()
  unset(DOV_DEMO_HOST CACHE)
endif()

# An address left empty follows DOV_HOST.
macro(dov_address name path doc)
  set(${name} "" CACHE STRING "${doc} (empty: DOV_HOST followed by ${path})")
  if("$CACHE{${name}}" STREQUAL "")
    set(${name} "${dov_host}/${path}")
  else()
    set(${name} "$CACHE{${name}}")
  endif()
endmacro()

dov_address(DOV_API_BASE "API/VESTRA/KORBE/API/" "Business API base address")
dov_address(DOV_IMAGE_BASE "IMGDATA/" "Picture folders on the API host")
dov_address(DOV_API_HOST_ROOT "" "Root of the API host (invoice photos)")
dov_address(DOV_VERSION_ENDPOINT "API/dovrelant.php" "Version server endpoint")
dov_address(DOV_REPORTS_URL "reports/index.html" "Web reports")
dov_address(DOV_REPORTS_HELP_URL "reports-site/" "Reports site start page")
dov_address(DOV_INVOICE_VIEW_URL "reports-site/invoice/viewinvoice.php" "Web invoice viewer")
dov_address(DOV_CHAT_API_BASE "" "Chat bot API address")
dov_address(DOV_TILE_URL_TEMPLATE "tiles/{z}/{x}/{y}.png" "Map tile URL template")
dov_address(DOV_GEOCODER_BASE "nominatim/" "Geocoding service address")

set(DOV_VERSION_PASSKEY "dovrelant-demo-passkey" CACHE STRING "Pass key the version server expects")
set(DOV_APP_VERSION "1" CACHE STRING "This build's version")
set(DOV_CHAT_BOT_TOKEN "000000:demo-bot-token" CACHE STRING "Chat bot token")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettingsValues.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildSettingsValues.h @ONLY)
