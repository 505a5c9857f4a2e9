# Identity shared by every Veskon plug-in, and the one function that turns a
# product's own values into its plug-in bundles. Each product folder calls
# `veskon_add_plugin` with what is its own.

set(VESKON_COMPANY_NAME "Veskon")
set(VESKON_MANUFACTURER_CODE "Vskn")
set(VESKON_COMPANY_DOMAIN "veskon")
set(VESKON_COMPANY_WEBSITE "https://www.veskon.com")
set(VESKON_COMPANY_EMAIL "support@veskon.com")
set(VESKON_LV2_URI_BASE "http://www.veskon.com/plugins")
# The version is written once, in the project() call of the top CMakeLists.txt.
set(VESKON_VERSION "${PROJECT_VERSION}")
# AAX category: EQ (0x0001) + Effect (0x2000).
set(VESKON_AAX_CATEGORY ePlugInCategory_EQ ePlugInCategory_Effect)

# LV2 is for Linux hosts; Windows gets VST3 and the standalone application.
if(WIN32)
    set(VESKON_PLUGIN_FORMATS VST3 Standalone)
else()
    set(VESKON_PLUGIN_FORMATS VST3 LV2 Standalone)
endif()

# AAX is built only on macOS, and only when the AAX SDK is given, e.g.
#   cmake -B build -DVESKON_AAX_SDK_PATH=/path/to/aax-sdk
# JUCE compiles its AAX wrapper against that SDK; the SDK's library must
# already be built there (Libs/Release/libAAXLibrary_libcpp.a). Signing and
# installing the .aaxplugin bundle are outside this build.
set(VESKON_AAX_SDK_PATH "" CACHE PATH "AAX SDK folder (macOS only); adds the AAX format when set")

if(APPLE AND VESKON_AAX_SDK_PATH)
    juce_set_aax_sdk_path("${VESKON_AAX_SDK_PATH}")
    list(APPEND VESKON_PLUGIN_FORMATS AAX)
endif()

# The struct that generated product identities fill in.
add_library(veskon_plugin_identity INTERFACE)
target_include_directories(veskon_plugin_identity INTERFACE "${CMAKE_CURRENT_LIST_DIR}")

