# Install rules and the Debian package (scripts/package.sh). The program folder goes to
# /usr/lib/shelfshift as the build lays it out in build/app; /usr/bin/shelfshift is a relative
# link to it, so an unpacked copy of the package starts from wherever it lies, and the program
# finds its folder through the link (the executable's own path).
set(_lib lib/shelfshift)
install(TARGETS shelfshift shelfshift-warm-client RUNTIME DESTINATION ${_lib})
install(FILES ${SHELFSHIFT_APP_DIR}/kolvar.dll ${SHELFSHIFT_APP_DIR}/icon.ico
              ${SHELFSHIFT_APP_DIR}/warm_host.py DESTINATION ${_lib})
install(DIRECTORY ${SHELFSHIFT_APP_DIR}/Presets DESTINATION ${_lib})

# Links made at install time, inside the staging folder the packager gives.
function(shelfshift_install_link target link)
  install(CODE "
    set(_link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${link}\")
    get_filename_component(_dir \"\${_link}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${_dir}\")
    file(CREATE_LINK \"${target}\" \"\${_link}\" SYMBOLIC)")
endfunction()
foreach(tool ebook-convert ebook-meta ebook-viewer calibre-debug)
  shelfshift_install_link(/usr/bin/${tool} ${_lib}/Calibre/${tool})
endforeach()
shelfshift_install_link(../lib/shelfshift/shelfshift bin/shelfshift)

# The batch command, beside the window's executable in the program folder, and its manual page.
install(TARGETS shelfshift-batch RUNTIME DESTINATION ${_lib})
shelfshift_install_link(../lib/shelfshift/shelfshift-batch bin/shelfshift-batch)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/shelfshift-batch.1.gz
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/shelfshift-batch.1 > ${CMAKE_BINARY_DIR}/shelfshift-batch.1.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/shelfshift-batch.1)
add_custom_target(shelfshift_batch_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/shelfshift-batch.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/shelfshift-batch.1.gz DESTINATION share/man/man1)

# Desktop integration: entry, icons of the theme's sizes and scalable, metainfo.
install(FILES ${PROJECT_SOURCE_DIR}/branding/${SHELFSHIFT_APP_ID}.desktop
        DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${SHELFSHIFT_APP_ID}.metainfo.xml
        DESTINATION share/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/branding/icon.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME ${SHELFSHIFT_APP_ID}.svg)
set(_icons ${CMAKE_BINARY_DIR}/icons)
add_custom_command(
  OUTPUT ${_icons}/256x256/apps/${SHELFSHIFT_APP_ID}.png
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:icon_export> ${PROJECT_SOURCE_DIR}/branding/icon.ico ${_icons}
          ${SHELFSHIFT_APP_ID} 16 24 32 48 64 128 256
  DEPENDS icon_export ${PROJECT_SOURCE_DIR}/branding/icon.ico)
add_custom_target(shelfshift_icons ALL DEPENDS ${_icons}/256x256/apps/${SHELFSHIFT_APP_ID}.png)
install(DIRECTORY ${_icons}/ DESTINATION share/icons/hicolor)

# What Debian asks of every package: the copyright file and the changelog, compressed (a
# native package's changelog is changelog.gz).
set(_doc share/doc/shelfshift)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${_doc})
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(shelfshift_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${_doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME shelfshift)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch converter of e-books through Calibre")
# The summary is the first line of the package's description; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Shelfshift converts a whole e-book library in one go: collect books into a\nlist, pick an output format through your reading device, an output folder\nand how many conversions run side by side. Each book is converted by\nCalibre's ebook-convert.")
set(CPACK_PACKAGE_CONTACT "The Shelfshift developers <maintainers@shelfshift.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://shelfshift.example.org/)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The tool bar pictures are SVG, drawn by Qt's SVG icon plug-in, which no library links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "calibre, libqt6svg6")

include(CPack)
