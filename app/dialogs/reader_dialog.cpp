/*
 * Gives the dialogs their common frame, a body above a row of buttons, and decides how they close.
 * A derived dialog fills the body and adds numbered buttons in its constructor; run then calls
 * initialise and enters the event loop. A click goes through press, which asks exitAllowed and
 * accepts only if it agrees, while cancelling rejects without asking.
 */
#include "app/dialogs/reader_dialog.hpp"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace palmleaf::app {

ReaderDialog::ReaderDialog(const DialogContext& context, const QString& title)
    : QDialog(context.parent), context_(context) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    body_ = new QVBoxLayout;
    layout->addLayout(body_);
    buttons_ = new QDialogButtonBox(this);
    layout->addWidget(buttons_);
}

void ReaderDialog::number(QWidget& control, int controlNumber) {
    control.setObjectName(QStringLiteral("control%1").arg(controlNumber));
}

QPushButton* ReaderDialog::addButton(int buttonNumber, const QString& text) {
    auto* pushButton = buttons_->addButton(text, QDialogButtonBox::ActionRole);
    number(*pushButton, buttonNumber);
    // Qt makes buttons in a dialog auto-default, so a focused one would take Enter; switched off,
    // Enter stays with the default button.
    pushButton->setAutoDefault(false);
    // The count includes the button just added, and a cancel button too, so the main button must
    // be added before any other.
    if (buttons_->buttons().size() == 1) {
        pushButton->setDefault(true);
    }
    connect(pushButton, &QPushButton::clicked, this, [this, buttonNumber] { press(buttonNumber); });
    return pushButton;
}

void ReaderDialog::addCancelButton(const QString& text) {
    auto* pushButton = buttons_->addButton(text, QDialogButtonBox::RejectRole);
    number(*pushButton, buttonCancel);
    pushButton->setAutoDefault(false);
    connect(pushButton, &QPushButton::clicked, this, &QDialog::reject);
}

QPushButton* ReaderDialog::button(int buttonNumber) const {
    // Null when no push button has this number.
    return findChild<QPushButton*>(QStringLiteral("control%1").arg(buttonNumber));
}

void ReaderDialog::press(int buttonNumber) {
    if (buttonNumber == buttonCancel) {
        reject();
    } else if (exitAllowed(buttonNumber)) {
        accept();
    }
}

bool ReaderDialog::run() {
    initialise();
    return exec() == QDialog::Accepted;
}

} // namespace palmleaf::app
