/*
 * Shows one radio button for each conversion ProcessSettings offers, and the checked button's id
 * is the answer. Caption, list and default are all asked for with the same stereo flag, so they
 * belong together.
 */
#include "app/ChannelConvertDialog.h"

#include "app/HelpTopics.h"
#include "app/OkCancelRow.h"
#include "process/ProcessSettings.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sw {

ChannelConvertDialog::ChannelConvertDialog(bool stereo, QWidget* parent)
    : QDialog(parent)
    , m_choices(new QButtonGroup(this))
{
    setHelpTopic(this, HelpTopic::ChannelsDialog);
    setObjectName("ChannelConvertDialog");
    setWindowTitle(QString::fromStdString(ProcessSettings::convertCaption(stereo)));
    auto* column = new QVBoxLayout(this);
    auto* group = new QGroupBox("Conversion:", this);
    group->setObjectName("conversionGroup");
    auto* list = new QVBoxLayout(group);
    int id = 0;
    for (const std::string& choice : ProcessSettings::convertChoices(stereo)) {
        auto* button = new QRadioButton(QString::fromStdString(choice), group);
        button->setObjectName(QString("conversion%1").arg(id));
        // The id is given explicitly because QButtonGroup would otherwise hand out negative ones,
        // which could not serve as list indexes.
        m_choices->addButton(button, id++);
        list->addWidget(button);
    }
    // The default has to be an index into the list above, since button() returns null for an
    // unknown id.
    m_choices->button(ProcessSettings::convertDefault(stereo))->setChecked(true);
    column->addWidget(group);
    auto* buttons = new OkCancelRow(this, "okButton", "cancelButton");
    column->addLayout(buttons);
    buttons->ok()->setFocus();
}

int ChannelConvertDialog::choice() const
{
    return m_choices->checkedId();
}

} // namespace sw
