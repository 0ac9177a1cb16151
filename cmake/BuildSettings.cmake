# Build settings of the client: chosen when the program is built, never typed by
# the user. The defaults point at the stand-in server that `bash setup.sh run`
# starts on 127.0.0.1.
set(DOV_DEMO_HOST "http://127.0.0.1:8765" CACHE STRING "Host of the demo stand-in server")

set(DOV_API_BASE "${DOV_DEMO_HOST}/API/VESTRA/KORBE/API/" CACHE STRING "Business API base address")
set(DOV_IMAGE_BASE "${DOV_DEMO_HOST}/IMGDATA/" CACHE STRING "Picture folders on the API host")
set(DOV_API_HOST_ROOT "${DOV_DEMO_HOST}/" CACHE STRING "Root of the API host (invoice photos)")
set(DOV_VERSION_ENDPOINT "${DOV_DEMO_HOST}/API/dovrelant.php" CACHE STRING "Version server endpoint")
set(DOV_VERSION_PASSKEY "dovrelant-demo-passkey" CACHE STRING "Pass key the version server expects")
set(DOV_APP_VERSION "1" CACHE STRING "This build's version")
set(DOV_REPORTS_URL "${DOV_DEMO_HOST}/reports/index.html" CACHE STRING "Web reports")
set(DOV_REPORTS_HELP_URL "${DOV_DEMO_HOST}/reports-site/" CACHE STRING "Reports site start page")
set(DOV_INVOICE_VIEW_URL "${DOV_DEMO_HOST}/reports-site/invoice/viewinvoice.php" CACHE STRING "Web invoice viewer")
set(DOV_CHAT_API_BASE "${DOV_DEMO_HOST}/" CACHE STRING "Chat bot API address")
set(DOV_CHAT_BOT_TOKEN "000000:demo-bot-token" CACHE STRING "Chat bot token")
set(DOV_TILE_URL_TEMPLATE "${DOV_DEMO_HOST}/tiles/{z}/{x}/{y}.png" CACHE STRING "Map tile URL template")
set(DOV_GEOCODER_BASE "${DOV_DEMO_HOST}/nominatim/" CACHE STRING "Geocoding service address")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettingsValues.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildSettingsValues.h @ONLY)