set(VESKON_IDENTITY_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/ProductIdentity.h.in")
set(VESKON_COMPLETE_LV2_TURTLE "${CMAKE_CURRENT_LIST_DIR}/CompleteLv2Turtle.cmake")

# "TRUE"/"FALSE" (or any CMake boolean) as a C++ literal.
function(_veskon_cxx_bool value out_var)
    if(value)
        set(${out_var} true PARENT_SCOPE)
    else()
        set(${out_var} false PARENT_SCOPE)
    endif()
endfunction()

# Writes <PRODUCT_NAME>Identity.h from the properties juce_add_plugin stored on
# `target`, so code that checks or describes the product reads exactly the
# values the wrappers were built with. Code gets it through `<target>_identity`.
function(_veskon_generate_identity target lv2_uri)
    foreach(property PLUGIN_NAME COMPANY_NAME PLUGIN_MANUFACTURER_CODE PLUGIN_CODE AAX_IDENTIFIER
                     AAX_CATEGORY VERSION IS_SYNTH NEEDS_MIDI_INPUT NEEDS_MIDI_OUTPUT IS_MIDI_EFFECT
                     DISABLE_AAX_BYPASS DISABLE_AAX_MULTI_MONO)
        get_target_property(value_${property} ${target} JUCE_${property})
    endforeach()

    set(identity_name "${value_PLUGIN_NAME}")
    string(TOLOWER "${identity_name}" identity_variable)
    set(identity_manufacturer "${value_COMPANY_NAME}")
    string(HEX "${value_PLUGIN_MANUFACTURER_CODE}" identity_manufacturer_code)
    string(HEX "${value_PLUGIN_CODE}" identity_product_code)
    set(identity_effect_identifier "${value_AAX_IDENTIFIER}")
    # juce_add_plugin has already turned the category names into their bits.
    math(EXPR identity_category_mask "${value_AAX_CATEGORY}" OUTPUT_FORMAT HEXADECIMAL)
    set(identity_version "${value_VERSION}")
    string(REPLACE "." ";" version_parts "${identity_version}")
    list(GET version_parts 0 version_major)
    list(GET version_parts 1 version_minor)
    list(GET version_parts 2 version_patch)
    math(EXPR identity_version_code "(${version_major} << 16) + (${version_minor} << 8) + ${version_patch}"
         OUTPUT_FORMAT HEXADECIMAL)
    set(identity_lv2_uri "${lv2_uri}")
    _veskon_cxx_bool("${value_IS_SYNTH}" identity_is_synth)
    _veskon_cxx_bool("${value_NEEDS_MIDI_INPUT}" identity_wants_midi_input)
    _veskon_cxx_bool("${value_NEEDS_MIDI_OUTPUT}" identity_produces_midi_output)
    _veskon_cxx_bool("${value_IS_MIDI_EFFECT}" identity_is_midi_effect)
    _veskon_cxx_bool("${value_DISABLE_AAX_BYPASS}" identity_aax_bypass_disabled)
    _veskon_cxx_bool("${value_DISABLE_AAX_MULTI_MONO}" identity_aax_multi_mono_disabled)

    set(identity_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_identity")
    configure_file("${VESKON_IDENTITY_TEMPLATE}" "${identity_dir}/${identity_name}Identity.h" @ONLY)

    add_library(${target}_identity INTERFACE)
    target_include_directories(${target}_identity INTERFACE "${identity_dir}")
    target_link_libraries(${target}_identity INTERFACE veskon_plugin_identity)
endfunction()

# veskon_add_plugin(<target> PRODUCT_NAME <name> PLUGIN_CODE <4cc> SOURCES <entry.cpp> LINK <core library>)
# The LV2 bundle's labelled steps come from the product's parameters
# (veskon-parameter-steps, host/CMakeLists.txt).
# Besides the plug-in targets it makes `<target>_identity`, which carries the
# generated header <name>Identity.h (namespace veskon::identity).
function(veskon_add_plugin target)
    cmake_parse_arguments(ARG "" "PRODUCT_NAME;PLUGIN_CODE" "SOURCES;LINK" ${ARGN})

    set(lv2_uri "${VESKON_LV2_URI_BASE}/${ARG_PRODUCT_NAME}")

    juce_add_plugin(${target}
        PRODUCT_NAME "${ARG_PRODUCT_NAME}"
        DESCRIPTION "${ARG_PRODUCT_NAME}"
        COMPANY_NAME "${VESKON_COMPANY_NAME}"
        COMPANY_WEBSITE "${VESKON_COMPANY_WEBSITE}"
        COMPANY_EMAIL "${VESKON_COMPANY_EMAIL}"
        BUNDLE_ID "com.${VESKON_COMPANY_DOMAIN}.${ARG_PRODUCT_NAME}"
        AAX_IDENTIFIER "com.${VESKON_COMPANY_DOMAIN}.${ARG_PRODUCT_NAME}"
        PLUGIN_MANUFACTURER_CODE "${VESKON_MANUFACTURER_CODE}"
        PLUGIN_CODE "${ARG_PLUGIN_CODE}"
        VERSION "${VESKON_VERSION}"
        FORMATS ${VESKON_PLUGIN_FORMATS}
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        COPY_PLUGIN_AFTER_BUILD FALSE
        AAX_CATEGORY ${VESKON_AAX_CATEGORY}
        DISABLE_AAX_BYPASS FALSE
        DISABLE_AAX_MULTI_MONO FALSE
        VST3_CATEGORIES Fx EQ Filter
        LV2URI "${lv2_uri}")

    target_sources(${target} PRIVATE ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LINK})
    veskon_link_juce_modules(${target} PRIVATE)
    # The plug-in target also compiles JUCE's module sources and wrappers, which
    # are not ours to mend: our warnings apply to our own sources only, and
    # JUCE's headers count as system headers here too.
    set_source_files_properties(${ARG_SOURCES} PROPERTIES COMPILE_OPTIONS "${VESKON_WARNING_OPTIONS}")
    target_include_directories(${target} SYSTEM PRIVATE "${JUCE_MODULES_DIR}")
    # Debian's JUCE ignores LV2URI and would fall back to the bare product
    # name, which no LV2 host accepts.
    target_compile_definitions(${target} PUBLIC JucePlugin_LV2URI="${lv2_uri}")

    if(TARGET ${target}_LV2)
        add_dependencies(${target}_LV2 veskon-parameter-steps)
        add_custom_command(TARGET ${target}_LV2 POST_BUILD
            COMMAND "${CMAKE_COMMAND}"
                "-DTURTLE=$<GENEX_EVAL:$<TARGET_PROPERTY:${target}_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>/dsp.ttl"
                "-DURI=${lv2_uri}"
                "-DCLASS=lv2:HighpassPlugin"
                "-DEMAIL=${VESKON_COMPANY_EMAIL}"
                "-DSTEPS_TOOL=$<TARGET_FILE:veskon-parameter-steps>"
                "-DPRODUCT=${ARG_PRODUCT_NAME}"
                -P "${VESKON_COMPLETE_LV2_TURTLE}"
            VERBATIM)
    endif()

    _veskon_generate_identity(${target} "${lv2_uri}")
endfunction()
