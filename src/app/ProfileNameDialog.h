#pragma once

#include <QDialog>

class QLineEdit;

namespace sw {

class UserPrompt;

// "Name Profile:": the name a sampler profile is stored under.
class ProfileNameDialog : public QDialog {
    Q_OBJECT
public:
    // Names the settings cannot keep: empty, or with the separators of their groups.
    static constexpr const char* kBadName
        = "A profile name must not be empty or contain \"/\" or \"\\\".";

    ProfileNameDialog(const QString& name, UserPrompt& prompt, QWidget* parent = nullptr);

    QString name() const;

    static bool nameUsable(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    UserPrompt& m_prompt;
    QLineEdit* m_nameEdit;
};

} // namespace sw
