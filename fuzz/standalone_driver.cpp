// Runs a fuzz target without libFuzzer, for the ordinary test suite: every
// file named on the command line, then a number of seeded random inputs of
// random length, biased towards the bytes the target parses.
//
//   <target> [--runs N] [--seed S] [files...]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    unsigned long runs = 20000;
    unsigned long seed = 1;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoul(argv[++i], nullptr, 10);
        } else {
            files.push_back(arg);
        }
    }
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    // Interesting bytes: ESC, CSI introducers, digits, separators, finals,
    // control characters and the extended-key prefix.
    static constexpr uint8_t kInteresting[] = {0x1b, '[',  ';',  '0',  '1',  '9', 's',  'u',  'm',
                                               'J',  '\r', '\n', '\b', '\a', 0,   0xe0, 0x7f, 0xff};
    std::mt19937_64 random(seed);
    std::vector<uint8_t> input;
    for (unsigned long run = 0; run < runs; ++run) {
        input.resize(random() % 300);
        for (auto& byte : input)
            byte = random() % 2 ? kInteresting[random() % sizeof kInteresting]
                                : static_cast<uint8_t>(random());
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%lu inputs from seed %lu, %zu files: no fault\n", runs, seed, files.size());
    return 0;
}
