#include "runtime/run.h"

#include <array>
#include <cstdio>

extern char** environ;

namespace platform::runtime {

namespace {

// The C library's stdout, pointed at the machine for the length of a run.
class ProgramStdout {
  public:
    explicit ProgramStdout(Machine& machine) : saved_(stdout) {
        std::fflush(stdout);
        cookie_io_functions_t io{};
        io.write = &ProgramStdout::write;
        stream_ = fopencookie(&machine, "w", io);
        if (stream_ == nullptr) return;  // the program's output is lost, not the program
        if (machine.standard_output().is_console()) {
            std::setvbuf(stream_, nullptr, _IONBF, 0);
        } else {
            std::setvbuf(stream_, buffer_.data(), _IOFBF, buffer_.size());
        }
        stdout = stream_;
    }
    ~ProgramStdout() {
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

    FILE* saved_;
    FILE* stream_ = nullptr;
    std::array<char, console::StandardOutput::kRedirectedBlock> buffer_{};
};

}  // namespace

RunResult run_program(Machine& machine, ProgramMain program, const std::vector<std::string>& args) {
    ActiveMachine active(machine);
    machine.console().take_attribute_from_screen();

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
