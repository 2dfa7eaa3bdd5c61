#pragma once
// The information message: a short note over the top-right corner of the
// reading view that goes away by itself after about two seconds. A new
// message replaces the one shown.

#include <QLabel>
#include <QTimer>
#include <string_view>

namespace palmleaf::app {

inline constexpr int informationMessageMilliseconds = 2000;

class InformationMessage : public QLabel {
    Q_OBJECT
public:
    explicit InformationMessage(QWidget* view);
    void showMessage(const QString& text);

private:
    void place();
    QTimer timer_;
};

// Shows an 8-bit text (book bytes or a string resource) over the view of
// the running module; nothing without a view.
void showInformation(std::string_view text);

} // namespace palmleaf::app
