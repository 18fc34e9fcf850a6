// The process entry of testpat in a browser: a machine on the web host, the
// program run on it, and what it left on the screen shown to the end.
#include <string>
#include <vector>

#include "console/standard_output.h"
#include "host/web/page.h"
#include "host/web/web_host.h"
#include "runtime/machine.h"
#include "runtime/run.h"

// The program's main, under the name the run time calls it.
int dos_main(int argc, char* argv[], char* env[]);

namespace web = platform::host::web;
namespace host = platform::host;

int main() {
    platform::runtime::RunResult result;
    {
        web::WebHost host;
        // A page has no file or pipe to redirect to: standard output is the
        // console device.
        platform::runtime::Machine machine(host, platform::console::StandardOutput::console());
        result = platform::runtime::run_program(machine, &dos_main, {"testpat"});

        // The adapter as the program left it, in the blink phases of the
        // moment it ended.
        const host::PresentRequest left = machine.frame_at(host.now());
        host.show(left);
        web::page_ended(result.status, result.message.c_str());
        // The screen stays as the program left it, at every size of the
        // canvas, until someone asks for a fresh start.
        while (!web::page_wants_start_again()) {
            web::page_wait_input(-1);
            if (web::page_take_redraw()) host.show(left);
        }
    }
    web::page_start_again();
    return result.status;
}
