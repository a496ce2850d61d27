#pragma once

#include "document/DocumentChange.h"

#include <QObject>

namespace sw {

struct SampleDocument;

// The window's view of the one document: it hears every change notice and turns it into a
// signal per kind, then stateChanged once, which the action tables follow. The commands change
// the document and call its notify(); the widgets refresh from these signals only.
class DocumentModel final : public QObject, public DocumentObserver {
    Q_OBJECT
public:
    explicit DocumentModel(SampleDocument& doc, QObject* parent = nullptr);
    ~DocumentModel() override;

    SampleDocument& document() { return m_doc; }
    const SampleDocument& document() const { return m_doc; }

    void documentChanged(DocumentChange changes) override;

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
