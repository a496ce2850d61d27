#pragma once

#include "document/DocumentChange.h"

#include <QObject>

namespace sw {

struct SampleDocument;

// The window's view of the one document. Every notice of the document (the engine's own
// included) ends in stateChanged, which the action tables follow. The window's commands
// announce what they changed once they are done: that notice becomes a signal per kind, from
// which the widgets refresh, and then stateChanged. So a change the engine tells about on its
// way (each step of a point drag, say) does not draw the window again.
class DocumentModel final : public QObject, public DocumentObserver {
    Q_OBJECT
public:
    explicit DocumentModel(SampleDocument& doc, QObject* parent = nullptr);
    ~DocumentModel() override;

    SampleDocument& document() { return m_doc; }
    const SampleDocument& document() const { return m_doc; }

    void documentChanged(DocumentChange changes) override;
    // The window's own notice after a command, a gesture or a worker's end.
    void announce(DocumentChange changes);

signals:
    void pointsChanged();
    void sampleChanged();
    void formatChanged();
    void viewChanged();
    void selectionChanged();
    void busyChanged();
    void modifiedChanged();
    void tempoChanged();
    // After the signals of the kinds above, for whatever follows the whole state.
    void stateChanged(DocumentChange changes);

private:
    SampleDocument& m_doc;
};

} // namespace sw
