/*
 * Turns termination signals into an event-loop exit through a socket pair: the handler writes one
 * byte, and a notifier on the read end, made once the application exists, reads it, sets the flag
 * and exits.
 */
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace platform {

namespace {
int signalPipe[2] = {-1, -1};
bool requested = false;

// Only write is called here, since it may run from a signal handler; a failed write is ignored.
void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}
} // namespace

void CatchTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

void QuitOnTerminationSignals() {
    if (signalPipe[0] < 0)
        return;
    auto* notifier =
        new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    // The notifier is a child of the application, so it lives as long as the application does.
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        requested = true;
        // Every running loop ends, also a message box's during start-up.
        QCoreApplication::exit(0);
    });
}

bool TerminationRequested() {
    return requested;
}

bool DisplayReachable() {
    // A short-lived connection to the default display, disconnected again whether or not it came
    // back in an error state.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = c && xcb_connection_has_error(c) == 0;
    if (c)
        xcb_disconnect(c);
    return ok;
}

} // namespace platform
