#pragma once

#include <QObject>

#include <functional>
#include <vector>

namespace sw {

class DocumentModel;

// Whether the window takes a command now: not while the document is busy (a worker owns it)
// nor while a long job of the window's own runs (a load, the point search).
class BusyGate final : public QObject {
    Q_OBJECT
public:
    explicit BusyGate(DocumentModel& model, QObject* parent = nullptr);

    // A job that holds the window while running() says so.
    void addJob(std::function<bool()> running);
    bool idle() const;

    // The document becomes busy or free again; the model tells the window.
    void enter();
    void leave();

private:
    DocumentModel& m_model;
    std::vector<std::function<bool()>> m_jobs;
};

} // namespace sw
