/*
 * Starts an Xvfb that picks its own display number, then drives it through separate tool
 * processes. The constructor waits on a pipe for that number and keeps it as the display name,
 * ":7" for "7", which later tool calls get in their environment. Screenshots and keys need the
 * server still running.
 */
#include "lone_x_server.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <stdexcept>

#include "screen_area.h"

namespace testpat::e2e {
namespace {

// Xvfb writes its display number, and a newline, to descriptor 3 once it
// takes connections.
std::string read_display_number(int fd) {
    std::string number;
    for (;;) {
        pollfd readable{fd, POLLIN, 0};
        char c = 0;
        // Each byte may take up to 20 seconds; a timeout, an error or the pipe's end before the
        // newline gives an empty string, even after some digits.
        if (poll(&readable, 1, 20'000) <= 0 || read(fd, &c, 1) != 1) return "";
        if (c == '\n') return number;
        number += c;
    }
}

}  // namespace

LoneXServer::LoneXServer(const XTools& tools, const std::string& scratch_dir)
    : tools_(tools), scratch_dir_(scratch_dir) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const std::string screen =
        std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
    server_ = std::make_unique<ChildProcess>(ChildProcess::Options{
        {tools.xvfb, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
        {},
        "/dev/null",
        scratch_dir + "/lone-xvfb.log",
        fds[1]});
    // While this process held the write end open, a server that died early would not end the pipe,
    // and the read would wait out its timeout.
    close(fds[1]);
    const std::string number = read_display_number(fds[0]);
    close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start (see lone-xvfb.log)");
    display_ = ":" + number;
}

std::vector<std::string> LoneXServer::tool_environment() const {
    return {"DISPLAY=" + display_, "PATH=/usr/local/bin:/usr/bin:/bin"};
}

Screenshot LoneXServer::screenshot() {
    return take_screenshot(tools_, tool_environment(), scratch_dir_ + "/lone-screen.rgb",
                           kScreenWidth, kScreenHeight);
}

void LoneXServer::type(const std::vector<std::string>& keys) {
    std::vector<std::string> argv = {tools_.xdotool, "key", "--delay", "40"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    const auto status = run_tool(argv, tool_environment());
    if (!status || !status->exited() || status->code() != 0)
        throw std::runtime_error("xdotool key failed");
}

void LoneXServer::kill() {
    server_->send(SIGKILL);
    server_->wait_for(std::chrono::seconds{5});
}

}  // namespace testpat::e2e
