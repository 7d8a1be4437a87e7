# The installer's system services: the libraries they link, the maker's web site and the
# release public key built into the signature check.
set(VANDREL_WEB_SITE "http://www.orvanel.invalid" CACHE STRING "The maker's web site address shown by the installer")
target_link_libraries(installer_engine PUBLIC io_sha256 PkgConfig::SODIUM)
target_compile_definitions(installer_engine PRIVATE VANDREL_WEB_SITE="${VANDREL_WEB_SITE}")

set(_key_file ${CMAKE_CURRENT_SOURCE_DIR}/keys/vandrel-release.pub)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_key_file})
file(STRINGS ${_key_file} _key_hex LIMIT_COUNT 1)
if(NOT _key_hex MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "${_key_file} must hold the 32-byte public key as 64 lower-case hex digits")
endif()
string(LENGTH "${_key_hex}" _key_length)
if(NOT _key_length EQUAL 64)
    message(FATAL_ERROR "${_key_file} must hold the 32-byte public key as 64 lower-case hex digits")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _key_bytes "${_key_hex}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/installer/keys/vandrel-release.pub.inc
     CONTENT "${_key_bytes}\n")
target_include_directories(installer_engine PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
