#include "runtime/run.h"

#include "runtime/program_stdout.h"

extern char** environ;

namespace platform::runtime {

RunResult run_program(Machine& machine, ProgramMain program, const std::vector<std::string>& args) {
    ActiveMachine active(machine);
    console::take_attribute_from_screen(machine.console());

    std::vector<std::string> storage = args.empty() ? std::vector<std::string>{"testpat"} : args;
    std::vector<char*> argv;
    for (auto& arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    RunResult result;
    {
        ProgramStdout output(machine);
        try {
            result.status = program(static_cast<int>(storage.size()), argv.data(), environ);
        } catch (const ProgramEnd& end) {
            result = RunResult{end.reason, end.status, end.message};
        }
    }
    return result;
}

}  // namespace platform::runtime
