# Settings of the build. They are data of a build, not of the program: change them
# with -D on the cmake command line, never in the code.

set(ARCHIVE_PASSWORD_HEX "5A37C10E934BF2681DA57E3C" CACHE STRING "Password of both catalogue archives, 12 bytes as hex")
set(ADDRESS_SCRAMBLE_K "199" CACHE STRING "One-byte constant K of the parameter record's address scramble (K - c)")
set(XOR_CHARS_CONSTANT "92" CACHE STRING "One-byte constant of XorChars")
set(OLD_INSTALL_KEY "\\Software\\Vimora\\Setup5" CACHE STRING "Registry key (HKCU) where an older installation recorded its folder, 23 characters")
set(DECODE_CODE_TABLE "kQ7xM2pZ9aLbN4cV0dR8eS1fW3gU5hJ6iX-jYlmnoqrs" CACHE STRING "Substitution table of DecodeCodeText (the update file names): 44 characters for the codes 47 to 90")
set(COMPANY_NAME "Vimora Software Ltd." CACHE STRING "Licensor's company name")

# The default parameter record appended to the built program.
set(PARAM_BUILD_NUMBER "24" CACHE STRING "Parameter record: build number")
set(PARAM_PRODUCT_NAME "Vimora" CACHE STRING "Parameter record: product name")
# Colours as Windows colour values 0x00BBGGRR.
set(PARAM_MAIN_COLOR "0x00803000" CACHE STRING "Parameter record: main colour")
set(PARAM_GRADIENT_END_COLOR "0x00F0D8B0" CACHE STRING "Parameter record: gradient end colour")
set(PARAM_LETTER_COLOR "0x00A05020" CACHE STRING "Parameter record: letter button colour")
set(PARAM_PANEL_COLOR "0x00FAF4EE" CACHE STRING "Parameter record: panel background colour")
set(PARAM_SELECTION_COLOR "0x00F0E0C8" CACHE STRING "Parameter record: grid selection colour")
set(PARAM_FONT_COLOR "0x00FFFFFF" CACHE STRING "Parameter record: font colour")
set(PARAM_UPDATE_URL "http://update.vimora.example/v6" CACHE STRING "Parameter record: update base address")
set(PARAM_PICTURE_URL "http://pictures.vimora.example/img/" CACHE STRING "Parameter record: picture base address")
set(PARAM_ARTICLE_COLUMN "1" CACHE STRING "Parameter record: article-number column switch")
set(PARAM_OWN_BRAND "20001001" CACHE STRING "Parameter record: own brand id")
set(PARAM_PROGRAM_BASENAME "VIMORA" CACHE STRING "Parameter record: program file base name")
set(PARAM_RESELLER_SWITCH "1" CACHE STRING "Parameter record: reseller switch")

# --- checks -------------------------------------------------------------------
string(LENGTH "${ARCHIVE_PASSWORD_HEX}" _pwlen)
if(NOT _pwlen EQUAL 24 OR NOT ARCHIVE_PASSWORD_HEX MATCHES "^[0-9A-Fa-f]+$")
  message(FATAL_ERROR "ARCHIVE_PASSWORD_HEX must be 12 bytes written as 24 hex digits (got '${ARCHIVE_PASSWORD_HEX}')")
endif()
set(ARCHIVE_PASSWORD_BYTES "")
foreach(_i RANGE 0 22 2)
  string(SUBSTRING "${ARCHIVE_PASSWORD_HEX}" ${_i} 2 _b)
  if(_b STREQUAL "00")
    message(FATAL_ERROR "ARCHIVE_PASSWORD_HEX must not hold a zero byte (libzip takes passwords as C strings)")
  endif()
  string(APPEND ARCHIVE_PASSWORD_BYTES "0x${_b}, ")
endforeach()

foreach(_v ADDRESS_SCRAMBLE_K XOR_CHARS_CONSTANT)
  if(NOT ${_v} MATCHES "^[0-9]+$" OR ${_v} GREATER 255)
    message(FATAL_ERROR "${_v} must be a number from 0 to 255")
  endif()
endforeach()

string(LENGTH "${OLD_INSTALL_KEY}" _oklen)
if(NOT _oklen EQUAL 23)
  message(FATAL_ERROR "OLD_INSTALL_KEY must have 23 characters (got ${_oklen})")
endif()
# The program only holds the key XORed with XOR_CHARS_CONSTANT.
set(OLD_INSTALL_KEY_XORED "")
foreach(_i RANGE 0 22)
  string(SUBSTRING "${OLD_INSTALL_KEY}" ${_i} 1 _c)
  string(HEX "${_c}" _h)
  math(EXPR _x "0x${_h} ^ ${XOR_CHARS_CONSTANT}" OUTPUT_FORMAT HEXADECIMAL)
  string(APPEND OLD_INSTALL_KEY_XORED "${_x}, ")
endforeach()

string(LENGTH "${DECODE_CODE_TABLE}" _dtlen)
if(NOT _dtlen EQUAL 44)
  message(FATAL_ERROR "DECODE_CODE_TABLE must have 44 characters (got ${_dtlen})")
endif()

foreach(_v PARAM_BUILD_NUMBER PARAM_ARTICLE_COLUMN PARAM_OWN_BRAND PARAM_RESELLER_SWITCH)
  if(NOT ${_v} MATCHES "^-?[0-9]+$")
    message(FATAL_ERROR "${_v} must be an integer")
  endif()
endforeach()

set(VIMORA_FILE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${PROJECT_VERSION_TWEAK}")
set(VIMORA_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_config.h.in ${VIMORA_GENERATED_DIR}/build_config.h @ONLY)
