#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace sw {

class FileAudition;

// The file dialogs of the main window; tests answer them without a dialog.
class FileChooser {
public:
    // The "Bit depth" choice of a save dialog whose samples can be written from a converted
    // source's deeper frames: "16-bit" or "as the source (24-bit)".
    struct DepthOffer {
        QString sourceText; // "as the source (24-bit)"
        // Why only 16-bit can be written now (audio edited, source changed or gone), for the
        // choice's tooltip; empty while the source's depth can.
        QString unavailable;
        // Per file type: why that type holds 16-bit samples only, or empty.
        QStringList typeLimits;
        bool sourceChosen = false; // the choice the dialog opens with
        // Why 16-bit is all the type can be written at, or empty when it can take the source's.
        QString limitOf(int filterIndex) const;
    };

    // A save dialog with a choice of file types.
    struct SaveRequest {
        QString title;
        QString folder;
        QStringList filters; // "Wave (Microsoft) (*.wav)", ...
        int filterIndex = 0; // the type selected when the dialog opens
        QString defaultSuffix;
        QString fileName; // a name containing "*" is a mask, not a name
        std::optional<DepthOffer> depth; // none: 16-bit, with nothing to choose
    };
    struct SaveChoice {
        QString path; // empty: cancelled
        int filterIndex = 0; // the type selected when the dialog closed
        bool sourceDepth = false; // "as the source" chosen, and open to the chosen type
    };

    virtual ~FileChooser() = default;

    // An empty result means the dialog was cancelled.
    virtual QString openFile(
        QWidget* parent, const QString& title, const QString& folder, const QString& filter)
        = 0;
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& folder,
        const QString& filter, const QString& defaultSuffix)
        = 0;
    // By default the plain save dialog, whose type stays the one selected at the start.
    virtual SaveChoice saveFileAs(QWidget* parent, const SaveRequest& request);
    // saveFileAs() for samples: the "Bit depth" choice, if offered, opens as it was last left
    // in this session, and a choice made where it was open is kept for the next dialog.
    SaveChoice saveSamples(QWidget* parent, SaveRequest request);
    // "Open Waveform": a WAV or AIFF file to open, auditioned while it is selected. By
    // default the plain open dialog. autoPlay is the "Auto Play" box, in and out.
    virtual QString openWave(
        QWidget* parent, const QString& folder, FileAudition& audition, bool& autoPlay);
    // A program to start: any file the user may run. By default the plain open dialog.
    virtual QString chooseProgram(QWidget* parent, const QString& title, const QString& folder);

private:
    bool m_sourceDepth = false;
};

// The platform's standard file dialogs.
class DialogFileChooser final : public FileChooser {
public:
    QString openFile(QWidget* parent, const QString& title, const QString& folder,
        const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& folder,
        const QString& filter, const QString& defaultSuffix) override;
    // The file-name box follows the file type: its extension becomes the type's.
    SaveChoice saveFileAs(QWidget* parent, const SaveRequest& request) override;
    // The open dialog with the format, size and audition panel.
    QString openWave(
        QWidget* parent, const QString& folder, FileAudition& audition, bool& autoPlay) override;
    // The dialog lists folders and the files this user may run, whatever their names.
    QString chooseProgram(QWidget* parent, const QString& title, const QString& folder) override;
};

} // namespace sw
