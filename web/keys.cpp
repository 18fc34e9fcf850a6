// The key table for the page's own thread (testpat-keys.wasm, no run time):
// while a key event is handled the page asks what the key means, so it
// knows at once whether the key is the program's, to keep it from the
// browser, or the host's. The program, in a worker, takes the same key and
// acts on it by the same table.
#include <emscripten/emscripten.h>

#include <cstring>
#include <string_view>

#include "host/web/browser_keys.h"

namespace {
// KeyboardEvent.code, NUL-terminated: the longest a PC key has is 14.
char code_buffer[32];
}  // namespace

// Where the page writes the code before it asks.
extern "C" EMSCRIPTEN_KEEPALIVE char* testpat_key_code() {
    return code_buffer;
}

// What the key in the code buffer means with the shift bits `shifts`
// (browser_keys.h): a KeyMeaning::Kind.
extern "C" EMSCRIPTEN_KEEPALIVE int testpat_key_kind(int shifts) {
    const std::string_view code(code_buffer, strnlen(code_buffer, sizeof code_buffer));
    namespace web = platform::host::web;
    return static_cast<int>(web::browser_key_meaning(code, web::shift_state_of_bits(shifts)).kind);
}
