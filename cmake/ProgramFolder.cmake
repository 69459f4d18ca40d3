# The build lays out the program folder as the program expects to find it at run time:
# the executable, kolvar.dll (scrambled branding), icon.ico, Presets/ and Calibre/ with links
# to the installed Calibre tools.
set(SHELFSHIFT_APP_DIR ${CMAKE_BINARY_DIR}/app)
set(SHELFSHIFT_CALIBRE_BIN_DIR "/usr/bin" CACHE PATH "Folder of the installed Calibre tools")

add_executable(shelfshift ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(shelfshift PRIVATE shelfshift_app)
set_target_properties(shelfshift PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SHELFSHIFT_APP_DIR})

# The warm converter: the client each conversion runs, and the host script it talks to, which
# runs inside Calibre's own interpreter.
add_executable(shelfshift-warm-client ${CMAKE_CURRENT_SOURCE_DIR}/warm_client_main.cpp)
target_link_libraries(shelfshift-warm-client PRIVATE shelfshift_core)
set_target_properties(shelfshift-warm-client PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SHELFSHIFT_APP_DIR})
add_custom_command(
  OUTPUT ${SHELFSHIFT_APP_DIR}/warm_host.py
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/warm_host.py ${SHELFSHIFT_APP_DIR}/warm_host.py
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/warm_host.py)
add_custom_target(shelfshift_warm_host DEPENDS ${SHELFSHIFT_APP_DIR}/warm_host.py)
add_dependencies(shelfshift shelfshift_warm_host shelfshift-warm-client)

set(_branding_ini ${PROJECT_SOURCE_DIR}/branding/branding.ini)
add_custom_command(
  OUTPUT ${SHELFSHIFT_APP_DIR}/kolvar.dll
  COMMAND kolvar_writer ${_branding_ini} ${SHELFSHIFT_APP_DIR}/kolvar.dll
  DEPENDS kolvar_writer ${_branding_ini}
  COMMENT "Scrambling the branding into kolvar.dll")
add_custom_command(
  OUTPUT ${SHELFSHIFT_APP_DIR}/icon.ico
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/branding/icon.ico ${SHELFSHIFT_APP_DIR}/icon.ico
  DEPENDS ${PROJECT_SOURCE_DIR}/branding/icon.ico)

set(_links)
foreach(tool ebook-convert ebook-meta ebook-viewer calibre-debug)
  list(APPEND _links COMMAND ${CMAKE_COMMAND} -E create_symlink
       ${SHELFSHIFT_CALIBRE_BIN_DIR}/${tool} ${SHELFSHIFT_APP_DIR}/Calibre/${tool})
endforeach()
add_custom_target(shelfshift_program_folder ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SHELFSHIFT_APP_DIR}/Presets ${SHELFSHIFT_APP_DIR}/Calibre
  ${_links}
  DEPENDS ${SHELFSHIFT_APP_DIR}/kolvar.dll ${SHELFSHIFT_APP_DIR}/icon.ico
  VERBATIM)
add_dependencies(shelfshift shelfshift_program_folder)

# Device presets and Profiles.txt (every presets/*.txt) are copied to Presets/ beside the executable, again
# whenever it changes.
file(GLOB _preset_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/presets/*.txt)
set(_preset_copies)
foreach(_preset ${_preset_sources})
  get_filename_component(_preset_name "${_preset}" NAME)
  set(_preset_copy "${SHELFSHIFT_APP_DIR}/Presets/${_preset_name}")
  add_custom_command(
    OUTPUT "${_preset_copy}"
    COMMAND ${CMAKE_COMMAND} -E copy "${_preset}" "${_preset_copy}"
    DEPENDS "${_preset}"
    VERBATIM)
  list(APPEND _preset_copies "${_preset_copy}")
endforeach()
add_custom_target(shelfshift_presets DEPENDS ${_preset_copies})
add_dependencies(shelfshift_program_folder shelfshift_presets)

# The desktop entry, <id>.desktop, for installing the program into a desktop's menus.
set(_desktop_entry ${PROJECT_SOURCE_DIR}/branding/${SHELFSHIFT_APP_ID}.desktop)
add_custom_command(
  OUTPUT ${SHELFSHIFT_APP_DIR}/${SHELFSHIFT_APP_ID}.desktop
  COMMAND ${CMAKE_COMMAND} -E copy ${_desktop_entry} ${SHELFSHIFT_APP_DIR}/${SHELFSHIFT_APP_ID}.desktop
  DEPENDS ${_desktop_entry})
add_custom_target(shelfshift_desktop_entry DEPENDS ${SHELFSHIFT_APP_DIR}/${SHELFSHIFT_APP_ID}.desktop)
add_dependencies(shelfshift_program_folder shelfshift_desktop_entry)
