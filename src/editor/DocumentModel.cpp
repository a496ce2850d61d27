/*
 * Turns notices about the document into Qt signals. The model is the document's observer from
 * construction to destruction, so the document must outlive it. The document's own notices raise
 * one signal, while announce first goes through its table of kinds, whose order is the order of
 * the signals.
 */
#include "editor/DocumentModel.h"

#include "document/SampleDocument.h"

namespace sw {

DocumentModel::DocumentModel(SampleDocument& doc, QObject* parent)
    : QObject(parent)
    , m_doc(doc)
{
    m_doc.setObserver(this);
}

DocumentModel::~DocumentModel()
{
    m_doc.setObserver(nullptr);
}

void DocumentModel::documentChanged(DocumentChange changes)
{
    emit stateChanged(changes);
}

void DocumentModel::announce(DocumentChange changes)
{
    // Format first: the sample's picture depends on the channel mode it brings.
    const std::pair<DocumentChange, void (DocumentModel::*)()> kinds[] = {
        { DocumentChange::Format, &DocumentModel::formatChanged },
        { DocumentChange::Sample, &DocumentModel::sampleChanged },
        { DocumentChange::Points, &DocumentModel::pointsChanged },
        { DocumentChange::View, &DocumentModel::viewChanged },
        { DocumentChange::Selection, &DocumentModel::selectionChanged },
        { DocumentChange::Tempo, &DocumentModel::tempoChanged },
        { DocumentChange::Busy, &DocumentModel::busyChanged },
        { DocumentChange::Modified, &DocumentModel::modifiedChanged },
    };
    for (const auto& [kind, signal] : kinds) {
        // One notice may carry several kinds: Points with Selection raises pointsChanged, then
        // selectionChanged, and stateChanged once at the end.
        if (touches(changes, kind))
            emit(this->*signal)();
    }
    emit stateChanged(changes);
}

} // namespace sw
