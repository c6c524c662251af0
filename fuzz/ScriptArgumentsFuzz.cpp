// The command line of the program without a window, from arbitrary
// arguments: each input is split at newlines into argv[1..], every argument
// in a heap block of exactly its own size.
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "FuzzSupport.h"
#include "ScriptArguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char*> argv(1, strdup("quarnevix"));
    size_t from = 0;
    for (size_t i = 0; i <= size; i++) {
        if (i < size && data[i] != '\n') continue;
        size_t length;
        argv.push_back(ExactString(data + from, i - from, &length));
        from = i + 1;
    }
    int argc = (int)argv.size();
    ScriptArguments parsed = ParseScriptArguments(argc, argv.data());
    FUZZ_CHECK(parsed.action >= ScriptList && parsed.action <= ScriptBad);

    // What the result points at is one of the arguments.
    auto isArgument = [&](const char* text) {
        for (int i = 1; i < argc; i++)
            if (text >= argv[i] && text <= argv[i] + strlen(argv[i])) return 1;
        return 0;
    };
    if (parsed.action == ScriptBad) {
        FUZZ_CHECK(parsed.problem != ScriptNoProblem);
        const char* format = ScriptProblemFormat(parsed.problem);
        FUZZ_CHECK((strstr(format, "%s") != nullptr) == (parsed.offending != nullptr));
        FUZZ_CHECK(!parsed.offending || isArgument(parsed.offending));
    }
    if (parsed.action == ScriptList || parsed.action == ScriptDelete) {
        FUZZ_CHECK(IsScriptCommandLine(argc, argv.data()));
        FUZZ_CHECK(parsed.folder || parsed.fromInput);
        FUZZ_CHECK(!parsed.folder || isArgument(parsed.folder));
        FUZZ_CHECK(parsed.action == ScriptDelete || !(parsed.trash || parsed.dryRun || parsed.fromInput));
    }
    for (char* arg : argv) free(arg);
    return 0;
}
