# The display list and the frame-script runner live in the SWF display library.
list(APPEND libs brennicswf_display)
# The clips and scripts are made with the tests' SWF writer and bytecode assembler.
target_include_directories(bench_brennicswf PRIVATE ${PROJECT_SOURCE_DIR}/tests)
