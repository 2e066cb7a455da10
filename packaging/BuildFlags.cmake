# Debian's hardening flags, as dpkg-buildflags gives them with every hardening
# feature on: stack protector, fortified libc calls, format checks, read-only
# relocations with immediate binding (BIND_NOW). The programs are position
# independent (the compiler's default on Debian, asked for here too). They apply to
# every build of the tree, the one the package is made from included; the build
# type keeps its own optimisation and debug flags, and file paths stay as they are.
# Sanitizer and fuzzing builds leave them out (the sanitizers intercept the same
# libc calls the fortified ones wrap).

option(PRISMET_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)

if(PRISMET_HARDENING AND NOT PRISMET_SANITIZE AND NOT PRISMET_BUILD_FUZZERS)
    find_program(PRISMET_DPKG_BUILDFLAGS dpkg-buildflags)
    if(NOT PRISMET_DPKG_BUILDFLAGS)
        message(FATAL_ERROR "dpkg-buildflags (package dpkg-dev) is needed for the hardening flags; or configure with -DPRISMET_HARDENING=OFF")
    endif()

    set(prismet_buildflags_environment
        "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
        "DEB_CFLAGS_MAINT_STRIP=-g -O2"
        "DEB_CXXFLAGS_MAINT_STRIP=-g -O2"
        # The framework stamps its build date on purpose.
        DEB_CPPFLAGS_MAINT_STRIP=-Wdate-time)
    foreach(kind CPPFLAGS CXXFLAGS CFLAGS LDFLAGS)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env ${prismet_buildflags_environment}
                                ${PRISMET_DPKG_BUILDFLAGS} --get ${kind}
                        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
        endif()
        separate_arguments(PRISMET_HARDENING_${kind} UNIX_COMMAND "${flags}")
    endforeach()

    add_compile_options(${PRISMET_HARDENING_CPPFLAGS}
                        "$<$<COMPILE_LANGUAGE:CXX>:${PRISMET_HARDENING_CXXFLAGS}>"
                        "$<$<COMPILE_LANGUAGE:C>:${PRISMET_HARDENING_CFLAGS}>")
    add_link_options(${PRISMET_HARDENING_LDFLAGS})
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
    message(STATUS "Hardening flags: ${PRISMET_HARDENING_CPPFLAGS} ${PRISMET_HARDENING_CXXFLAGS} ${PRISMET_HARDENING_LDFLAGS}")
endif()
