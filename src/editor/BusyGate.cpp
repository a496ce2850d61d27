/*
 * Combines the document's busy flag with the jobs' own answers. The flag does not count, so a
 * single leave ends several enters.
 */
#include "editor/BusyGate.h"

#include "document/SampleDocument.h"
#include "editor/DocumentModel.h"

#include <algorithm>

namespace sw {

BusyGate::BusyGate(DocumentModel& model, QObject* parent)
    : QObject(parent)
    , m_model(model)
{
}

void BusyGate::addJob(std::function<bool()> running)
{
    m_jobs.push_back(std::move(running));
}

bool BusyGate::idle() const
{
    return !m_model.document().busy
        && std::none_of(
            m_jobs.begin(), m_jobs.end(), [](const auto& running) { return running(); });
}

void BusyGate::enter()
{
    // The flag changes before the notice, so listeners that ask idle() already get the new answer.
    m_model.document().busy = true;
    m_model.announce(DocumentChange::Busy);
}

void BusyGate::leave()
{
    m_model.document().busy = false;
    m_model.announce(DocumentChange::Busy);
}

} // namespace sw
