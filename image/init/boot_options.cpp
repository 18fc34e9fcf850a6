/*
 * Turns the kernel's command line into a BootOptions value. The text is first cut into parameters
 * with quotes honoured; those that start with "testpat." are then matched by name and value, and
 * the rest are skipped. The value of testpat.options is cut a second time, at plain spaces,
 * because its quotes are gone by then. What has the prefix but fits no case is handed back for the
 * caller to report.
 */
#include "boot_options.h"

namespace testpat::image {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::vector<std::string> split_at_spaces(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (is_space(c)) {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has unspecified content, so it is cleared before the next word
            // is gathered.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

constexpr std::string_view kPrefix = "testpat.";

}  // namespace

std::vector<std::string> split_command_line(std::string_view command_line) {
    std::vector<std::string> parameters;
    std::string parameter;
    bool quoted = false;
    // Set by a quote as well as by a character, so that "" yields an empty parameter while a run
    // of spaces yields none.
    bool started = false;
    for (const char c : command_line) {
        if (c == '"') {
            quoted = !quoted;
            started = true;
        } else if (is_space(c) && !quoted) {
            if (started) parameters.push_back(std::move(parameter));
            parameter.clear();
            started = false;
        } else {
            parameter += c;
            started = true;
        }
    }
    if (started) parameters.push_back(std::move(parameter));
    return parameters;
}

BootOptions parse_boot_options(std::string_view command_line) {
    BootOptions options;
    for (const std::string& parameter : split_command_line(command_line)) {
        if (!parameter.starts_with(kPrefix)) continue;
        const size_t equals = parameter.find('=');
        // Without '=' the count is still huge and substr stops at the end, so the name is all that
        // follows the prefix. The prefix itself holds no '=', so equals is never below 8.
        const std::string_view name =
            std::string_view(parameter).substr(kPrefix.size(), equals - kPrefix.size());
        const std::string_view value = equals == std::string::npos
                                           ? std::string_view{}
                                           : std::string_view(parameter).substr(equals + 1);
        if (name == "options" && equals != std::string::npos) {
            options.testpat_arguments = split_at_spaces(value);
        } else if (name == "end" && value == "poweroff") {
            options.end = MachineEnd::PowerOff;
        } else if (name == "end" && value == "reboot") {
            options.end = MachineEnd::Reboot;
        } else if (name == "end" && value == "stay") {
            options.end = MachineEnd::Stay;
        } else {
            options.not_understood.push_back(parameter);
        }
    }
    return options;
}

}  // namespace testpat::image
