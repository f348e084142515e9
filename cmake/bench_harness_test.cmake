cmake_minimum_required(VERSION 3.25)
# The benchmark harness's check (bench/check/harness_check.cpp) run as the
# benchmark program is run: a benchmark that fails by an exception is an
# error row, the others run and pass, the run ends with status 1 naming the
# failure (a reader benchmark's program after another benchmark's screen is
# among the others), and --benchmark_color=false writes no colour codes.
# -DCHECK=the check program
execute_process(COMMAND ${CHECK} --benchmark_color=false --benchmark_min_time=0.0000001
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(failures "")
if(NOT rc EQUAL 1)
  string(APPEND failures "the run ended with status ${rc}, not 1 for the one failure\n")
endif()
if(NOT out MATCHES "BM_Harnessfails[^\n]*ERROR OCCURRED: 'stopped by an exception: [^\n]*No Such Analysis")
  string(APPEND failures "the failing benchmark has no error row that says why\n")
endif()
foreach(name BM_Harnessstarts BM_Harnessotherstart BM_Harnessafter BM_Harnessownscreen BM_Harnessafterscreen
       BM_Harnessleaves BM_Harnessfindsnone BM_Harnessreader BM_Harnessscreenoverfloating BM_Harnessreaderagain)
  if(NOT out MATCHES "\n${name}[^\n]* [0-9.]+ [mun]?s +[0-9.]+ [mun]?s +1\n")
    string(APPEND failures "${name} did not run to its time\n")
  endif()
endforeach()
string(ASCII 27 escape)
string(FIND "${out}" "${escape}[" colour)
if(NOT colour EQUAL -1)
  string(APPEND failures "colour codes in spite of --benchmark_color=false\n")
endif()
if(NOT err MATCHES "1 benchmark\\(s\\) failed:\n  BM_Harnessfails")
  string(APPEND failures "the run does not name the failed benchmark at its end\n")
endif()
if(failures)
  message(FATAL_ERROR "${failures}\noutput:\n${out}\nerrors:\n${err}")
endif()
message(STATUS "the harness reports a failure as a row and runs the rest")
