# Identity shared by every Veskon plug-in, and the one function that turns a
# product's own values into its plug-in bundles. Each product folder calls
# `veskon_add_plugin` with what is its own.

set(VESKON_COMPANY_NAME "Veskon")
set(VESKON_MANUFACTURER_CODE "Vskn")
set(VESKON_COMPANY_DOMAIN "veskon")
set(VESKON_COMPANY_WEBSITE "https://www.veskon.com")
set(VESKON_LV2_URI_BASE "http://www.veskon.com/plugins")
set(VESKON_VERSION "1.3.0")
# AAX category: EQ (0x0001) + Effect (0x2000).
set(VESKON_AAX_CATEGORY ePlugInCategory_EQ ePlugInCategory_Effect)

set(VESKON_PLUGIN_FORMATS VST3 LV2 Standalone)

# veskon_add_plugin(<target> PRODUCT_NAME <name> PLUGIN_CODE <4cc> SOURCES <entry.cpp> LINK <core library>)
function(veskon_add_plugin target)
    cmake_parse_arguments(ARG "" "PRODUCT_NAME;PLUGIN_CODE" "SOURCES;LINK" ${ARGN})

    set(lv2_uri "${VESKON_LV2_URI_BASE}/${ARG_PRODUCT_NAME}")

    juce_add_plugin(${target}
        PRODUCT_NAME "${ARG_PRODUCT_NAME}"
        DESCRIPTION "${ARG_PRODUCT_NAME}"
        COMPANY_NAME "${VESKON_COMPANY_NAME}"
        COMPANY_WEBSITE "${VESKON_COMPANY_WEBSITE}"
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
        VST3_CATEGORIES Fx EQ Filter
        LV2URI "${lv2_uri}")

    target_sources(${target} PRIVATE ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LINK} veskon_warnings)
    veskon_link_juce_modules(${target} PRIVATE)
    # Debian's JUCE ignores LV2URI and would fall back to the bare product
    # name, which no LV2 host accepts.
    target_compile_definitions(${target} PUBLIC
        JucePlugin_LV2URI="${lv2_uri}"
        JUCE_ALSA=1
        JUCE_JACK=0)
endfunction()
