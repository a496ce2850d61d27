/*
 * Edits two numbers as text, each field paired with arrows that follow it and drive it. The texts
 * leave unparsed through barsText and beatsText, and inputValid checks those same strings, so the
 * caller reads exactly what was checked.
 */
#include "app/BarsBeatsDialog.h"

#include "app/HelpTopics.h"
#include "app/UpDown.h"
#include "document/BarsBeatsInput.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace sw {

namespace {
    // A field with its arrows, which step 0..100 and follow what is typed.
    QLineEdit* numberField(QDialog* dialog, QGridLayout* grid, int row, const QString& caption,
        const QString& text, const char* editName, const char* upDownName)
    {
        auto* edit = new QLineEdit(text, dialog);
        edit->setObjectName(editName);
        edit->setMinimumWidth(70);
        auto* arrows = new UpDown(dialog);
        arrows->setObjectName(upDownName);
        arrows->setRange(0, 100);
        // toInt gives 0 for text that is no number, so the arrows then start at 0 while the field
        // keeps its text.
        arrows->setPosition(text.toInt());
        QObject::connect(arrows, &UpDown::clicked, edit,
            [edit](int position) { edit->setText(QString::number(position)); });
        // textEdited comes from typing and not from setText, so a click on the arrows does not
        // return through here. Text such as "3x" fails toInt and leaves the arrows at their last
        // position.
        QObject::connect(edit, &QLineEdit::textEdited, arrows, [arrows](const QString& t) {
            bool ok = false;
            const int v = t.toInt(&ok);
            if (ok)
                arrows->setPosition(v);
        });
        grid->addWidget(new QLabel(caption, dialog), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(arrows, row, 2);
        return edit;
    }
} // namespace

BarsBeatsDialog::BarsBeatsDialog(
    const QString& bars, const QString& beats, Field focus, QWidget* parent)
    : EnterToAcceptDialog(parent, Qt::Tool)
{
    setHelpTopic(this, HelpTopic::BarsBeatsDialog);
    setObjectName("BarsBeatsDialog");
    setWindowTitle("Change bars and beats");
    auto* grid = new QGridLayout(this);
    m_barsEdit = numberField(this, grid, 0, "Bars:", bars, "barsEdit", "barsUpDown");
    m_beatsEdit = numberField(this, grid, 1, "Beats:", beats, "beatsEdit", "beatsUpDown");
    auto* hint = new QLabel("Enter sets the length of the loop region, Esc cancels.", this);
    hint->setStyleSheet("color: palette(mid);");
    grid->addWidget(hint, 2, 0, 1, 3);
    m_barsEdit->selectAll();
    m_beatsEdit->selectAll();
    (focus == Field::Bars ? m_barsEdit : m_beatsEdit)->setFocus();
}

QString BarsBeatsDialog::barsText() const
{
    return m_barsEdit->text();
}

QString BarsBeatsDialog::beatsText() const
{
    return m_beatsEdit->text();
}

bool BarsBeatsDialog::inputValid() const
{
    return BarsBeatsInput::valid(barsText().toStdString(), beatsText().toStdString());
}

void BarsBeatsDialog::closeEvent(QCloseEvent* event)
{
    // QDialog's own closeEvent would reject the dialog, so it is not called; the result set here
    // is the one exec() returns.
    setResult(inputValid() ? QDialog::Accepted : QDialog::Rejected);
    event->accept();
}

} // namespace sw
