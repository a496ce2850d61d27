/*
 * Carries signals from a handler to the event loop over a socket pair: the handler writes to end 0
 * and the notifier watches end 1. The pair is global because a handler gets no object, so one
 * instance may exist at a time.
 */
#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sw {

namespace {
    int g_pipe[2] = { -1, -1 };
    constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };

    void onSignal(int signal)
    {
        const unsigned char byte = static_cast<unsigned char>(signal);
        if (::write(g_pipe[0], &byte, 1) != 1) {
            // The pipe is full of signals already; one is enough to close the window.
        }
    }
} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    // Non-blocking, so the handler cannot hang on a full pair and the read loop ends once it is
    // empty. On failure the signals keep their former handling.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);
    for (const int signal : kSignals) {
        struct sigaction action { };
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals()
{
    // Handlers go first, so none writes to a closed descriptor.
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TerminationSignals::onReadable()
{
    unsigned char byte = 0;
    while (::read(g_pipe[1], &byte, 1) == 1) {
        if (!m_received) {
            // Set before the emit, so a nested event loop cannot announce a second signal.
            m_received = true;
            emit terminationRequested(byte);
        }
    }
}

} // namespace sw
