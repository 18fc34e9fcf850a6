// A compositor with some of its globals taken away, for testing how a
// client copes with a compositor that lacks them: a small proxy that
// listens on a Wayland socket of its own, passes every message and file
// descriptor between each client and the real compositor, and drops the
// registry's announcements of the interfaces named on its command line.
//
//   wayland_global_filter <listen socket> <compositor socket> <interface>...
//
// It runs until it is killed.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Object 1 is the wl_display on every Wayland connection, so the request that creates a registry
// can be recognised without any earlier state.
constexpr uint32_t kDisplayObject = 1;
constexpr uint16_t kGetRegistry = 1;  // wl_display.get_registry(new_id)
constexpr uint16_t kGlobal = 0;       // wl_registry.global(name, interface, version)
constexpr size_t kMaxFds = 28;        // as libwayland sends at most

// One direction of a connection: bytes and descriptors read, not yet
// passed on because a message is still incomplete.
struct Stream {
    // The two streams of a connection hold the same two sockets crosswise: one's `from` is the
    // other's `to`.
    int from = -1;
    int to = -1;
    std::vector<uint8_t> bytes;
    // Owned by the stream until send_all has passed them on or close_connection closes them.
    std::vector<int> fds;
};

struct Connection {
    Stream to_compositor;
    Stream to_client;
    // Ids the client gave its registries. An event carries only an object id and an opcode, so
    // without these a global could not be told from another object's event 0.
    std::set<uint32_t> registries;
};

// Copies the bytes instead of casting the pointer, which need not be aligned. Wayland's words are
// in the host's byte order, so nothing is swapped.
uint32_t word(const uint8_t* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Appends what one recvmsg gives to the stream. False means that the other end hung up or that
// reading failed, and the caller then drops the connection.
bool read_some(Stream& stream) {
    uint8_t buffer[4096];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFds)];
    iovec io{buffer, sizeof buffer};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    do {
        got = recvmsg(stream.from, &message, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        // cmsg_len counts the header too. For two descriptors, 8 bytes are left after taking off
        // CMSG_LEN(0), which makes a count of 2.
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        const int* fds = reinterpret_cast<const int*>(CMSG_DATA(c));
        stream.fds.insert(stream.fds.end(), fds, fds + count);
    }
    stream.bytes.insert(stream.bytes.end(), buffer, buffer + got);
    return true;
}

// Repeats sendmsg until all bytes are out, since a stream socket may take only part of them.
// Waiting descriptors go with the first part; any beyond kMaxFds stay in the stream for the next
// sendmsg.
bool send_all(Stream& stream, const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        iovec io{const_cast<uint8_t*>(bytes.data() + sent), bytes.size() - sent};
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFds)];
        const size_t fd_count = std::min(stream.fds.size(), kMaxFds);
        if (fd_count > 0) {
            message.msg_control = control;
            message.msg_controllen = CMSG_SPACE(sizeof(int) * fd_count);
            cmsghdr* c = CMSG_FIRSTHDR(&message);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int) * fd_count);
            std::memcpy(CMSG_DATA(c), stream.fds.data(), sizeof(int) * fd_count);
        }
        // MSG_NOSIGNAL turns a vanished receiver into an error for this one connection; SIGPIPE
        // would end the proxy for all its clients.
        const ssize_t put = sendmsg(stream.to, &message, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        // The receiver gets duplicates of its own, so these copies are closed and forgotten, and a
        // further round does not send them twice.
        for (size_t i = 0; i < fd_count; ++i)
            close(stream.fds[i]);
        stream.fds.erase(stream.fds.begin(), stream.fds.begin() + static_cast<long>(fd_count));
        sent += static_cast<size_t>(put);
    }
    return true;
}

