# Writes a program's manual page from the help text the program itself prints, so the two never
# drift apart.
#
#   cmake -DPROGRAM=path -DNAME=parlora -DSUMMARY="..." -DOUTPUT=parlora.1 [-DSUBCOMMANDS=ON]
#         [-DPROGRAMS=parlora,horalog,...] -P man_page.cmake
#
# With SUBCOMMANDS, every command the program's --help lists under "Commands:" gets a section of
# its own from `PROGRAM help COMMAND`. PROGRAMS names the system's programs, which SEE ALSO lists
# (but for NAME itself).

function(roff_escape text out)
  string(REPLACE "\\" "\\e" text "${text}")
  # A line starting with a dot or an apostrophe would be read as a request.
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed")
endif()
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version
                OUTPUT_STRIP_TRAILING_WHITESPACE)
string(TOUPPER "${NAME}" upper)
roff_escape("${help}" body)
set(page ".TH ${upper} 1 \"\" \"${version}\" \"Vocamire\"\n.SH NAME\n${NAME} \\- ${SUMMARY}\n")
# The help is laid out for an 80-column terminal: shown at the page's left edge rather than
# at the usual body indent, which would push its longest lines past the 80th column.
string(APPEND page ".SH DESCRIPTION\n.nf\n.in 0\n${body}.fi\n")

if(SUBCOMMANDS)
  # The block runs from "Commands:" to the first blank line; a greedy match would run on into
  # the options that follow it.
  string(FIND "${help}" "Commands:\n" commandsAt)
  if(commandsAt LESS 0)
    message(FATAL_ERROR "${PROGRAM} --help has no \"Commands:\" block")
  endif()
  string(SUBSTRING "${help}" ${commandsAt} -1 commandsBlock)
  string(FIND "${commandsBlock}" "\n\n" blockEnd)
  string(SUBSTRING "${commandsBlock}" 0 ${blockEnd} commandsBlock)
  string(REGEX MATCHALL "\n  ([a-z-]+) " commandLines "${commandsBlock}")
  if(NOT commandLines)
    message(FATAL_ERROR "${PROGRAM} --help lists no commands under \"Commands:\"")
  endif()
  foreach(line ${commandLines})
    string(STRIP "${line}" command)
    execute_process(COMMAND ${PROGRAM} help ${command} OUTPUT_VARIABLE commandHelp
                    RESULT_VARIABLE commandResult)
    if(NOT commandResult EQUAL 0)
      message(FATAL_ERROR "${PROGRAM} help ${command} failed")
    endif()
    roff_escape("${commandHelp}" commandBody)
    string(APPEND page ".SH ${NAME} ${command}\n.nf\n.in 0\n${commandBody}.fi\n")
  endforeach()
endif()
# The other programs of the system, as man pages name them: bold name, section in brackets.
set(seeAlso "")
if(DEFINED PROGRAMS)
  string(REPLACE "," ";" programs "${PROGRAMS}")
  foreach(other ${programs})
    if(NOT other STREQUAL NAME)
      if(seeAlso)
        string(APPEND seeAlso ",\n")
      endif()
      string(APPEND seeAlso ".BR ${other} (1)")
    endif()
  endforeach()
  string(APPEND seeAlso "\n.PP\n")
endif()
string(APPEND page ".SH SEE ALSO\n${seeAlso}The README of the Vocamire project.\n")
file(WRITE ${OUTPUT} "${page}")
