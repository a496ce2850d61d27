#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace sw {

class FileAudition;

// The file dialogs of the main window; tests answer them without a dialog.
class FileChooser {
public:
    // A save dialog with a choice of file types.
    struct SaveRequest {
        QString title;
        QString folder;
        QStringList filters; // "Wave (Microsoft) (*.wav)", ...
        int filterIndex = 0; // the type selected when the dialog opens
        QString defaultSuffix;
        QString fileName; // a name containing "*" is a mask, not a name
    };
    struct SaveChoice {
        QString path; // empty: cancelled
        int filterIndex = 0; // the type selected when the dialog closed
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
    // "Open Waveform": a WAV or AIFF file to open, auditioned while it is selected. By
    // default the plain open dialog. autoPlay is the "Auto Play" box, in and out.
    virtual QString openWave(
        QWidget* parent, const QString& folder, FileAudition& audition, bool& autoPlay);
    // A program to start: any file the user may run. By default the plain open dialog.
    virtual QString chooseProgram(QWidget* parent, const QString& title, const QString& folder);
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
