#include "runtime/run.h"

#include <cstdio>

extern char** environ;

namespace platform::runtime {

namespace {

// The C library's stdout, pointed at the machine for the length of a run.
// The machine's standard output does the buffering, so what the platform
// writes there itself (the graphics library's last words) keeps its place.
class ProgramStdout {
  public:
    explicit ProgramStdout(Machine& machine) : machine_(machine), saved_(stdout) {
        std::fflush(stdout);
        cookie_io_functions_t io{};
        io.write = &ProgramStdout::write;
        stream_ = fopencookie(&machine, "w", io);
        if (stream_ == nullptr) return;  // the program's output is lost, not the program
        std::setvbuf(stream_, nullptr, _IONBF, 0);
        stdout = stream_;
    }
    ~ProgramStdout() {
        machine_.flush_standard_output();
        if (stream_ == nullptr) return;
        std::fclose(stream_);
        stdout = saved_;
    }
    ProgramStdout(const ProgramStdout&) = delete;
    ProgramStdout& operator=(const ProgramStdout&) = delete;

  private:
    static ssize_t write(void* cookie, const char* bytes, size_t size) {
        static_cast<Machine*>(cookie)->write_standard_output({bytes, size});
        return static_cast<ssize_t>(size);
    }

    Machine& machine_;
    FILE* saved_;
    FILE* stream_ = nullptr;
};

}  // namespace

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
