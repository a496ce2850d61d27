#include "app/FileChooser.h"

#include "app/HelpTopics.h"
#include "app/OpenWaveDialog.h"
#include "export/SaveNames.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>

#include <memory>

namespace sw {

namespace {
    // "Wave (Microsoft) (*.wav)" -> ".wav"
    QString filterExtension(const QString& filter)
    {
        // The match is anchored at the end, so the last pattern counts: "AIFF (Apple) (*.aif
        // *.aiff)" gives ".aiff". "All files (*)" has no dot after the star and gives an empty
        // string.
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
            // Folders stay listed whatever their permissions, so that the user can still browse
            // through them.
            return info.isDir() || info.isExecutable();
        }
    };

    // The "Bit depth" row under the file type, open where the chosen type and the document's
    // source allow; a type that holds 16-bit only shows 16-bit while it is chosen and gives
    // the user's choice back when another is.
    QComboBox* addDepthChoice(QFileDialog& dialog, const FileChooser::SaveRequest& request)
    {
        auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
        if (!grid)
            return nullptr;
        const FileChooser::DepthOffer& offer = *request.depth;
        auto* label = new QLabel("Bit depth:", &dialog);
        auto* box = new QComboBox(&dialog);
        box->setObjectName("bitDepthBox");
        box->addItems({ "16-bit", offer.sourceText });
        label->setBuddy(box);
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        auto wanted = std::make_shared<bool>(offer.sourceChosen);
        const auto follow = [&dialog, box, offer, filters = request.filters, wanted] {
            const QString limit = offer.limitOf(int(filters.indexOf(dialog.selectedNameFilter())));
            const QString reason = limit.isEmpty() ? offer.unavailable : limit;
            const QSignalBlocker quiet(box);
            box->setEnabled(reason.isEmpty());
            box->setCurrentIndex(reason.isEmpty() && *wanted ? 1 : 0);
            box->setToolTip(reason.isEmpty()
                    ? "Write the samples at 16 bits or at the source's own resolution"
                    : reason);
        };
        QObject::connect(box, &QComboBox::currentIndexChanged, box,
            [wanted](int index) { *wanted = index == 1; });
        QObject::connect(&dialog, &QFileDialog::filterSelected, box, follow);
        follow();
        return box;
    }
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
    // Written back after a cancel too: the box keeps its state even when no file is chosen.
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
    // A proxy model works only in Qt's own widget dialog, not in the native one. The dialog is the
    // proxy's parent and deletes it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setProxyModel(new RunnableFilesOnly(&dialog));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString FileChooser::DepthOffer::limitOf(int filterIndex) const
{
    return filterIndex >= 0 && filterIndex < typeLimits.size() ? typeLimits[filterIndex]
                                                               : QString();
}

FileChooser::SaveChoice FileChooser::saveSamples(QWidget* parent, SaveRequest request)
{
    if (request.depth)
        request.depth->sourceChosen = m_sourceDepth;
    SaveChoice choice = saveFileAs(parent, request);
    const bool open = request.depth && request.depth->unavailable.isEmpty()
        && request.depth->limitOf(choice.filterIndex).isEmpty();
    choice.sourceDepth = open && choice.sourceDepth;
    if (open && !choice.path.isEmpty())
        m_sourceDepth = choice.sourceDepth;
    return choice;
}

FileChooser::SaveChoice FileChooser::saveFileAs(QWidget* parent, const SaveRequest& request)
{
    return { saveFile(parent, request.title, request.folder, request.filters.join(";;"),
                 request.defaultSuffix),
        request.filterIndex, request.depth && request.depth->sourceChosen };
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
    QComboBox* depthBox = request.depth ? addDepthChoice(dialog, request) : nullptr;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return { dialog.selectedFiles().first(),
        int(request.filters.indexOf(dialog.selectedNameFilter())),
        depthBox && depthBox->isEnabled() && depthBox->currentIndex() == 1 };
}

} // namespace sw
