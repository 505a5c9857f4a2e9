# Checks a built LV2 bundle the way LV2 tooling does:
#   - its plug-in binary carries the bundle's http URI (an LV2 host matches the
#     two when it instantiates the plug-in),
#   - its Turtle validates with sord_validate against the LV2 vocabulary bundles.
#     Only LV2's own vocabulary bundles are read: the same folder holds every
#     other maker's installed plug-ins, whose own findings are not ours to fail on.
#
# JUCE writes the Turtle itself, and a few of its statements do not validate.
# Those findings are listed below, each with its reason, and tolerated; any
# other finding fails the test.
#
# cmake -DSORD_VALIDATE=<program> -DSORDI=<program> -DVOCABULARY_DIR=<folder of the LV2 vocabulary bundles>
#       -DBUNDLE=<x.lv2> -DURI=<plug-in URI> -P ValidateLv2Bundle.cmake

foreach(variable SORD_VALIDATE SORDI VOCABULARY_DIR BUNDLE URI)
    if(NOT ${variable})
        message(FATAL_ERROR "${variable} is not set: install sordi and lv2-dev (scripts/deps.sh) and configure again")
    endif()
endforeach()

if(NOT URI MATCHES "^http://")
    message(FATAL_ERROR "the plug-in URI must be an http URI: ${URI}")
endif()

file(GLOB bundle_turtle "${BUNDLE}/*.ttl")
file(GLOB bundle_binaries "${BUNDLE}/*.so")

if(NOT bundle_turtle OR NOT bundle_binaries)
    message(FATAL_ERROR "no LV2 bundle at ${BUNDLE}")
endif()

foreach(binary IN LISTS bundle_binaries)
    file(STRINGS "${binary}" uri_in_binary REGEX "^${URI}$" LIMIT_COUNT 1)

    if(NOT uri_in_binary)
        message(FATAL_ERROR "${binary} does not carry the URI ${URI}")
    endif()
endforeach()

# A vocabulary bundle's manifest gives the version of an LV2 vocabulary (a
# subject in LV2's own namespace; plug-ins, also LV2's examples, live
# elsewhere), or declares the RDF, OWL and DOAP vocabularies those build on.
# Reading the manifest as Turtle keeps this independent of how a bundle lays
# out its text.
set(rdf_type "<http://www\\.w3\\.org/1999/02/22-rdf-syntax-ns#type>")
set(vocabulary_statements
    "<http://lv2plug\\.in/ns/[^>]*> <http://lv2plug\\.in/ns/lv2core#minorVersion> "
    "<http://www\\.w3\\.org/2000/01/rdf-schema#> ${rdf_type} <http://www\\.w3\\.org/2002/07/owl#Ontology> \\.")

file(GLOB manifests "${VOCABULARY_DIR}/*.lv2/manifest.ttl")
set(vocabulary_turtle "")

foreach(manifest IN LISTS manifests)
    execute_process(
        COMMAND "${SORDI}" "${manifest}" "file://${manifest}"
        OUTPUT_VARIABLE statements
        ERROR_QUIET)

    foreach(statement IN LISTS vocabulary_statements)
        if(statements MATCHES "${statement}")
            get_filename_component(vocabulary_bundle "${manifest}" DIRECTORY)
            file(GLOB_RECURSE vocabulary_bundle_turtle "${vocabulary_bundle}/*.ttl")
            list(APPEND vocabulary_turtle ${vocabulary_bundle_turtle})
            break()
        endif()
    endforeach()
endforeach()

if(NOT vocabulary_turtle)
    message(FATAL_ERROR "no LV2 vocabulary bundles in ${VOCABULARY_DIR}: install lv2-dev (scripts/deps.sh)")
endif()

execute_process(
    COMMAND "${SORD_VALIDATE}" ${vocabulary_turtle} ${bundle_turtle}
    OUTPUT_VARIABLE validator_output
    ERROR_VARIABLE validator_errors
    RESULT_VARIABLE validator_result)

string(APPEND validator_output "${validator_errors}")

if(NOT validator_output MATCHES "Found [0-9]+ errors? among")
    message(FATAL_ERROR "sord_validate did not finish:\n${validator_output}")
endif()

# Findings that come from JUCE's Turtle generator (JUCE 7.0.5), as
# regular expressions over one finding with its whitespace collapsed.
string(REPLACE "." "\\." uri_pattern "${URI}")
set(juce_findings
    # doap:maintainer and doap:release on the lv2:Plugin, which the LV2
    # vocabulary does not make a doap:Project.
    "^error: Subject not in domain <http://usefulinc\\.com/ns/doap#Project> ${uri_pattern} http://usefulinc\\.com/ns/doap#(maintainer|release) "
    # The UI lists ui:noUserResize, a feature, as extension data ...
    "^error: Object not in range <http://lv2plug\\.in/ns/lv2core#ExtensionData> ${uri_pattern}:UI http://lv2plug\\.in/ns/lv2core#extensionData http://lv2plug\\.in/ns/extensions/ui#noUserResize$"
    # ... and opts:interface, extension data, as a feature.
    "^error: Object not in range <http://lv2plug\\.in/ns/lv2core#Feature> ${uri_pattern}:UI http://lv2plug\\.in/ns/lv2core#optionalFeature http://lv2plug\\.in/ns/ext/options#interface$"
    # The preset's program property is never declared in the Turtle.
    "^error: Use of undefined property [^ ]+ ${uri_pattern}:Program "
    "^error: Property <${uri_pattern}:Program> has no label "
    # A stepped parameter marked lv2:enumeration, as JUCE's generator marks its
    # own stepped parameters and as JUCE's LV2 host reads them; the property is
    # declared for ports only. Our build adds it for the labelled steps.
    "^error: Subject not in domain <http://lv2plug\\.in/ns/lv2core#Port> ${uri_pattern}:F?[A-Z]+ http://lv2plug\\.in/ns/lv2core#portProperty http://lv2plug\\.in/ns/lv2core#enumeration$")

# One finding per "error:"/"warning:" line and its continuation lines.
string(REPLACE ";" "," validator_output "${validator_output}")
string(REGEX REPLACE "\n(error|warning): " "\n;\\1: " validator_output "\n${validator_output}")
string(REGEX REPLACE "\nFound [0-9]+ errors? among[^\n]*" "" validator_output "${validator_output}")

set(unexpected "")
set(tolerated 0)

foreach(finding IN LISTS validator_output)
    string(REGEX REPLACE "[ \t\n]+" " " finding "${finding}")
    string(STRIP "${finding}" finding)

    if(finding STREQUAL "")
        continue()
    endif()

    set(known FALSE)

    foreach(pattern IN LISTS juce_findings)
        if(finding MATCHES "${pattern}")
            set(known TRUE)
        endif()
    endforeach()

    if(known)
        math(EXPR tolerated "${tolerated} + 1")
    else()
        string(APPEND unexpected "  ${finding}\n")
    endif()
endforeach()

if(NOT unexpected STREQUAL "")
    message(FATAL_ERROR "sord_validate findings in ${BUNDLE}:\n${unexpected}")
endif()

message(STATUS "${BUNDLE}: valid apart from ${tolerated} known findings in JUCE's generated Turtle")
