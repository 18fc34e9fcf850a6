// What the leak checker of the sanitized build is told about the libraries
// under the SDL host. Nothing here is built into an unsanitized binary.
#if defined(__SANITIZE_ADDRESS__)
// SDL's video subsystem opens a D-Bus connection whose library keeps a
// little memory until the process ends; the leak checker is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
