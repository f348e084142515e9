# What a user sees first: the program's answers to its command line, run as
# the user runs it (the leak checker is off where a display library is loaded).
set(ORVANE_CLI_HOME ${CMAKE_BINARY_DIR}/testhome/cli)
file(MAKE_DIRECTORY ${ORVANE_CLI_HOME}/config ${ORVANE_CLI_HOME}/data)
set(ORVANE_CLI_ENV "HOME=${ORVANE_CLI_HOME};XDG_DATA_HOME=${ORVANE_CLI_HOME}/data;XDG_CONFIG_HOME=${ORVANE_CLI_HOME}/config")
set(ORVANE_CLI_UNSET --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=ORVANE_HEADLESS)
function(orvane_cli_test name regex)
  add_test(NAME cli_${name} COMMAND ${CMAKE_COMMAND} -E env ${ORVANE_CLI_UNSET} ${ARGN})
  set_tests_properties(cli_${name} PROPERTIES LABELS cli TIMEOUT 60 ENVIRONMENT "${ORVANE_CLI_ENV}"
                       PASS_REGULAR_EXPRESSION "${regex}")
endfunction()

orvane_cli_test(help "--scale N +shows each screen pixel" $<TARGET_FILE:orvane> --help)
# --version prints the one version of state/version.h, its revision and letter.
file(STRINGS ${CMAKE_SOURCE_DIR}/state/version.h ORVANE_VERSION_LINE REGEX "kOrvaneVersion = [0-9]+;")
string(REGEX MATCH "= ([0-9]+)" ORVANE_VERSION_LINE "${ORVANE_VERSION_LINE}")
set(ORVANE_VERSION_HUNDREDTHS ${CMAKE_MATCH_1})
file(STRINGS ${CMAKE_SOURCE_DIR}/state/version.h ORVANE_REVISION_LINE REGEX "kOrvaneRevision = [0-9]+;")
string(REGEX MATCH "= ([0-9]+)" ORVANE_REVISION_LINE "${ORVANE_REVISION_LINE}")
set(ORVANE_REVISION ${CMAKE_MATCH_1})
file(STRINGS ${CMAKE_SOURCE_DIR}/state/version.h ORVANE_LETTER_LINE REGEX "kOrvaneLetter = '[A-Z]';")
string(REGEX MATCH "'([A-Z])'" ORVANE_LETTER_LINE "${ORVANE_LETTER_LINE}")
set(ORVANE_LETTER ${CMAKE_MATCH_1})
orvane_cli_test(version "^Orvane ${ORVANE_VERSION_HUNDREDTHS}-${ORVANE_REVISION}${ORVANE_LETTER}\n$"
                $<TARGET_FILE:orvane> --version)
orvane_cli_test(no_display "a window needs a display, and none is named" $<TARGET_FILE:orvane>)
orvane_cli_test(no_display_hint "xvfb-run -a make run" $<TARGET_FILE:orvane>)
orvane_cli_test(dead_display "cannot open a window: .*:9876" DISPLAY=:9876 ASAN_OPTIONS=detect_leaks=0
                $<TARGET_FILE:orvane>)
orvane_cli_test(headless_without_script "add --script FILE" $<TARGET_FILE:orvane> --headless)
orvane_cli_test(scale_without_window "--scale sets the size of a window's pixels" $<TARGET_FILE:orvane>
                --script ${CMAKE_BINARY_DIR} --scale 2)
orvane_cli_test(script_folder "is a folder, not a file" $<TARGET_FILE:orvane> --script ${CMAKE_BINARY_DIR})
orvane_cli_test(print_without_files "--print needs the files to print" $<TARGET_FILE:orvane> --print)
# Printing needs no display: each document goes to a PDF named after it on the
# desktop, and the run says where and ends.
file(WRITE ${ORVANE_CLI_HOME}/notes.txt "to print\n")
orvane_cli_test(print_without_display "printed notes.txt to .*/Desktop/notes( [0-9]+)?\\.pdf" XDG_DESKTOP_DIR=${ORVANE_CLI_HOME}/Desktop
                $<TARGET_FILE:orvane> --print ${ORVANE_CLI_HOME}/notes.txt)
