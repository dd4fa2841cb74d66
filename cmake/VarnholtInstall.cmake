# Install rules, all in one place. `cmake --install` into a staging folder gives
# exactly the Debian package's files (tests/install/installed-files.txt), apart
# from what debhelper adds under share/doc/.
include(GNUInstallDirs)

install(TARGETS framepages RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/framepages.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES completions/framepages.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME framepages)
install(FILES completions/_framepages DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES completions/framepages.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

if(VARNHOLT_BUILD_WINDOW)
  # The window looks for its help page beside itself, then in ../share/varnholt/.
  cmake_path(RELATIVE_PATH CMAKE_INSTALL_FULL_DATADIR BASE_DIRECTORY ${CMAKE_INSTALL_FULL_BINDIR}
             OUTPUT_VARIABLE data_from_bin)
  if(NOT data_from_bin STREQUAL "../share")
    message(FATAL_ERROR "The window finds its help page in ../share/varnholt/ relative to the program, "
                        "but these install folders put it in ${data_from_bin}/varnholt/: keep "
                        "CMAKE_INSTALL_DATADIR at share beside CMAKE_INSTALL_BINDIR.")
  endif()

  install(TARGETS Varnholt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The page as CMake filled it in, with the project version.
  install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Varnholt.html DESTINATION ${CMAKE_INSTALL_DATADIR}/varnholt)
  install(FILES man/Varnholt.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES resources/desktop/${VARNHOLT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES resources/desktop/${VARNHOLT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size IN ITEMS 16 32 48 64 128 256)
    install(FILES resources/images/app-icon-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${VARNHOLT_APP_ID}.png)
  endforeach()
  install(FILES resources/images/app-icon.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${VARNHOLT_APP_ID}.svg)
endif()
