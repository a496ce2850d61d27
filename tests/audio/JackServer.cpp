#include "JackServer.h"

#include <jack/jack.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace sw::test {

namespace {
    // Servers started one after another by one test get names of their own: a name is not
    // free again at once after its server ends.
    int nextInstance()
    {
        static int count = 0;
        return ++count;
    }
} // namespace

JackServer::JackServer(unsigned rate)
    : m_name("sw-rate-" + std::to_string(rate) + "-" + std::to_string(::getpid()) + "-"
        + std::to_string(nextInstance()))
    , m_rate(rate)
{
    if (const char* old = std::getenv("JACK_DEFAULT_SERVER")) {
        m_hadDefault = true;
        m_previousDefault = old;
    }
    ::setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
    start();
}

void JackServer::start()
{
    const std::string rateText = std::to_string(m_rate);
    m_pid = ::fork();
    if (m_pid == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        ::execlp("jackd", "jackd", "-n", m_name.c_str(), "--no-realtime", "-S", "-t", "20000", "-d",
            "dummy", "-r", rateText.c_str(), "-p", "128", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (m_pid < 0)
        return;
    for (int i = 0; i < 100 && !m_running; ++i) {
        jack_status_t status {};
        if (jack_client_t* c = jack_client_open("sw-rate-probe", JackNoStartServer, &status)) {
            m_running = jack_get_sample_rate(c) == m_rate;
            jack_client_close(c);
            break;
        }
        int exited = 0;
        if (::waitpid(m_pid, &exited, WNOHANG) == m_pid) {
            m_pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void JackServer::end()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    m_running = false;
}

void JackServer::restart()
{
    for (int attempt = 0; attempt < 5 && !m_running; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        start();
    }
}

void JackServer::stop()
{
    end();
    m_stoppedInUse = true;
}

JackServer::~JackServer()
{
    end();
    if (m_stoppedInUse) {
        // A server that ends under its clients leaves its entry in the machine's list of
        // servers; one of the same name, started and ended with no client, takes it back.
        start();
        end();
    }
    if (m_hadDefault)
        ::setenv("JACK_DEFAULT_SERVER", m_previousDefault.c_str(), 1);
    else
        ::unsetenv("JACK_DEFAULT_SERVER");
}

} // namespace sw::test
