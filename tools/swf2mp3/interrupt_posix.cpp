// The signals are blocked in every thread and taken by one thread with
// sigwait, so that the clean-up runs as ordinary code (it takes locks and
// deletes files), not in a signal handler.
#include "interrupt.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

namespace {

sigset_t InterruptSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

}  // namespace

void HandleInterrupts(std::function<void()> cleanUp)
{
    sigset_t signals = InterruptSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals, cleanUp]() {
        int number = 0;
        while (sigwait(&signals, &number) != 0) {
        }
        cleanUp();
        // Die of the signal itself, so that the caller sees how the run ended.
        signal(number, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, number);
        raise(number);
        pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        // Not reached: the pending signal ends the process once unblocked.
    }).detach();
}
