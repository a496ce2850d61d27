#pragma once

#include <QString>

class QWidget;

namespace sw {

// The file dialogs of the main window; tests answer them without a dialog.
class FileChooser {
public:
    virtual ~FileChooser() = default;

    // An empty result means the dialog was cancelled.
    virtual QString openFile(
        QWidget* parent, const QString& title, const QString& folder, const QString& filter)
        = 0;
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& folder,
        const QString& filter, const QString& defaultSuffix)
        = 0;
};

// The platform's standard file dialogs.
class DialogFileChooser final : public FileChooser {
public:
    QString openFile(QWidget* parent, const QString& title, const QString& folder,
        const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& folder,
        const QString& filter, const QString& defaultSuffix) override;
};

} // namespace sw
