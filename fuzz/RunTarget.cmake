# Runs one fuzz target RUNS times from seed 1 over the corpus SEEDS, with a
# fresh working corpus WORK, so that every run of the test suite is the same
# and the committed corpus is never written to.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
execute_process(
    COMMAND ${TARGET} -runs=${RUNS} -seed=1 -print_final_stats=1
            -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus ${SEEDS}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} failed (${result}); the input is in ${WORK}/artifacts")
endif()
