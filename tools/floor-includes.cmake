cmake_minimum_required(VERSION 3.22)

# Fails when a file of one floor includes from a floor above it, or when a floor below
# the views includes the framework's GUI modules. Run by the build before the floor's
# files compile (see the top-level CMakeLists.txt).
#
#   cmake -DFLOOR=session -DFLOORS=analysis|session|views|plugin|cli -DROOT=<source dir>
#         -DFILES=<file>|<file>... -DSTAMP=<file to touch> -P floor-includes.cmake

string(REPLACE "|" ";" floors "${FLOORS}")
string(REPLACE "|" ";" files "${FILES}")
list(FIND floors "${FLOOR}" own_rank)
list(FIND floors views views_rank)
set(gui_modules juce_graphics juce_gui_basics juce_gui_extra juce_audio_utils juce_opengl)

set(problems "")
foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    get_filename_component(folder "${file}" DIRECTORY)
    foreach(line IN LISTS includes)
        string(REGEX MATCH "[\"<]([^\">]+)[\">]" ignored "${line}")
        set(included "${CMAKE_MATCH_1}")
        if(line MATCHES "<")
            string(REGEX MATCH "^[^/]+" module "${included}")
            if(module IN_LIST gui_modules AND own_rank LESS views_rank)
                list(APPEND problems "${file}: ${FLOOR}/ is below the views and includes <${included}>")
            endif()
            continue()
        endif()
        get_filename_component(target "${folder}/${included}" ABSOLUTE)
        file(RELATIVE_PATH from_root "${ROOT}" "${target}")
        string(REGEX MATCH "^[^/]+" target_floor "${from_root}")
        list(FIND floors "${target_floor}" target_rank)
        if(target_rank GREATER own_rank)
            list(APPEND problems "${file}: ${FLOOR}/ includes \"${included}\" from ${target_floor}/, a floor above it")
        endif()
    endforeach()
endforeach()

if(problems)
    string(REPLACE ";" "\n  " text "${problems}")
    message(FATAL_ERROR "Includes across floors:\n  ${text}")
endif()
file(TOUCH "${STAMP}")
