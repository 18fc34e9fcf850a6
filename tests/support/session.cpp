/*
 * Runs the program or a single routine on the session's machine and reads back what the adapter
 * then holds. Text positions count from 1, as in conio, and are shifted to the adapter's count
 * from 0.
 */
#include "support/session.h"

#include "program_run.h"

namespace testpat::testing {

Session::Session(platform::console::StandardOutput output) : machine(host, std::move(output)) {}

RunResult Session::run() {
    return testpat::harness::run_testpat(machine);
}

RunResult Session::run_routine(void (*routine)()) {
    return testpat::harness::run_routine(machine, routine);
}

// The result is 80 characters long, trailing blanks included.
std::string Session::row_text(int row) const {
    std::string text;
    for (int column = 1; column <= 80; ++column)
        text += static_cast<char>(adapter().text.cell(column - 1, row - 1).character);
    return text;
}

uint8_t Session::attribute_at(int column, int row) const {
    return adapter().text.cell(column - 1, row - 1).attribute;
}

// The page is looked up at each call, and x and y count from 0.
uint8_t visible_pixel(const platform::vga::Adapter& adapter, int x, int y) {
    return adapter.pixels.get(adapter.visible_page(), x, y);
}

}  // namespace testpat::testing
