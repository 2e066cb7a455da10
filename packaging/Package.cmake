# Installation layout and the Debian packages (./package.sh builds them with CPack).
# Everything takes its version from the project's. Two components, one package each:
#   app      -> prismet: the LV2 and VST3 plug-ins, the standalone app, its desktop
#               entry, icons and manual page;
#   analyze  -> prismet-analyze: the command line alone (no X11, no JACK, no plug-ins).

include(GNUInstallDirs)

set(PRISMET_PACKAGING_DIR "${CMAKE_CURRENT_SOURCE_DIR}/packaging")
set(PRISMET_GENERATED_DOCS "${CMAKE_BINARY_DIR}/packaging")

# Plug-in binaries are shared objects, not programs: 0644 like every file in the
# bundles, whatever the linker left on them.
foreach(format VST3 LV2)
    string(TOLOWER ${format} folder)
    install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Prismet_${format},JUCE_PLUGIN_ARTEFACT_FILE>>"
            DESTINATION "lib/${folder}" COMPONENT app
            FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
            DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
install(PROGRAMS "$<TARGET_FILE:Prismet_Standalone>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME prismet COMPONENT app)
install(TARGETS prismet-analyze RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT analyze)

# FFmpeg is opened at run time (analysis/FfmpegLibrary.h), so no binary links it
# and dpkg-shlibdeps cannot see it: its packages are named here from the headers
# built against (libavformat59 and so on for FFmpeg 5.1).
foreach(library avutil avcodec avformat)
    string(TOUPPER ${library} upper)
    set(folder "${PRISMET_FFMPEG_lib${library}_INCLUDEDIR}/lib${library}")
    set(header "${folder}/version_major.h")
    if(NOT EXISTS "${header}")
        set(header "${folder}/version.h")
    endif()
    file(STRINGS "${header}" major_line REGEX "^#define LIB${upper}_VERSION_MAJOR +[0-9]+")
    string(REGEX REPLACE ".* ([0-9]+)$" "\\1" major "${major_line}")
    if(NOT major MATCHES "^[0-9]+$")
        message(FATAL_ERROR "cannot read the version of lib${library} from ${header}")
    endif()
    list(APPEND PRISMET_FFMPEG_PACKAGES "lib${library}${major}")
endforeach()
list(JOIN PRISMET_FFMPEG_PACKAGES ", " PRISMET_FFMPEG_DEPENDS)
list(JOIN PRISMET_FFMPEG_PACKAGES " " PRISMET_FFMPEG_PACKAGES_TEXT)

# The manual pages and the changelog, compressed as Debian keeps them.
configure_file(cli/prismet-analyze.1.in "${PRISMET_GENERATED_DOCS}/prismet-analyze.1" @ONLY)
configure_file(packaging/prismet.1.in "${PRISMET_GENERATED_DOCS}/prismet.1" @ONLY)
configure_file(packaging/changelog.in "${PRISMET_GENERATED_DOCS}/changelog" @ONLY)
find_program(PRISMET_GZIP gzip REQUIRED)
set(PRISMET_COMPRESSED_DOCS "")
foreach(doc prismet-analyze.1 prismet.1 changelog)
    add_custom_command(OUTPUT "${PRISMET_GENERATED_DOCS}/${doc}.gz"
        COMMAND ${PRISMET_GZIP} -9nkf "${PRISMET_GENERATED_DOCS}/${doc}"
        DEPENDS "${PRISMET_GENERATED_DOCS}/${doc}"
        VERBATIM)
    list(APPEND PRISMET_COMPRESSED_DOCS "${PRISMET_GENERATED_DOCS}/${doc}.gz")
endforeach()

# The app's icon: the product logo in its tint on the window's background, at the
# sizes desktops look for (the window's own icon, plugin/AppIcon.cpp, is the same
# picture). Up to 32 px the whole logo's bars are a pixel thin or less: these
# sizes show its mark instead, the prism and three bars drawn on the pixel grid.
find_program(PRISMET_CONVERT convert REQUIRED)
set(PRISMET_ICON_SIZES 16 24 32 48 64 128 256 512)
set(PRISMET_ICON_MARK_16 -draw "polygon 1,13 5,2.5 9,13" +antialias
    -draw "rectangle 10,7 10,12" -draw "rectangle 12,4 12,12" -draw "rectangle 14,8 14,12")
set(PRISMET_ICON_MARK_24 -draw "polygon 1.5,19 7,4 12.5,19" +antialias
    -draw "rectangle 14,10 15,18" -draw "rectangle 17,6 18,18" -draw "rectangle 20,12 21,18")
set(PRISMET_ICON_MARK_32 -draw "polygon 2,26 10,5 18,26" +antialias
    -draw "rectangle 20,14 21,25" -draw "rectangle 24,8 25,25" -draw "rectangle 28,16 29,25")
set(PRISMET_ICONS "")
foreach(size ${PRISMET_ICON_SIZES})
    math(EXPR logo_width "${size} * 7 / 8")
    math(EXPR corner "${size} * 5 / 32")
    math(EXPR last "${size} - 1")
    set(icon "${PRISMET_GENERATED_DOCS}/icons/${size}x${size}/prismet.png")
    if(DEFINED PRISMET_ICON_MARK_${size})
        set(picture -fill "#D9E6E4" ${PRISMET_ICON_MARK_${size}})
    else()
        set(picture "(" "${CMAKE_CURRENT_SOURCE_DIR}/resources/ProductLogo.png" -fill "#D9E6E4" -colorize 100 -resize ${logo_width}x ")"
                    -gravity center -composite)
    endif()
    add_custom_command(OUTPUT "${icon}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${PRISMET_GENERATED_DOCS}/icons/${size}x${size}"
        COMMAND ${PRISMET_CONVERT} -size ${size}x${size} xc:none -fill "#121216"
                -draw "roundrectangle 0,0 ${last},${last} ${corner},${corner}"
                ${picture} -depth 8 -strip "${icon}"
        DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/resources/ProductLogo.png" "${CMAKE_CURRENT_SOURCE_DIR}/packaging/Package.cmake"
        VERBATIM)
    list(APPEND PRISMET_ICONS "${icon}")
    install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" COMPONENT app)
endforeach()
add_custom_target(prismet_package_files ALL DEPENDS ${PRISMET_COMPRESSED_DOCS} ${PRISMET_ICONS})

install(FILES packaging/prismet.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT app)
install(FILES "${PRISMET_GENERATED_DOCS}/prismet.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT app)
install(FILES "${PRISMET_GENERATED_DOCS}/prismet-analyze.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT analyze)
# Every package carries the copyright file and the changelog in its own folder.
install(FILES packaging/copyright "${PRISMET_GENERATED_DOCS}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/prismet" COMPONENT app)
install(FILES packaging/copyright "${PRISMET_GENERATED_DOCS}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/prismet-analyze" COMPONENT analyze)

# Installed binaries carry no debug information when the install is asked to strip
# (cmake --install --strip, and the packages).
set(PRISMET_STRIP_CODE [[
    if(CMAKE_INSTALL_DO_STRIP)
        set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
        file(GLOB_RECURSE binaries "${root}/bin/prismet" "${root}/bin/prismet-analyze"
             "${root}/lib/lv2/Prismet.lv2/*.so" "${root}/lib/vst3/Prismet.vst3/*.so")
        foreach(binary ${binaries})
            execute_process(COMMAND strip --strip-unneeded --remove-section=.comment --remove-section=.note "${binary}"
                            RESULT_VARIABLE failed)
            if(failed)
                message(FATAL_ERROR "cannot strip ${binary}")
            endif()
        endforeach()
    endif()
]])
install(CODE "${PRISMET_STRIP_CODE}" COMPONENT app)
install(CODE "${PRISMET_STRIP_CODE}" COMPONENT analyze)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL app analyze)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_PACKAGE_NAME prismet)
set(CPACK_PACKAGE_VENDOR "Korvel Audio")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Korvel Audio <packages@korvel.audio>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://korvel.audio")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Libraries the binaries link are found by dpkg-shlibdeps; what they open at run
# time is named per package below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_APP_PACKAGE_NAME prismet)
set(CPACK_COMPONENT_APP_DESCRIPTION "real-time audio analyser (LV2 and VST3 plug-ins, standalone app)
Prismet passes stereo audio through untouched and shows, in one resizable
window, a stereo waveform, a vectorscope, a spectrum analyser with reference
tools, an ITU-R BS.1770 loudness meter with true peak, a session timeline with
an HTML mix report and plain-language mix health findings.
.
This package holds the LV2 and VST3 plug-ins and the standalone application
(prismet). Reference curves from audio files are decoded with FFmpeg's
libraries (suggested), opened only when a file is loaded. The command line
analyser is in the package prismet-analyze.")
# The framework loads JACK and the X11 libraries at run time, and text needs a font.
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS "libjack-jackd2-0 | libjack-0.125, libx11-6, libxext6, libxcursor1, libxinerama1, libxrender1, libxrandr2, fonts-dejavu-core")
# FFmpeg serves one tool (reference curves from audio files) and brings about a
# hundred packages: suggested, and the window names the packages when it is missing.
set(CPACK_DEBIAN_APP_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_APP_PACKAGE_SUGGESTS "${PRISMET_FFMPEG_DEPENDS}, prismet-analyze")
set(CPACK_DEBIAN_APP_PACKAGE_PROVIDES "lv2-plugin, vst-plugin")
set(CPACK_DEBIAN_APP_PACKAGE_SECTION sound)

set(CPACK_DEBIAN_ANALYZE_PACKAGE_NAME prismet-analyze)
set(CPACK_COMPONENT_ANALYZE_DESCRIPTION "offline loudness and mix analyser for audio files (command line)
prismet-analyze measures audio files with the Prismet analyser: ITU-R BS.1770
integrated, short-term and momentary loudness, loudness range, true peak,
stereo correlation and plain-language mix health findings, as text, JSON,
JSON Lines or CSV, with delivery checks against loudness targets and an HTML
mix report. It needs no display, no sound card and no audio server.
.
The plug-ins and the standalone application are in the package prismet.")
# FFmpeg's libraries are opened at run time: named here for dpkg-shlibdeps cannot.
set(CPACK_DEBIAN_ANALYZE_PACKAGE_DEPENDS "${PRISMET_FFMPEG_DEPENDS}")
set(CPACK_DEBIAN_ANALYZE_PACKAGE_SECTION sound)
include(CPack)