// Passes on every whole message read so far, less the hidden globals.
bool pass_on(Stream& stream, Connection& connection, bool from_client,
             const std::set<std::string>& hidden) {
    std::vector<uint8_t> out;
    size_t at = 0;
    // A message starts with 8 bytes: the object id, then a word with the size in its upper half
    // and the opcode in its lower. 0x000c0001 is thus 12 bytes with opcode 1, the form of
    // get_registry.
    while (stream.bytes.size() - at >= 8) {
        const uint8_t* message = stream.bytes.data() + at;
        const uint32_t object = word(message);
        const uint32_t size = word(message + 4) >> 16;
        const uint16_t opcode = word(message + 4) & 0xffff;
        // The size includes the header and is padded to whole words. A size of 0 would leave `at`
        // where it is and loop for ever, so a malformed message ends the connection.
        if (size < 8 || size % 4 != 0) return false;
        // The rest of this message has not arrived; its beginning stays in the stream for the next
        // read.
        if (stream.bytes.size() - at < size) break;
        bool keep = true;
        // The new registry's id is noted before the request is sent on, so it is known by the time
        // the compositor announces its globals.
        if (from_client && object == kDisplayObject && opcode == kGetRegistry && size >= 12)
            connection.registries.insert(word(message + 8));
        if (!from_client && opcode == kGlobal && connection.registries.contains(object) &&
            size >= 16) {
            // After the header come the global's number, the string's length with its closing
            // zero, the text and the version. For "wl_seat" the length is 8 and the message 28
            // bytes, and 7 characters are compared.
            const uint32_t length = word(message + 12);
            if (length > 0 && 16 + length <= size) {
                const std::string interface(reinterpret_cast<const char*>(message + 16),
                                            length - 1);
                keep = !hidden.contains(interface);
            }
        }
        // Dropping a global is enough to hide it, as a client learns of interfaces through these
        // events. They carry no descriptors, so those waiting still belong to the messages kept.
        if (keep) out.insert(out.end(), message, message + size);
        at += size;
    }
    // What remains begins at a message boundary, which the next call relies on.
    stream.bytes.erase(stream.bytes.begin(), stream.bytes.begin() + static_cast<long>(at));
    return out.empty() || send_all(stream, out);
}

int connect_to(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

void close_connection(Connection& connection) {
    for (Stream* stream : {&connection.to_compositor, &connection.to_client})
        for (const int fd : stream->fds)
            close(fd);
    // Closing both `from` ends closes each socket once, because the `to` ends are the same two
    // descriptors.
    close(connection.to_compositor.from);
    close(connection.to_client.from);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <listen socket> <compositor socket> <interface>...\n",
                     argv[0]);
        return 2;
    }
    const std::string upstream = argv[2];
    // With no interface named the set is empty and every global passes.
    const std::set<std::string> hidden(argv + 3, argv + argc);

    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, because its closing zero needs a byte.
    if (std::strlen(argv[1]) >= sizeof address.sun_path) {
        std::fprintf(stderr, "%s: socket path too long\n", argv[0]);
        return 1;
    }
    std::strcpy(address.sun_path, argv[1]);
    // bind fails when the path exists, even if it is only a socket file left by an earlier run.
    unlink(argv[1]);
    if (listener < 0 ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0) {
        std::perror("listen");
        return 1;
    }

    std::vector<std::unique_ptr<Connection>> connections;
    for (;;) {
        // Rebuilt each round with the listener first, then two entries for each connection:
        // connection i is at 1 + 2i and 2 + 2i, so connection 1 is at 3 and 4.
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        for (const auto& connection : connections) {
            fds.push_back({connection->to_compositor.from, POLLIN, 0});
            fds.push_back({connection->to_client.from, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return 1;
        }
        // A connection accepted now is polled from the next round on.
        size_t polled = connections.size();
        if (fds[0].revents & POLLIN) {
            const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int compositor = client >= 0 ? connect_to(upstream) : -1;
            if (compositor >= 0) {
                auto connection = std::make_unique<Connection>();
                connection->to_compositor = {client, compositor, {}, {}};
                connection->to_client = {compositor, client, {}, {}};
                connections.push_back(std::move(connection));
            } else if (client >= 0) {
                // The compositor could not be reached, so the client sees its connection closed
                // instead of waiting for an answer.
                close(client);
            }
        }
        for (size_t i = 0; i < polled;) {
            Connection& connection = *connections[i];
            const short from_client = fds[1 + 2 * i].revents;
            const short from_compositor = fds[2 + 2 * i].revents;
            bool open = true;
            // A hang-up or an error is read as well: bytes sent before it still get through, and
            // the read that finds none left reports the end.
            if (from_client & (POLLIN | POLLHUP | POLLERR))
                open = read_some(connection.to_compositor) &&
                       pass_on(connection.to_compositor, connection, true, hidden);
            if (open && (from_compositor & (POLLIN | POLLHUP | POLLERR)))
                open = read_some(connection.to_client) &&
                       pass_on(connection.to_client, connection, false, hidden);
            if (open) {
                ++i;
                continue;
            }
            close_connection(connection);
            connections.erase(connections.begin() + static_cast<long>(i));
            // The connection's two poll entries go with it, so the index sums still hold for those
            // behind it. When connection 0 goes, connection 1's entries move from 3 and 4 to 1 and
            // 2, and i stays to visit it next.
            fds.erase(fds.begin() + 1 + 2 * static_cast<long>(i),
                      fds.begin() + 3 + 2 * static_cast<long>(i));
            --polled;
        }
    }
}
