# Completes the dsp.ttl that JUCE writes into an LV2 bundle with what its
# generator cannot say for our parameters, which stay continuous everywhere else:
#   - the plug-in's LV2 class (JUCE only knows lv2:Plugin and instruments),
#   - the maker's e-mail as a mailto: URI (JUCE writes the bare address, which
#     a Turtle reader resolves against the file's own location),
#   - each stepped parameter's steps as labelled scale points, so that an LV2
#     host can show "100Hz" or "Bessel" instead of a bare number. The labels
#     are the parameters' own texts: STEPS_TOOL (host/ParameterSteps.cpp) asks
#     the product's processor for them, one "<ID>=<text>|<text>..." line per
#     parameter, a parameter's texts for the normalised values 0, 1/(n-1), ..., 1.
# Runs after JUCE's own generator; running it twice changes nothing.
#
# cmake -DTURTLE=<bundle>/dsp.ttl -DURI=<plug-in URI> -DCLASS=<lv2 class CURIE> -DEMAIL=<address>
#       -DSTEPS_TOOL=<veskon-parameter-steps> -DPRODUCT=<product name> -P CompleteLv2Turtle.cmake

foreach(variable TURTLE URI CLASS EMAIL STEPS_TOOL PRODUCT)
    if(NOT ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

execute_process(COMMAND "${STEPS_TOOL}" "${PRODUCT}"
    OUTPUT_VARIABLE steps_output
    RESULT_VARIABLE steps_result)

if(NOT steps_result EQUAL 0 OR steps_output STREQUAL "")
    message(FATAL_ERROR "${STEPS_TOOL} ${PRODUCT} gave no steps (${steps_result})")
endif()

string(STRIP "${steps_output}" steps_output)
string(REPLACE "\n" ";" parameters "${steps_output}")

file(READ "${TURTLE}" turtle)

set(marker "# Completed for hosts by the Veskon build.")

if(turtle MATCHES "${marker}")
    return()
endif()

string(REPLACE "foaf:mbox <${EMAIL}> ;" "foaf:mbox <mailto:${EMAIL}> ;" turtle "${turtle}")

# k/(n-1) with ten decimals, from integers only (CMake has no floating point):
# closer than any float step, so that a host reading it as a float gets the
# value whose text it shows.
function(_veskon_step_value step last out_var)
    if(step EQUAL last)
        set(${out_var} "1.0" PARENT_SCOPE)
        return()
    endif()

    math(EXPR digits "(${step} * 10000000000 + ${last} / 2) / ${last}")
    string(LENGTH "${digits}" length)

    while(length LESS 10)
        string(PREPEND digits "0")
        math(EXPR length "${length} + 1")
    endwhile()

    set(${out_var} "0.${digits}" PARENT_SCOPE)
endfunction()

set(addition "\n${marker}\n<${URI}>\n\ta ${CLASS} .\n")

foreach(parameter IN LISTS parameters)
    string(REGEX MATCH "^([^=]+)=(.+)$" parsed "${parameter}")

    if(NOT parsed)
        message(FATAL_ERROR "not <ID>=<text>|<text>...: ${parameter}")
    endif()

    set(identifier "${CMAKE_MATCH_1}")
    string(REPLACE "|" ";" texts "${CMAKE_MATCH_2}")
    list(LENGTH texts count)
    math(EXPR last "${count} - 1")

    string(APPEND addition "\nplug:${identifier}\n\tlv2:portProperty lv2:enumeration ;\n\tlv2:scalePoint ")
    set(step 0)

    foreach(text IN LISTS texts)
        _veskon_step_value(${step} ${last} value)

        if(step GREATER 0)
            string(APPEND addition " , ")
        endif()

        string(APPEND addition "[\n\t\trdfs:label \"${text}\" ;\n\t\trdf:value ${value} ;\n\t]")
        math(EXPR step "${step} + 1")
    endforeach()

    string(APPEND addition " .\n")
endforeach()

file(WRITE "${TURTLE}" "${turtle}${addition}")
