/*
 * Relays TCP connections from a loopback port the system picks to a server on another loopback
 * port, with a thread of its own that polls every open pair. The constructor binds and listens
 * before it starts the thread, so Port() is valid as soon as construction returns. The test thread
 * reaches the relay only through two atomic flags and a pipe: it sets m_stop or m_cut, then writes
 * a byte to the pipe so that poll returns at once instead of after its one-second timeout. The
 * destructor touches m_pairs only after join.
 */
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// A TCP relay on the loopback address in front of a server, on a thread of its own: what a client
// sends reaches the server and back unchanged until Cut() breaks every connection open at that
// moment, as a network that fails does. New connections are relayed again afterwards.
class TestProxy
{
public:
    explicit TestProxy(int targetPort) : m_target(targetPort)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Port 0 lets the system choose a free port, and getsockname then reads back the one it
        // chose.
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof address;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listen, 16) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("the relay cannot listen");
        m_port = ntohs(address.sin_port);
        if (::pipe(m_wake) != 0)
            throw std::runtime_error("the relay cannot make its pipe");
        m_thread = std::thread([this] { run(); });
    }

    ~TestProxy()
    {
        m_stop = true;
        wake();
        // Joining first means the relay thread has stopped reading m_pairs before the destructor
        // closes those descriptors.
        m_thread.join();
        for (const auto& [client, server] : m_pairs) {
            ::close(client);
            ::close(server);
        }
        ::close(m_listen);
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }

    TestProxy(const TestProxy&) = delete;
    TestProxy& operator=(const TestProxy&) = delete;

    int Port() const { return m_port; }

    // Breaks every relayed connection; returns once they are closed.
    void Cut()
    {
        m_cut = true;
        wake();
        // The relay thread clears m_cut only after it has closed every pair, so this loop ends
        // once that work is done.
        while (m_cut)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

private:
    static sockaddr_in loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    void wake()
    {
        const char byte = 1;
        // One byte is enough, since any unread byte makes poll report the pipe, and the thread
        // drains up to 64 at a time.
        [[maybe_unused]] const auto written = ::write(m_wake[1], &byte, 1);
    }

    void run()
    {
        char buffer[65536];
        while (!m_stop) {
            // The layout is fixed: index 0 is the listener, 1 is the pipe, and pair i has its
            // client at 2+2i and its server at 3+2i. For example, pair 1 uses 4 and 5, and the
            // loop below depends on this.
            std::vector<pollfd> polled{{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            for (const auto& [client, server] : m_pairs) {
                polled.push_back({client, POLLIN, 0});
                polled.push_back({server, POLLIN, 0});
            }
            if (::poll(polled.data(), polled.size(), 1000) < 0)
                continue;
            if (polled[1].revents & POLLIN) {
                char drained[64];
                [[maybe_unused]] const auto got = ::read(m_wake[0], drained, sizeof drained);
            }
            // The cut comes before any relaying, so no data polled in this round passes. Shutting
            // down the client end makes the client see its connection end.
            if (m_cut) {
                for (const auto& [client, server] : m_pairs) {
                    ::shutdown(client, SHUT_RDWR);
                    ::close(client);
                    ::close(server);
                }
                m_pairs.clear();
                m_cut = false;
                continue;
            }
            std::vector<std::pair<int, int>> kept;
            for (size_t i = 0; i < m_pairs.size(); ++i) {
                const pollfd& c = polled[2 + 2 * i];
                const pollfd& s = polled[3 + 2 * i];
                bool open = true;
                // Each round relays client to server and then server to client. POLLHUP or POLLERR
                // also leads to a read, which then returns 0 or -1 and drops the pair. After one
                // direction fails, the other is skipped.
                for (const auto& [from, to] : {std::pair{c, m_pairs[i].second}, std::pair{s, m_pairs[i].first}}) {
                    if (!open || !(from.revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    const ssize_t n = ::read(from.fd, buffer, sizeof buffer);
                    // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE, and a short
                    // send counts as a failure.
                    if (n <= 0 || ::send(to, buffer, size_t(n), MSG_NOSIGNAL) != n)
                        open = false;
                }
                if (open) {
                    kept.push_back(m_pairs[i]);
                } else {
                    ::close(m_pairs[i].first);
                    ::close(m_pairs[i].second);
                }
            }
            m_pairs = std::move(kept);
            // A connection accepted here is polled from the next round on. If the target refuses
            // it, the client is closed at once.
            if (polled[0].revents & POLLIN) {
                const int client = ::accept(m_listen, nullptr, nullptr);
                if (client < 0)
                    continue;
                const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                const sockaddr_in target = loopback(m_target);
                if (::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
                    ::close(client);
                    ::close(server);
                    continue;
                }
                m_pairs.emplace_back(client, server);
            }
        }
    }

    int m_target;
    int m_listen = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_cut{false};
    std::vector<std::pair<int, int>> m_pairs;
    std::thread m_thread;
};
