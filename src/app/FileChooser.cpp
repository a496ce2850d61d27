#include "app/FileChooser.h"

#include "app/HelpTopics.h"
#include "app/OpenWaveDialog.h"
#include "export/SaveNames.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

namespace sw {

namespace {
    // "Wave (Microsoft) (*.wav)" -> ".wav"
    QString filterExtension(const QString& filter)
    {
        const QRegularExpressionMatch m
            = QRegularExpression(R"(\*(\.[^ ;)]+)\)?\s*$)").match(filter);
        return m.hasMatch() ? m.captured(1) : QString();
    }

    // Programs have no extension here to filter on: the execute permission decides.
    class RunnableFilesOnly final : public QSortFilterProxyModel {
    public:
        using QSortFilterProxyModel::QSortFilterProxyModel;

    protected:
        bool filterAcceptsRow(int row, const QModelIndex& parent) const override
        {
            auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
            if (!files)
                return true;
            const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
            return info.isDir() || info.isExecutable();
        }
    };
} // namespace

QString FileChooser::openWave(QWidget* parent, const QString& folder, FileAudition&, bool&)
{
    return openFile(parent, "Open Waveform", folder,
        "Wave (Microsoft) (*.wav);;AIFF (Apple) (*.aif *.aiff);;All files (*)");
}

QString DialogFileChooser::openWave(
    QWidget* parent, const QString& folder, FileAudition& audition, bool& autoPlay)
{
    OpenWaveDialog dialog(folder, audition, autoPlay, parent);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    autoPlay = dialog.autoPlay();
    return chosen ? dialog.chosenFile() : QString();
}

QString FileChooser::chooseProgram(QWidget* parent, const QString& title, const QString& folder)
{
    return openFile(parent, title, folder, "All files (*)");
}

QString DialogFileChooser::chooseProgram(
    QWidget* parent, const QString& title, const QString& folder)
{
    QFileDialog dialog(parent, title, folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setProxyModel(new RunnableFilesOnly(&dialog));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

FileChooser::SaveChoice FileChooser::saveFileAs(QWidget* parent, const SaveRequest& request)
{
    return { saveFile(parent, request.title, request.folder, request.filters.join(";;"),
                 request.defaultSuffix),
        request.filterIndex };
}

QString DialogFileChooser::openFile(
    QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString DialogFileChooser::saveFile(QWidget* parent, const QString& title, const QString& folder,
    const QString& filter, const QString& defaultSuffix)
{
    QFileDialog dialog(parent, title, folder, filter);
    setHelpTopic(&dialog, HelpTopic::SaveDialogs);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

FileChooser::SaveChoice DialogFileChooser::saveFileAs(QWidget* parent, const SaveRequest& request)
{
    QFileDialog dialog(parent, request.title, request.folder);
    setHelpTopic(&dialog, HelpTopic::SaveDialogs);
    // The widget dialog, so that the name box can follow the type.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setLabelText(QFileDialog::Accept, "&Save");
    if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
        dialog.selectNameFilter(request.filters[request.filterIndex]);
    if (!request.fileName.isEmpty() && !request.fileName.contains('*'))
        dialog.selectFile(request.fileName);
    auto* box = dialog.findChild<QLineEdit*>("fileNameEdit");
    const auto followType = [&dialog, box] {
        if (!box)
            return;
        const QString ext = filterExtension(dialog.selectedNameFilter());
        box->setText(QString::fromStdString(
            withFilterExtension(box->text().toStdString(), ext.toStdString())));
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followType);
    QObject::connect(
        &dialog, &QFileDialog::currentChanged, &dialog, [followType](const QString& path) {
            if (!QFileInfo(path).isDir())
                followType();
        });
    followType();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return { dialog.selectedFiles().first(),
        int(request.filters.indexOf(dialog.selectedNameFilter())) };
}

} // namespace sw
