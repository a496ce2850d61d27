#pragma once

#include <QDialog>

class QButtonGroup;

namespace sw {

// "Convert to stereo" / "Convert to mono": the conversions for the document's channel
// count, one to choose.
class ChannelConvertDialog final : public QDialog {
    Q_OBJECT
public:
    ChannelConvertDialog(bool stereo, QWidget* parent = nullptr);

    // Index into the dialog's list of choices.
    int choice() const;

private:
    QButtonGroup* m_choices;
};

} // namespace sw