# A program copied out of its build folder finds none of its own libraries
# (they are looked for beside its code only): printing says that nothing was
# printed, names the library and where it was looked for, and fails.
orvane_cli_test(copied_program_prints_nothing
                "nothing was printed: this system lacks the printing library \\(liborvane_printing.so is not in [^\n]*/copied, the program's folder, where its libraries are looked for\\)\nstatus 1"
                sh -c "d=\"$0\" && rm -rf \"$d\" && mkdir -p \"$d\" && cp \"$1\" \"$2\" \"$d/\" && LD_LIBRARY_PATH=\"$d\" XDG_DESKTOP_DIR=\"$d\" \"$d/orvane\" --print \"$3\" 2>&1 || echo status $?"
                ${ORVANE_CLI_HOME}/copied $<TARGET_FILE:orvane> $<TARGET_FILE:orvane_core> ${ORVANE_CLI_HOME}/notes.txt)
set_tests_properties(cli_copied_program_prints_nothing PROPERTIES FAIL_REGULAR_EXPRESSION "printed notes.txt")
# A run without a window maps neither the window library nor libtiff (each is
# loaded on first use); the loader's list of files shows what was mapped.
file(WRITE ${ORVANE_CLI_HOME}/quit.txt "quit\n")
orvane_cli_test(headless_maps_no_window_library "file=libpng" LD_DEBUG=files ASAN_OPTIONS=detect_leaks=0
                $<TARGET_FILE:orvane> --headless --script ${ORVANE_CLI_HOME}/quit.txt)
set_tests_properties(cli_headless_maps_no_window_library PROPERTIES FAIL_REGULAR_EXPRESSION "liborvane_sdl|libSDL2|libtiff")
# The sample writer explains itself on --help and takes no switch for a file
# name: the folder it runs in gets no file named after the switch.
file(MAKE_DIRECTORY ${ORVANE_CLI_HOME}/makesample)
orvane_cli_test(makesample_help "usage: orvane_makesample PATH.*no file written"
                sh -c "cd \"$0\" && rm -f ./--help ./--frobnicate && \"$1\" --help && ! \"$1\" --frobnicate 2>&1 && test ! -e ./--help && test ! -e ./--frobnicate && echo no file written"
                ${ORVANE_CLI_HOME}/makesample $<TARGET_FILE:orvane_makesample>)
# The event-script guide's font-size example runs as written from a first start
# (a new home), and saves the session log it names.
file(READ ${CMAKE_SOURCE_DIR}/docs/event-script.md ORVANE_SCRIPT_GUIDE)
string(REGEX MATCH "```\n# A first start: the preferences alert[^`]*```" ORVANE_SIZE_EXAMPLE "${ORVANE_SCRIPT_GUIDE}")
string(REPLACE "```" "" ORVANE_SIZE_EXAMPLE "${ORVANE_SIZE_EXAMPLE}")
file(WRITE ${ORVANE_CLI_HOME}/size-example.txt "${ORVANE_SIZE_EXAMPLE}")
orvane_cli_test(guide_size_example "^Session Log"
                sh -c "h=\"$0\" && rm -rf \"$h\" && mkdir -p \"$h/config\" \"$h/data\" \"$h/Desktop\" && HOME=\"$h\" XDG_CONFIG_HOME=\"$h/config\" XDG_DATA_HOME=\"$h/data\" XDG_DESKTOP_DIR=\"$h/Desktop\" ASAN_OPTIONS=detect_leaks=0 \"$1\" --headless --script \"$2\" && ls \"$h/data/orvane/Session Logs\""
                ${ORVANE_CLI_HOME}/firststart $<TARGET_FILE:orvane> ${ORVANE_CLI_HOME}/size-example.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/event-script.md)
# A script that ends while the quit asks about an unsaved image stops the run
# (status 3); the windows still open go with all their records, which the leak
# checker of a sanitizer build would report otherwise.
file(WRITE ${ORVANE_CLI_HOME}/quit-unanswered.txt
     "alert click 1\nmenu File > New...\ndialog click 1\nmenu Process > Curvature\nscreenshot ${ORVANE_CLI_HOME}/quit-unanswered.png\nquit\n")
orvane_cli_test(script_ends_at_quit_question "status 3"
                sh -c "h=\"$0\" && rm -rf \"$h\" && mkdir -p \"$h/config\" \"$h/data\" \"$h/Desktop\" && HOME=\"$h\" XDG_CONFIG_HOME=\"$h/config\" XDG_DATA_HOME=\"$h/data\" XDG_DESKTOP_DIR=\"$h/Desktop\" ASAN_OPTIONS=detect_leaks=1 \"$1\" --headless --script \"$2\" 2>&1 || echo status $?"
                ${ORVANE_CLI_HOME}/quitunanswered $<TARGET_FILE:orvane> ${ORVANE_CLI_HOME}/quit-unanswered.txt)
set_tests_properties(cli_script_ends_at_quit_question PROPERTIES FAIL_REGULAR_EXPRESSION "LeakSanitizer")
