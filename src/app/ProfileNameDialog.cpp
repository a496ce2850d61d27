/*
 * Asks for a name in a line edit and closes as accepted only with one that nameUsable() passes.
 * QDialog's accept() and reject() both end in done(), which warns through the prompt and stays
 * open on a bad name; the caller reads name() afterwards.
 */
#include "app/ProfileNameDialog.h"

#include "app/OkCancelRow.h"
#include "util/UserPrompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sw {

ProfileNameDialog::ProfileNameDialog(const QString& name, UserPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_nameEdit(new QLineEdit(name, this))
{
    setObjectName("ProfileNameDialog");
    setWindowTitle("Name Profile:");
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Name:", this));
    m_nameEdit->setObjectName("nameEdit");
    m_nameEdit->setMinimumWidth(200);
    row->addWidget(m_nameEdit, 1);
    outer->addLayout(row);
    outer->addLayout(new OkCancelRow(this, "okButton", "cancelButton"));
}

QString ProfileNameDialog::name() const
{
    return m_nameEdit->text();
}

bool ProfileNameDialog::nameUsable(const QString& name)
{
    return !name.isEmpty() && !name.contains('/') && !name.contains('\\');
}

void ProfileNameDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The button is found by the object name given to OkCancelRow in the constructor, so the two
    // strings must stay equal.
    findChild<QPushButton*>("okButton")->setDefault(true);
    m_nameEdit->setFocus();
    m_nameEdit->selectAll();
}

void ProfileNameDialog::done(int result)
{
    // The settings would file such a name away where no profile list finds it again.
    if (result == QDialog::Accepted && !nameUsable(name())) {
        m_prompt.warning(kBadName);
        // Leaving without QDialog::done() keeps the dialog open with the text as typed.
        return;
    }
    QDialog::done(result);
}

} // namespace sw
