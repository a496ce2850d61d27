#pragma once

#include <QObject>

class QSocketNotifier;

namespace sw {

// SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C in the terminal) delivered through the
// event loop: the handler only writes the signal's number into a pipe, and the main thread
// hears of it as terminationRequested, where the window can close in an orderly way.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested(int signal);

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
    bool m_received = false;
};

} // namespace sw
