# cmake -DPROGRAM=FILE -DNAME=NAME -DOUT=FILE.1.gz [-DHELP_PAGE=FILE] -P man_page.cmake
# Writes a program's section 1 manual page from its --help (first line "NAME VERSION: summary",
# then the usage and the options), gzipped with -9n so that the same text gives the same bytes.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                        ${PROGRAM} --help
                OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed (${rc})")
endif()
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version_line RESULT_VARIABLE rc
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --version failed (${rc})")
endif()

# roff: a backslash is \e, a minus is \-, and a line may not start with a control character.
function(roff out text)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(FIND "${help}" "\n" first_end)
string(SUBSTRING "${help}" 0 ${first_end} first)
string(SUBSTRING "${help}" ${first_end} -1 body)
string(FIND "${first}" ": " colon)
math(EXPR summary_start "${colon} + 2")
string(SUBSTRING "${first}" ${summary_start} -1 summary)
string(STRIP "${body}" body)
roff(summary "${summary}")
roff(body "${body}")
roff(title_name "${NAME}")
string(TOUPPER "${title_name}" title)

set(see_also "")
if(HELP_PAGE)
    roff(page "${HELP_PAGE}")
    set(see_also ".SH SEE ALSO\nThe program's help page, ${page}.\n")
endif()
file(WRITE ${OUT}.tmp ".TH ${title} 1 \"\" \"${version_line}\" \"Radio astronomy suite\"
.SH NAME
${title_name} \\- ${summary}
.SH DESCRIPTION
.nf
${body}
.fi
${see_also}")
execute_process(COMMAND gzip -9n -c ${OUT}.tmp OUTPUT_FILE ${OUT} RESULT_VARIABLE rc)
file(REMOVE ${OUT}.tmp)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip failed for ${OUT}")
endif()
