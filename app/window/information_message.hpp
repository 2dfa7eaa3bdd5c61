#pragma once
// The information message: a short note over the top-right corner of the
// reading view that goes away by itself after about two seconds. A new
// message replaces the one shown.

#include <QLabel>
#include <QTimer>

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

} // namespace palmleaf::app
