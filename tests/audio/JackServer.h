#pragma once

#include <string>
#include <sys/types.h>

namespace sw::test {

// A JACK server of the test's own, with the dummy driver at a chosen rate, made the default
// server of this process while it runs (the test script's server runs at 44100 Hz).
class JackServer {
public:
    explicit JackServer(unsigned rate);
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    // False when jackd is not installed or did not come up.
    bool running() const { return m_running; }
    // Shuts the server down now, as a user quitting it does; its clients lose it. Call it
    // only while the clients may still run; they must be gone before the destructor.
    void stop();
    // Starts it again under the same name after stop(), trying a few times: the name may be
    // taken for a moment after the old server ended.
    void restart();

private:
    void start();
    void end();

    std::string m_name;
    std::string m_previousDefault;
    bool m_hadDefault = false;
    unsigned m_rate;
    pid_t m_pid = -1;
    bool m_running = false;
    bool m_stoppedInUse = false;
};

} // namespace sw::test
