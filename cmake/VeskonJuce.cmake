# JUCE configuration shared by every target that includes JUCE headers.
#
# Our own libraries (framework, products) are compiled once and linked into
# each plug-in and into the tests. They see JUCE through `veskon_juce_headers`,
# which carries include paths and settings but no module sources; the module
# sources are compiled by whatever links `veskon_juce_modules` (the plug-in
# targets do it through juce_add_plugin, the tests through `veskon_juce_runtime`).

set(VESKON_JUCE_MODULES
    juce_audio_basics
    juce_audio_devices
    juce_audio_formats
    juce_audio_processors
    juce_audio_utils
    juce_core
    juce_data_structures
    juce_events
    juce_graphics
    juce_gui_basics
    juce_gui_extra)

set(VESKON_JUCE_DEFINITIONS
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_FORCE_USE_LEGACY_PARAM_IDS=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# The Standalone programs' audio on Linux: ALSA, and JACK, which JUCE loads at
# run time (libjack.so.0), so a program runs without it and joins a JACK or
# PipeWire session where there is one. Only the module sources see these.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(VESKON_JUCE_DEVICE_DEFINITIONS JUCE_ALSA=1 JUCE_JACK=1)
else()
    set(VESKON_JUCE_DEVICE_DEFINITIONS JUCE_JACK=0)
endif()

if(WIN32)
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
endif()

add_library(veskon_juce_headers INTERFACE)
target_include_directories(veskon_juce_headers SYSTEM INTERFACE "${JUCE_MODULES_DIR}")
target_compile_definitions(veskon_juce_headers INTERFACE
    ${VESKON_JUCE_DEFINITIONS}
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
    $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1 _NDEBUG=1>)
foreach(module IN LISTS VESKON_JUCE_MODULES)
    target_compile_definitions(veskon_juce_headers INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()

# Warnings for our own code only; JUCE comes in as system headers. The test
# command turns them into errors, so that a new warning in our code fails CI.
option(VESKON_WARNINGS_AS_ERRORS "Fail the build on a warning in our own code" OFF)
set(VESKON_WARNING_OPTIONS -Wall -Wextra -Wshadow -Wno-unused-parameter)
if(VESKON_WARNINGS_AS_ERRORS)
    list(APPEND VESKON_WARNING_OPTIONS -Werror)
endif()
add_library(veskon_warnings INTERFACE)
target_compile_options(veskon_warnings INTERFACE ${VESKON_WARNING_OPTIONS})

# Our libraries must stay bit-exact: no contraction into fused multiply-adds,
# no value-changing floating-point shortcuts.
add_library(veskon_strict_float INTERFACE)
target_compile_options(veskon_strict_float INTERFACE -ffp-contract=off -fno-fast-math)

if(MINGW)
    # Windows' ABI keeps the stack 16-byte aligned, and GCC cannot realign it
    # there, so an aligned 32- or 64-byte spill of an AVX register could fault:
    # the assembler writes every aligned vector move as an unaligned one, which
    # costs nothing on aligned data.
    add_compile_options(-Wa,-muse-unaligned-vector-move)
endif()

# Links the JUCE module sources into `target` (compiled there) with our settings.
function(veskon_link_juce_modules target visibility)
    foreach(module IN LISTS VESKON_JUCE_MODULES)
        target_link_libraries(${target} ${visibility} juce::${module})
    endforeach()
    target_link_libraries(${target} ${visibility} juce::juce_recommended_config_flags)
    # Debian's JUCE decodes images with the system libpng and libjpeg; a
    # Windows build links static builds of the same (scripts/build-windows.sh).
    if(WIN32)
        target_link_libraries(${target} ${visibility} PNG::PNG JPEG::JPEG)
    else()
        target_link_libraries(${target} ${visibility} juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()
    target_compile_definitions(${target} PUBLIC ${VESKON_JUCE_DEFINITIONS} ${VESKON_JUCE_DEVICE_DEFINITIONS})
endfunction()

# JUCE's module sources, compiled once for every program of ours that is not a
# plug-in: the test programs, the render tool and the art generator.
add_library(veskon_juce_runtime STATIC "${CMAKE_CURRENT_LIST_DIR}/JuceRuntime.cpp")
veskon_link_juce_modules(veskon_juce_runtime PRIVATE)
target_link_libraries(veskon_juce_runtime PUBLIC veskon_juce_headers)
if(VESKON_SANITIZE)
    # JUCE's number reader lets a long exponent overflow an int; the result is
    # only a wrong number, which our parameters clamp. Our code keeps every check.
    target_compile_options(veskon_juce_runtime PRIVATE -fno-sanitize=signed-integer-overflow)
endif()
